#include "tools/ShipmentJson.h"

#include "app/Shipment.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace mivo {

namespace {

struct TextField {
    const char *key;
    QString TShipment::*member;
};

const TextField kTextFields[] = {
    {"Edit_Add1", &TShipment::Edit_Add1},       {"Edit_Add2", &TShipment::Edit_Add2},
    {"Edit_Custo1", &TShipment::Edit_Custo1},   {"Edit_MyZip", &TShipment::Edit_MyZip},
    {"Edit_MyADD1", &TShipment::Edit_MyADD1},   {"Edit_MyADD2", &TShipment::Edit_MyADD2},
    {"Edit_My", &TShipment::Edit_My},           {"Edit_MyTEL", &TShipment::Edit_MyTEL},
    {"Edit_de_date1", &TShipment::Edit_de_date1}, {"Edit_de_date2", &TShipment::Edit_de_date2},
    {"Edit_de_date3", &TShipment::Edit_de_date3}, {"Edit_G1", &TShipment::Edit_G1},
    {"Edit_G2", &TShipment::Edit_G2},           {"Edit_G3", &TShipment::Edit_G3},
    {"Label_dpix", &TShipment::Label_dpix},     {"Label_dpiy", &TShipment::Label_dpiy},
    {"Label_Prn_Top", &TShipment::Label_Prn_Top}, {"Label_Prn_Left", &TShipment::Label_Prn_Left},
};

struct HalfWidthField {
    const char *key;
    HalfWidthText TShipment::*member;
};

const HalfWidthField kHalfWidthFields[] = {
    {"Edit_Zip", &TShipment::Edit_Zip},
    {"Edit_tel", &TShipment::Edit_tel},
};

struct FlagField {
    const char *key;
    bool TShipment::*member;
};

const FlagField kFlagFields[] = {
    {"CheckBox_My", &TShipment::CheckBox_My},   {"CheckBox_Date_1", &TShipment::CheckBox_Date_1},
    {"CheckBox_t1", &TShipment::CheckBox_t1},   {"CheckBox_t2", &TShipment::CheckBox_t2},
    {"CheckBox_t3", &TShipment::CheckBox_t3},   {"CheckBox_t4", &TShipment::CheckBox_t4},
    {"CheckBox_t5", &TShipment::CheckBox_t5},
};

struct ChoiceField {
    const char *key;
    int TShipment::*member;
};

const ChoiceField kChoiceFields[] = {
    {"ComboBox_SEL", &TShipment::ComboBox_SEL},
    {"ComboBox_FontSize", &TShipment::ComboBox_FontSize},
};

const QString kDateKey = QStringLiteral("DateTimePicker_1");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString wrongType(const QString &key, const char *expected)
{
    return QStringLiteral("\"%1\" must be %2").arg(key, QString::fromLatin1(expected));
}

// Applies assign to each field present in the object; the first value it refuses is named.
template <typename Fields, typename Assign>
std::optional<QString> readEach(const QJsonObject &o, const Fields &fields, const char *expected, Assign assign)
{
    for (const auto &f : fields) {
        const QJsonValue v = o.value(QLatin1String(f.key));
        if (!v.isUndefined() && !assign(f, v))
            return wrongType(QLatin1String(f.key), expected);
    }
    return std::nullopt;
}

} // namespace

QJsonObject ShipmentJson::toJson(const TShipment &s)
{
    QJsonObject o;
    for (const auto &f : kHalfWidthFields)
        o.insert(QLatin1String(f.key), (s.*f.member).text());
    for (const auto &f : kTextFields)
        o.insert(QLatin1String(f.key), s.*f.member);
    for (const auto &f : kFlagFields)
        o.insert(QLatin1String(f.key), s.*f.member);
    for (const auto &f : kChoiceFields)
        o.insert(QLatin1String(f.key), s.*f.member);
    o.insert(kDateKey, s.DateTimePicker_1.toString(kDateFormat));
    return o;
}

std::optional<QString> ShipmentJson::fromJson(const QJsonObject &o, TShipment &s)
{
    auto text = [&s](const auto &f, const QJsonValue &v) {
        if (v.isString())
            s.*f.member = v.toString();
        return v.isString();
    };
    auto flag = [&s](const auto &f, const QJsonValue &v) {
        if (v.isBool())
            s.*f.member = v.toBool();
        return v.isBool();
    };
    auto choice = [&s](const auto &f, const QJsonValue &v) {
        const double d = v.toDouble(-2);
        const bool ok = v.isDouble() && d == int(d) && d >= -1;
        if (ok)
            s.*f.member = int(d);
        return ok;
    };
    if (auto e = readEach(o, kHalfWidthFields, "a string", text))
        return e;
    if (auto e = readEach(o, kTextFields, "a string", text))
        return e;
    if (auto e = readEach(o, kFlagFields, "true or false", flag))
        return e;
    if (auto e = readEach(o, kChoiceFields, "a position (-1 for none)", choice))
        return e;
    const QJsonValue date = o.value(kDateKey);
    if (!date.isUndefined()) {
        const QDate d = QDate::fromString(date.toString(), kDateFormat);
        if (!date.isString() || !d.isValid())
            return wrongType(kDateKey, "a date \"yyyy-MM-dd\"");
        s.DateTimePicker_1 = d;
    }
    return std::nullopt;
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
    if (auto error = parseObject(bytes, object))
        return error;
    return fromJson(object, shipment);
}

} // namespace mivo
