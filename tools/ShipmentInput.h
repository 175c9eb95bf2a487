#pragma once

#include "tools/ToolIo.h"

#include <QString>

#include <optional>

namespace mivo {

class TShipment;

namespace tool {

// The page geometry is text in the record and a whole number only where the slip reads it; the
// slip's conversion error names the text but not the field. This reads the fields the same way
// first (an empty offset counts as 0) and returns the error with the field's name. The printer
// gives the resolution when printing, so only the layout checks it here.
enum class Geometry { All, OffsetsOnly };
std::optional<QString> checkGeometry(const TShipment &shipment, Geometry which);

// The commands' common start: standard input (bounded) as JSON into shipment, its geometry
// checked; or the message with its exit code.
std::optional<InputError> readShipment(TShipment &shipment, Geometry which);

} // namespace tool
} // namespace mivo
