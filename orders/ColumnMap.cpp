/*
 * Parses a column map's JSON into a ColumnMap: the composing form when "fields" holds an object,
 * the renaming form otherwise. Both fill a fresh map that replaces out only when every check
 * passes, so a fault leaves out untouched. Each composing section is checked against its own keys,
 * with "comment" allowed everywhere, and turned into its rule. "fields" is read last, so it can
 * refuse a field that "address", "items", "slot" or "date" already sets. templates() then gathers
 * every template of the result, for binding to one header.
 */
#include "orders/ColumnMap.h"

#include "orders/OrderValues.h"
#include "platform/Convert.h"
#include "shipment/ShipmentFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>

namespace mivo {

using namespace Qt::StringLiterals;

namespace {

// A null answer from findShipmentField is refused here as well, as is a field whose entry is unset
// or whose member is an int of TShipment.
bool settable(const ShipmentField *f)
{
    return f && f->entry && !std::holds_alternative<int TShipment::*>(f->member);
}

// On a fault the message starts with where, so it names the JSON path, e.g. "\"fields\",
// \"Edit_tel\": ...". ColumnTemplate::parse writes out only on success.
std::optional<QString> readTemplate(const QJsonValue &value, const QString &where, ColumnTemplate &out)
{
    if (!value.isString())
        return u"%1: a template text, please"_s.arg(where);
    if (const auto error = ColumnTemplate::parse(value.toString(), out))
        return u"%1: %2"_s.arg(where, *error);
    return std::nullopt;
}

// The keys an object may hold, so that a misspelt one is named rather than ignored.
std::optional<QString> onlyKeys(const QJsonObject &object, const QString &where, std::initializer_list<QLatin1StringView> keys)
{
    // The first unknown key ends the check. where is put in front as it is, so callers pass it
    // with its own trailing ": ", or empty at the top level.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "comment"_L1)
            continue;
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            QStringList known;
            for (QLatin1StringView k : keys)
                known.append(u"\"%1\""_s.arg(k));
            return u"%1\"%2\" is no key of a column map here (%3)"_s.arg(where, it.key(), known.join(", "_L1));
        }
    }
    return std::nullopt;
}

std::optional<QString> parseRenames(const QJsonObject &object, ColumnMap &out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Keys are trimmed of ASCII blanks; two keys alike after trimming leave the value of
        // whichever QJsonObject iterates last, since QHash::insert replaces.
        const QString header = trimAscii(it.key());
        // An empty field name stands for a column to ignore.
        if (it->isNull()) {
            out.renames.insert(header, QString());
            continue;
        }
        if (!it->isString())
            return u"\"%1\": a field name or null, please"_s.arg(it.key());
        if (!settable(findShipmentField(it->toString())))
            return u"\"%1\": \"%2\" is no field a column can set"_s.arg(it.key(), it->toString());
        out.renames.insert(header, it->toString());
    }
    return std::nullopt;
}

// A box's place in this array is its slot position, e.g. CheckBox_t3 is 2.
constexpr std::array kSlotFields = {"CheckBox_t1"_L1, "CheckBox_t2"_L1, "CheckBox_t3"_L1, "CheckBox_t4"_L1,
                                    "CheckBox_t5"_L1};

