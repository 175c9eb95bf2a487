#pragma once

#include "tools/ToolIo.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

class TShipment;

// The shipment as mivo_tool reads and writes it: keys are the record's field names, texts are
// strings, flags booleans, the two choices their selected position (-1 for none), the date
// "yyyy-MM-dd". A key that is absent keeps the record's start value.
class ShipmentJson {
public:
    static QJsonObject toJson(const TShipment &shipment);
    // Fills shipment from object; on a key of the wrong type or a bad date returns a message
    // naming the key, and the shipment may be half filled.
    static std::optional<QString> fromJson(const QJsonObject &object, TShipment &shipment);
    // Parses standard-input text into an object, or returns a message.
    static std::optional<QString> parseObject(const QByteArray &bytes, QJsonObject &object);
    // Both steps: JSON text to a shipment, or a message.
    static std::optional<QString> parseShipment(const QByteArray &bytes, TShipment &shipment);

    // The page geometry is text in the record and a whole number only where the slip reads it;
    // the slip's conversion error names the text but not the field. This reads the fields the
    // same way first (an empty offset counts as 0) and returns the error with the field's name.
    // The printer gives the resolution when printing, so only the layout checks it here.
    enum class Geometry { All, OffsetsOnly };
    static std::optional<QString> checkGeometry(const TShipment &shipment, Geometry which);

    // The commands' common start: standard input (bounded) as JSON into shipment, its geometry
    // checked; or the message with its exit code.
    static std::optional<tool::InputError> readStdin(TShipment &shipment, Geometry which);
};

} // namespace mivo
