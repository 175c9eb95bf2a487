#pragma once

#include "orders/ColumnTemplate.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mivo {

struct ShipmentField;

// How the columns of a shop's export become a slip's fields. Two forms, both JSON objects:
//
// Renames, {"column header": "field name" or null}: one column sets one field, as the header
// would by naming the field itself; null ignores the column without listing it.
//
// Composing, an object with "fields":
//   "separator": "comma" or "tab" (default: told by the header line)
//   "fields":  {"field name": "template"}, each template over the export's columns
//              (ColumnTemplate); a list of templates takes the first that gives a value (a
//              phone, else a mobile); null leaves the field to the base
//   "address": a template for the whole address, laid over address lines ① and ②; or
//              {"value": template, "split": "city"}: an address in one field, from its
//              prefecture on, with prefecture and city on line ① and the rest on line ②
//   "empty":   ["-", ...]: cells that say "nothing" in this export, read as empty
//   "items":   {"order": template, "name": template}: the rows of one order (the same order
//              text) become one slip with the first three names as 品名1-3, "他N点" on the
//              third when there are more; optional "id" and "quantity" templates give each
//              row's order-item id and count, kept with the order for the journal
//   "slot":    {"value": template, "table": {"value as written": "CheckBox_t1" ... "CheckBox_t5"
//              or null}}: the time slot. The table's values are taken as written; a
//              Yu-Pack slot among them (OrderValues::yuPackSlot) stands for each of its
//              spellings. Without the table's word, 午前中 is CheckBox_t1 and 指定なし no slot;
//              any other Yu-Pack slot has no box of its own on the form and is an error of its
//              row, as is a value that is no slot at all
//   "date":    {"value": template, "formats": ["yyyy/M/d", ...]}: the desired delivery date as
//              month and day of ご希望お届け日
// and "comment" anywhere for the map's own notes. A composing map sets only what it names: the
// rest of the record comes from the base.
struct ColumnMap {
    enum class Separator { Detect, Comma, Tab };

    struct FieldRule {
        const ShipmentField *field = nullptr;
        ColumnTemplate value;
        std::vector<ColumnTemplate> otherwise;  // tried in turn while the value is empty
    };
    struct SlotRule {
        ColumnTemplate value;
        // OrderValues::slotKey of the value to the slot's position: 0 to 4 for CheckBox_t1 to
        // CheckBox_t5, -1 for no slot.
        QHash<QString, int> table;
        // A Yu-Pack slot the table names, by its place in OrderValues::yuPackSlots(), to the
        // slot's position as above.
        QHash<int, int> chosen;
        QStringList written;  // the table's values as the map writes them, for messages
    };
    struct DateRule {
        ColumnTemplate value;
        QStringList formats;
    };
    struct ItemRule {
        ColumnTemplate order;
        ColumnTemplate name;
        ColumnTemplate id;        // empty when the map names none
        ColumnTemplate quantity;  // likewise
    };

    // What messages call the map: "preset amazon", "column map shop.json".
    QString name;
    // What the window's messages call it: the preset's title; empty for a map of one's own.
    QString japaneseName;
    // The preset's name ("amazon"), the platform the orders come from; empty for a map of one's own.
    QString preset;
    Separator separator = Separator::Detect;

    // The renaming form; empty in the composing one.
    QHash<QString, QString> renames;

    bool composes = false;
    std::vector<FieldRule> fields;
    std::optional<ColumnTemplate> address;
    bool addressSplitAtCity = false;
    QStringList emptyValues;
    std::optional<ItemRule> items;
    std::optional<SlotRule> slot;
    std::optional<DateRule> date;

    // Every template of a composing map, to bind them to a header at once.
    std::vector<ColumnTemplate *> templates();

    // Reads either form; on a fault, the reason, and out is left as it was. A field name that
    // is no settable field is refused: a map is written by hand, and a typo must not silently
    // drop a column.
    static std::optional<QString> parse(QByteArrayView json, ColumnMap &out);
};

} // namespace mivo
