/*
 * Converts a TShipment to and from a JSON object by walking shipmentFields() in both directions,
 * visiting each field's member pointer by its type, so one table drives both writing and reading.
 * toJson writes every field under its name. readField is the one reader shared by two callers: the
 * strict fromJson, which stops at the first refused key and returns a message, and the lenient
 * readStored, which ignores refusals. parseObject and parseShipment add the step from raw bytes,
 * reporting a parse error with its offset.
 */
#include "formats/ShipmentJson.h"

#include "shipment/Overloaded.h"
#include "shipment/ShipmentFields.h"
#include "shipment/Shipment.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace mivo {

namespace {

// The writer and the date reader use this one format, so the date text the writer puts out is the
// form the reader expects.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Builds the strict reader's message: key "date" and expected "a date ..." give "\"date\" must be
// a date ...".
QString wrongType(QLatin1StringView key, const QString &expected)
{
    return QStringLiteral("\"%1\" must be %2").arg(key, expected);
}

// The number of entries of a choice's list.
qsizetype entriesOf(int TShipment::*m)
{
    if (m == &TShipment::ComboBox_SEL)
        return TShipment::paperFeedNames().size();
    if (m == &TShipment::ComboBox_FontSize)
        return TShipment::fontSizeNames().size();
    // Only the two choices have a bounded list; every other int member gets int's maximum, which
    // positionText takes as the sign of an open range.
    return std::numeric_limits<int>::max();
}

// A choice is a position in its list, -1 for none. The range is checked on the double, before
// any conversion: a number such as 1e300 has no int.
std::optional<int> choiceOf(const QJsonValue &v, qsizetype entries)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The negated form also refuses NaN, for which every comparison is false. With 3 entries, -1,
    // 0, 1 and 2 pass, while 3 and 1.5 are refused.
    if (!(d >= -1 && d < double(entries)) || d != std::floor(d))
        return std::nullopt;
    // The checks above keep d a whole number within int's range, so the conversion is defined.
    return int(d);
}

QString positionText(qsizetype entries)
{
    // With 3 entries the text reads "a position from 0 to 2 (-1 for none)".
    return entries == std::numeric_limits<int>::max()
        ? QStringLiteral("a position (-1 for none)")
        : QStringLiteral("a position from 0 to %1 (-1 for none)").arg(entries - 1);
}

} // namespace

QJsonObject ShipmentJson::toJson(const TShipment &s)
{
    QJsonObject o;
    for (const ShipmentField &f : shipmentFields()) {
        // A HalfWidthText is written as its text() and a date as yyyy-MM-dd text, so every value
        // is a plain JSON string, boolean or number.
        const QJsonValue value = std::visit(
            Overloaded{
                [&s](QString TShipment::*m) { return QJsonValue(s.*m); },
                [&s](HalfWidthText TShipment::*m) { return QJsonValue((s.*m).text()); },
                [&s](bool TShipment::*m) { return QJsonValue(s.*m); },
                [&s](int TShipment::*m) { return QJsonValue(s.*m); },
                [&s](QDate TShipment::*m) { return QJsonValue((s.*m).toString(kDateFormat)); },
            },
            f.member);
        o.insert(f.name, value);
    }
    return o;
}

QString ShipmentJson::toText(const TShipment &s)
{
    // Compact form: one line without whitespace, as the journal stores it.
    return QString::fromUtf8(QJsonDocument(toJson(s)).toJson(QJsonDocument::Compact));
}

namespace {

// One key into the record; returns what the key should have been when it is not that, and
// leaves the record's field as it was then.
QString readField(const ShipmentField &f, const QJsonValue &v, TShipment &s)
{
    // Each alternative checks the JSON type before it assigns, so a refused key leaves s
    // unchanged; the returned text completes wrongType's message.
    return std::visit(
        Overloaded{
            [&](QString TShipment::*m) -> QString {
                if (!v.isString())
                    return QStringLiteral("a string");
                s.*m = v.toString();
                return {};
            },
            [&](HalfWidthText TShipment::*m) -> QString {
                if (!v.isString())
                    return QStringLiteral("a string");
                s.*m = v.toString();
                return {};
            },
            [&](bool TShipment::*m) -> QString {
                if (!v.isBool())
                    return QStringLiteral("true or false");
                s.*m = v.toBool();
                return {};
            },
            [&](int TShipment::*m) -> QString {
                const qsizetype entries = entriesOf(m);
                const std::optional<int> choice = choiceOf(v, entries);
                if (!choice)
                    return positionText(entries);
                s.*m = *choice;
                return {};
            },
            [&](QDate TShipment::*m) -> QString {
                // For a non-string, toString() gives an empty string, which is no valid date, so
                // parsing before the type check changes no outcome.
                const QDate d = QDate::fromString(v.toString(), kDateFormat);
                if (!v.isString() || !d.isValid())
                    return QStringLiteral("a date \"yyyy-MM-dd\"");
                s.*m = d;
                return {};
            },
        },
        f.member);
}

} // namespace

std::optional<QString> ShipmentJson::fromJson(const QJsonObject &o, TShipment &s)
{
    for (const ShipmentField &f : shipmentFields()) {
        const QJsonValue v = o.value(f.name);
        // An absent key keeps the shipment's current value, so a partial object updates only the
        // keys it names.
        if (v.isUndefined())
            continue;
        const QString refused = readField(f, v, s);
        // The first refused key ends the reading, and the fields read before it stay written into
        // s.
        if (!refused.isEmpty())
            return wrongType(f.name, refused);
    }
    return std::nullopt;
}

void ShipmentJson::readStored(const QString &text, TShipment &s)
{
    // QJsonDocument::object() is empty for text that fails to parse or holds no object, so the
    // loop then finds no key and s stays as it was.
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    for (const ShipmentField &f : shipmentFields()) {
        const QJsonValue v = o.value(f.name);
        if (!v.isUndefined())
            readField(f, v, s);
    }
}

std::optional<QString> ShipmentJson::parseObject(const QByteArray &bytes, QJsonObject &object)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString());
    if (!doc.isObject())
        return QStringLiteral("invalid JSON: expected one object");
    object = doc.object();
    return std::nullopt;
}

std::optional<QString> ShipmentJson::parseShipment(const QByteArray &bytes, TShipment &shipment)
{
    QJsonObject object;
    // A parse failure returns before any field is touched, so shipment changes only when the bytes
    // hold a JSON object.
    if (auto error = parseObject(bytes, object))
        return error;
    return fromJson(object, shipment);
}

} // namespace mivo
