/*
 * Converts a TShipment to and from JSON objects by walking shipmentFields() and dispatching each
 * member pointer by its type through std::visit. toJson writes every field. fromJson applies only
 * the keys that are present and returns the first type error, naming the key. parseShipment chains
 * parseObject, which requires exactly one JSON object, with fromJson. Dates are written and read
 * as yyyy-MM-dd text.
 */
#include "tools/ShipmentJson.h"

#include "shipment/ShipmentFields.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace mivo {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Overloaded inherits each lambda's call operator, so std::visit calls the lambda whose parameter
// matches the member pointer's type.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};

QString wrongType(QLatin1StringView key, const char *expected)
{
    return QStringLiteral("\"%1\" must be %2").arg(key, QString::fromLatin1(expected));
}

// A choice is a whole position, -1 for none. The range is checked on the double, before any
// conversion: a number such as 1e300 has no int.
std::optional<int> choiceOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The negated range test refuses any value for which a comparison fails. For example, -1 and
    // 3.0 pass, while -2 and 2.5 are refused.
    if (!(d >= -1 && d <= std::numeric_limits<int>::max()) || d != std::floor(d))
        return std::nullopt;
    return int(d);
}

} // namespace

QJsonObject ShipmentJson::toJson(const TShipment &s)
{
    QJsonObject o;
    for (const ShipmentField &f : shipmentFields()) {
        // Each field's variant holds a pointer to a TShipment member, and the chosen lambda reads
        // it through s.*m.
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

std::optional<QString> ShipmentJson::fromJson(const QJsonObject &o, TShipment &s)
{
    for (const ShipmentField &f : shipmentFields()) {
        const QJsonValue v = o.value(f.name);
        // A missing key leaves the field as it was. Keys that are not in shipmentFields() are
        // never looked at.
        if (v.isUndefined())
            continue;
        const char *refused = std::visit(
            Overloaded{
                [&](QString TShipment::*m) -> const char * {
                    if (!v.isString())
                        return "a string";
                    s.*m = v.toString();
                    return nullptr;
                },
                [&](HalfWidthText TShipment::*m) -> const char * {
                    if (!v.isString())
                        return "a string";
                    s.*m = v.toString();
                    return nullptr;
                },
                [&](bool TShipment::*m) -> const char * {
                    if (!v.isBool())
                        return "true or false";
                    s.*m = v.toBool();
                    return nullptr;
                },
                [&](int TShipment::*m) -> const char * {
                    const std::optional<int> choice = choiceOf(v);
                    if (!choice)
                        return "a position (-1 for none)";
                    s.*m = *choice;
                    return nullptr;
                },
                [&](QDate TShipment::*m) -> const char * {
                    // The date is parsed before the type is checked; the test below refuses both a
                    // non-string and text that is not a valid date.
                    const QDate d = QDate::fromString(v.toString(), kDateFormat);
                    if (!v.isString() || !d.isValid())
                        return "a date \"yyyy-MM-dd\"";
                    s.*m = d;
                    return nullptr;
                },
            },
            f.member);
        // Fields handled before the refused one have already been written into s.
        if (refused)
            return wrongType(f.name, refused);
    }
    return std::nullopt;
}

std::optional<QString> ShipmentJson::parseObject(const QByteArray &bytes, QJsonObject &object)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // error.offset is the position in bytes where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString());
    // Valid JSON that is an array or a scalar is refused here.
    if (!doc.isObject())
        return QStringLiteral("invalid JSON: expected one object");
    object = doc.object();
    return std::nullopt;
}

std::optional<QString> ShipmentJson::parseShipment(const QByteArray &bytes, TShipment &shipment)
{
    QJsonObject object;
    if (auto error = parseObject(bytes, object))
        return error;
    return fromJson(object, shipment);
}

} // namespace mivo