std::optional<QString> parseComposing(const QJsonObject &object, ColumnMap &out)
{
    if (const auto error = onlyKeys(object, {}, {"separator"_L1, "fields"_L1, "address"_L1, "empty"_L1, "items"_L1, "slot"_L1, "date"_L1}))
        return error;
    // Set before any check: on a fault parse throws this map away, so the flag never reaches out.
    out.composes = true;

    // Without the key the separator stays Detect.
    if (object.contains("separator"_L1)) {
        const QString s = object.value("separator"_L1).toString();
        if (s == "comma"_L1)
            out.separator = ColumnMap::Separator::Comma;
        else if (s == "tab"_L1)
            out.separator = ColumnMap::Separator::Tab;
        else
            return u"\"separator\": \"comma\" or \"tab\", please"_s;
    }

    if (object.contains("address"_L1)) {
        ColumnTemplate t;
        QJsonValue value = object.value("address"_L1);
        // The object form must say "split": "city" exactly; a missing split is an undefined value
        // and fails the comparison. The plain string form leaves addressSplitAtCity false.
        if (value.isObject()) {
            const QJsonObject address = value.toObject();
            if (const auto error = onlyKeys(address, u"\"address\": "_s, {"value"_L1, "split"_L1}))
                return error;
            if (address.value("split"_L1) != u"city"_s)
                return u"\"address\", \"split\": \"city\", please"_s;
            out.addressSplitAtCity = true;
            value = address.value("value"_L1);
        }
        if (const auto error = readTemplate(value, u"\"address\""_s, t))
            return error;
        out.address = std::move(t);
    }
    if (object.contains("empty"_L1)) {
        // toArray() of a non-array is empty, so the loop passes a string or an object and the
        // check after it refuses them. Each text is stored trimmed, and a blank one is refused.
        for (const QJsonValue &v : object.value("empty"_L1).toArray()) {
            if (!v.isString() || v.toString().trimmed().isEmpty())
                return u"\"empty\": the texts that mean an empty cell, please"_s;
            out.emptyValues.append(v.toString().trimmed());
        }
        if (!object.value("empty"_L1).isArray())
            return u"\"empty\": the texts that mean an empty cell, please"_s;
    }
    if (object.contains("items"_L1)) {
        // toObject() of a non-object is empty, so a wrong type is reported as a missing "order"
        // template. "order" and "name" are required.
        const QJsonObject items = object.value("items"_L1).toObject();
        if (const auto error = onlyKeys(items, u"\"items\": "_s, {"order"_L1, "name"_L1, "id"_L1, "quantity"_L1}))
            return error;
        ColumnMap::ItemRule rule;
        if (const auto error = readTemplate(items.value("order"_L1), u"\"items\", \"order\""_s, rule.order))
            return error;
        if (const auto error = readTemplate(items.value("name"_L1), u"\"items\", \"name\""_s, rule.name))
            return error;
        // "id" and "quantity" are read only when present; an absent one stays an empty template,
        // which templates() leaves out.
        for (const auto &[key, part] : {std::pair{"id"_L1, &rule.id}, std::pair{"quantity"_L1, &rule.quantity}}) {
            if (!items.contains(key))
                continue;
            if (const auto error = readTemplate(items.value(key), u"\"items\", \"%1\""_s.arg(key), *part))
                return error;
        }
        out.items = std::move(rule);
    }
    if (object.contains("slot"_L1)) {
        const QJsonObject slot = object.value("slot"_L1).toObject();
        if (const auto error = onlyKeys(slot, u"\"slot\": "_s, {"value"_L1, "table"_L1}))
            return error;
        ColumnMap::SlotRule rule;
        if (const auto error = readTemplate(slot.value("value"_L1), u"\"slot\", \"value\""_s, rule.value))
            return error;
        // The table is optional; without it the rule holds the value template and empty maps.
        if (slot.contains("table"_L1) && !slot.value("table"_L1).isObject())
            return u"\"slot\", \"table\": an object {\"value\": \"CheckBox_t1\" ... or null}, please"_s;
        const QJsonObject table = slot.value("table"_L1).toObject();
        for (auto it = table.begin(); it != table.end(); ++it) {
            // null gives -1, no slot; otherwise the box's position, e.g. "CheckBox_t2" gives 1.
            int position = -1;
            if (!it->isNull()) {
                const auto found = std::find(kSlotFields.begin(), kSlotFields.end(), it->toString());
                if (found == kSlotFields.end())
                    return u"\"slot\", \"table\", \"%1\": CheckBox_t1 to CheckBox_t5 or null, please"_s.arg(it.key());
                position = int(found - kSlotFields.begin());
            }
            // Two written values may reduce to the same key, as two spellings of one Yu-Pack slot
            // do; that is allowed only when both give the same position. A Yu-Pack slot is keyed
            // by its place in yuPackSlots(), any other value by slotKey.
            const auto clash = u"\"slot\", \"table\", \"%1\": read as another value of the table, with another slot"_s.arg(it.key());
            if (const OrderValues::YuPackSlot *yuPack = OrderValues::yuPackSlot(it.key())) {
                const int index = int(yuPack - OrderValues::yuPackSlots().data());
                if (rule.chosen.contains(index) && rule.chosen.value(index) != position)
                    return clash;
                rule.chosen.insert(index, position);
            } else {
                const QString key = OrderValues::slotKey(it.key());
                if (rule.table.contains(key) && rule.table.value(key) != position)
                    return clash;
                rule.table.insert(key, position);
            }
            // Every value is kept as the map wrote it, duplicates included.
            rule.written.append(it.key());
        }
        out.slot = std::move(rule);
    }
    if (object.contains("date"_L1)) {
        const QJsonObject date = object.value("date"_L1).toObject();
        if (const auto error = onlyKeys(date, u"\"date\": "_s, {"value"_L1, "formats"_L1}))
            return error;
        ColumnMap::DateRule rule;
        if (const auto error = readTemplate(date.value("value"_L1), u"\"date\", \"value\""_s, rule.value))
            return error;
        // A non-array "formats" reads as empty and is refused by the check below.
        for (const QJsonValue &f : date.value("formats"_L1).toArray()) {
            if (!f.isString() || f.toString().isEmpty())
                return u"\"date\", \"formats\": date formats as texts, please"_s;
            rule.formats.append(f.toString());
        }
        if (rule.formats.isEmpty())
            return u"\"date\", \"formats\": at least one date format (e.g. \"yyyy/M/d\"), please"_s;
        out.date = std::move(rule);
    }

    if (!object.value("fields"_L1).isObject())
        return u"\"fields\": an object {\"field name\": \"template\"}, please"_s;
    const QJsonObject fields = object.value("fields"_L1).toObject();
    // A null template is skipped, so the base record keeps that field.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it->isNull())
            continue;
        const ShipmentField *field = findShipmentField(it.key());
        if (!settable(field))
            return u"\"fields\", \"%1\": no field a column can set"_s.arg(it.key());
        const QString name = it.key();
        // E.g. with "address" present, "Edit_Add1" here is refused with "set by \"address\"
        // already".
        const auto coveredBy = [&]() -> QString {
            if (out.address && (name == "Edit_Add1"_L1 || name == "Edit_Add2"_L1))
                return u"address"_s;
            if (out.items && name.startsWith("Edit_G"_L1))
                return u"items"_s;
            if (out.slot && std::find(kSlotFields.begin(), kSlotFields.end(), name) != kSlotFields.end())
                return u"slot"_s;
            if (out.date && name.startsWith("Edit_de_date"_L1))
                return u"date"_s;
            return {};
        }();
        if (!coveredBy.isEmpty())
            return u"\"fields\", \"%1\": set by \"%2\" already"_s.arg(name, coveredBy);
        ColumnMap::FieldRule rule;
        rule.field = field;
        const QString where = u"\"fields\", \"%1\""_s.arg(name);
        // In a list, the first template becomes value and the rest otherwise, in their order; an
        // empty list is refused.
        if (it->isArray()) {
            const QJsonArray list = it->toArray();
            if (list.isEmpty())
                return u"%1: one template at least, please"_s.arg(where);
            for (qsizetype i = 0; i < list.size(); ++i) {
                ColumnTemplate t;
                if (const auto error = readTemplate(list.at(i), where, t))
                    return error;
                if (i == 0)
                    rule.value = std::move(t);
                else
                    rule.otherwise.push_back(std::move(t));
            }
        } else if (const auto error = readTemplate(*it, where, rule.value)) {
            return error;
        }
        out.fields.push_back(std::move(rule));
    }
    return std::nullopt;
}

} // namespace

