// The shipment JSON (the tool's input, the journal's stored fields): any bytes give a shipment
// or a message that says why not (the sanitizers watch the number conversions on the way), and
// the lenient reader takes them without a fault; a shipment that was read writes out as JSON
// that reads back to the same shipment.
#include "FuzzCheck.h"

#include "shipment/Shipment.h"
#include "formats/ShipmentJson.h"

#include <QJsonDocument>

#include <cstdint>

using namespace mivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TShipment stored;
    ShipmentJson::readStored(QString::fromUtf8(bytes), stored);

    TShipment shipment;
    if (const std::optional<QString> error = ShipmentJson::parseShipment(bytes, shipment)) {
        MIVO_FUZZ_CHECK(!error->isEmpty(), "input", bytes);
        return 0;
    }
    MIVO_FUZZ_CHECK(shipment.ComboBox_SEL >= -1 && shipment.ComboBox_FontSize >= -1, "input", bytes);

    const QJsonObject once = ShipmentJson::toJson(shipment);
    const QByteArray text = QJsonDocument(once).toJson(QJsonDocument::Compact);
    TShipment again;
    const std::optional<QString> error = ShipmentJson::parseShipment(text, again);
    MIVO_FUZZ_CHECK(!error, "input", bytes, "written", text, "error", error.value_or(QString()));
    const QJsonObject twice = ShipmentJson::toJson(again);
    MIVO_FUZZ_CHECK(twice == once, "input", bytes, "written", text,
                    "again", QJsonDocument(twice).toJson(QJsonDocument::Compact));
    return 0;
}
