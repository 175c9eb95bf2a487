/*
 * Reads the shipment from standard input, parses it as JSON and then checks its geometry, stopping
 * at the first failure. A readStdin error is passed on as it is. A parse error or a geometry error
 * is returned as kBadInput.
 */
#include "tools/ShipmentInput.h"

#include "formats/ShipmentJson.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "shipment/Shipment.h"

namespace mivo::tool {

std::optional<QString> checkGeometry(const TShipment &s, Geometry which)
{
    const struct {
        const char *name;
        const QString &text;
        bool offset;
    } values[] = {{"Label_dpix", s.Label_dpix, false},
                  {"Label_dpiy", s.Label_dpiy, false},
                  {"Label_Prn_Top", s.Label_Prn_Top, true},
                  {"Label_Prn_Left", s.Label_Prn_Left, true}};
    for (const auto &v : values) {
        // Under OffsetsOnly the two resolutions are skipped. An empty offset is also skipped, but
        // an empty resolution is still converted.
        if ((!v.offset && which == Geometry::OffsetsOnly) || (v.offset && v.text.isEmpty()))
            continue;
        try {
            // The converted number is discarded; the only question is whether the conversion
            // throws.
            strToInt(v.text);
        } catch (const EConvertError &e) {
            return QStringLiteral("%1: %2").arg(QLatin1StringView(v.name), e.message());
        }
    }
    return std::nullopt;
}

std::optional<InputError> readShipment(TShipment &shipment, Geometry which)
{
    QByteArray input;
    if (auto error = readStdin(input))
        return error;
    if (auto error = ShipmentJson::parseShipment(input, shipment))
        return InputError{kBadInput, *error};
    if (auto error = checkGeometry(shipment, which))
        return InputError{kBadInput, *error};
    return std::nullopt;
}

} // namespace mivo::tool