// The pointers point into this map's own members and hold only while the map is neither moved nor
// changed. A renaming map gives an empty list.
std::vector<ColumnTemplate *> ColumnMap::templates()
{
    std::vector<ColumnTemplate *> all;
    for (FieldRule &f : fields) {
        all.push_back(&f.value);
        for (ColumnTemplate &t : f.otherwise)
            all.push_back(&t);
    }
    if (address)
        all.push_back(&*address);
    if (items) {
        all.push_back(&items->order);
        all.push_back(&items->name);
        for (ColumnTemplate *t : {&items->id, &items->quantity}) {
            if (!t->isEmpty())
                all.push_back(t);
        }
    }
    if (slot)
        all.push_back(&slot->value);
    if (date)
        all.push_back(&date->value);
    return all;
}

std::optional<QString> ColumnMap::parse(QByteArrayView json, ColumnMap &out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return u"invalid JSON at offset %1: %2"_s.arg(error.offset).arg(error.errorString());
    if (!doc.isObject())
        return u"expected one JSON object {\"column header\": \"field name\"} or {\"fields\": {...}}"_s;
    const QJsonObject object = doc.object();
    ColumnMap map;
    // The JSON does not hold these three, so they are carried from out into the map that replaces
    // it.
    map.name = out.name;
    map.japaneseName = out.japaneseName;
    map.preset = out.preset;
    const auto fault = object.value("fields"_L1).isObject() ? parseComposing(object, map) : parseRenames(object, map);
    if (fault)
        return fault;
    out = std::move(map);
    return std::nullopt;
}

} // namespace mivo
