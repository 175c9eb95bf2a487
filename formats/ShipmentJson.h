#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

class TShipment;

// The shipment as JSON, for the tool's input and output and for the journal's stored fields:
// keys are the record's field names, texts are strings, flags booleans, the two choices their
// selected position (-1 for none), the date "yyyy-MM-dd". A key that is absent keeps the
// record's value.
class ShipmentJson {
public:
    static QJsonObject toJson(const TShipment &shipment);
    // The compact text the journal stores.
    static QString toText(const TShipment &shipment);

    // Strict, for what a user hands in: on a key of the wrong type, a choice out of its list or a
    // bad date returns a message naming the key, and the shipment may be half filled.
    static std::optional<QString> fromJson(const QJsonObject &object, TShipment &shipment);
    // JSON text to an object, or a message.
    static std::optional<QString> parseObject(const QByteArray &bytes, QJsonObject &object);
    // Both steps: JSON text to a shipment, or a message.
    static std::optional<QString> parseShipment(const QByteArray &bytes, TShipment &shipment);

    // Lenient, for what this program stored: a key it does not know, or one of a type it does
    // not read, is skipped, so an older program reads a newer entry as far as it knows its
    // fields. Text that is no JSON object leaves the shipment as it was.
    static void readStored(const QString &text, TShipment &shipment);
};

} // namespace mivo
