#pragma once

#include "shipment/Shipment.h"

#include <QDate>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <span>
#include <variant>

namespace mivo {

// Where one field of the record lives. The kind follows from the member: text, text through the
// half-width conversion, flag, choice (a position, -1 for none) or date.
using ShipmentMember = std::variant<QString TShipment::*, HalfWidthText TShipment::*, bool TShipment::*,
                                    int TShipment::*, QDate TShipment::*>;

// One field of the record: its name (the control's name), the member, the key under which the
// settings file keeps it, if it does, and what the window calls it. Entry fields are the
// window's controls; the others are hidden values that tools may set.
struct ShipmentField {
    QLatin1StringView name;
    ShipmentMember member;
    bool entry = true;
    QLatin1StringView settingsKey = {};
    // The field as the user knows it from the window: its row or box caption, with the block
    // where two blocks share a caption ("お届け先 郵便番号"); a check box's own caption in 「」.
    QStringView caption = {};
};

// Every field that is read and written by name (the window's binding, mivo_tool's JSON, the
// settings file's keys), in the window's order.
std::span<const ShipmentField> shipmentFields();
// The field of that name (exact spelling), or nullptr.
const ShipmentField *findShipmentField(QStringView name);
// The caption of the field of that name; the name itself when no field has it.
QString shipmentFieldCaption(QStringView name);

} // namespace mivo
