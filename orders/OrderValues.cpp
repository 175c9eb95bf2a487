#include "orders/OrderValues.h"

#include "platform/Convert.h"
#include "shipment/ZenToHan.h"

#include <QRegularExpression>

namespace mivo {

using namespace Qt::StringLiterals;

namespace {

// Half-width (ZenToHan cuts a text at 256 characters: no number of these is anywhere near),
// trimmed, without the apostrophe a spreadsheet puts before a number kept as text.
QString digitsText(const QString &value)
{
    QString v = trimAscii(value);
    if (v.size() > 64)
        return value;
    v = trimAscii(ZenToHan(v));
    if (v.startsWith(u'\''))
        v = trimAscii(v.sliced(1));
    return v;
}

bool allDigits(QStringView v)
{
    return std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool inWord(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-';
}

} // namespace

QString OrderValues::postalCode(const QString &value)
{
    QString v = digitsText(value);
    if (v.size() == 6 && allDigits(v))
        v.prepend(u'0');
    else if (v.size() == 7 && v[2] == u'-' && allDigits(QStringView(v).first(2)) && allDigits(QStringView(v).sliced(3)))
        v.prepend(u'0');
    // The slip prints the code in two boxes, from its first three characters and from the four
    // after the hyphen: seven digits without one would lose a digit there.
    if (v.size() == 7 && allDigits(v))
        v.insert(3, u'-');
    return v;
}

QString OrderValues::phone(const QString &value)
{
    QString v = digitsText(value);
    if (v.startsWith("+81"_L1)) {
        QString rest = trimAscii(v.sliced(3));
        if (rest.startsWith(u'-'))
            rest = trimAscii(rest.sliced(1));
        if (rest.startsWith("(0)"_L1))  // "+81 (0)90-..."
            rest = trimAscii(rest.sliced(3));
        if (!rest.isEmpty() && rest[0].isDigit())
            v = rest.startsWith(u'0') ? rest : u'0' + rest;
    }
    if ((v.size() == 9 || v.size() == 10) && allDigits(v) && v[0] != u'0')
        return u'0' + v;
    return v;
}

OrderValues::Lines OrderValues::splitAddress(const QString &address)
{
    const auto blank = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
    if (address.size() <= kAddressLine)
        return {address, {}};
    // A blank right after the line's last character ends the line too.
    for (qsizetype i = kAddressLine; i > 0; --i) {
        if (blank(address[i])) {
            qsizetype end = i;
            while (end > 0 && blank(address[end - 1]))
                --end;
            qsizetype next = i;
            while (next < address.size() && blank(address[next]))
                ++next;
            if (end > 0)
                return {address.first(end), address.sliced(next)};
        }
    }
    qsizetype cut = kAddressLine;
    while (cut > 0 && ((inWord(address[cut - 1]) && inWord(address[cut])) || address[cut].isLowSurrogate()))
        --cut;
    if (cut == 0)
        cut = address[kAddressLine].isLowSurrogate() ? kAddressLine - 1 : kAddressLine;
    return {address.first(cut), address.sliced(cut)};
}

QString OrderValues::slotKey(const QString &value)
{
    QString v = trimAscii(value);
    if (v.size() > 64)
        return v;
    v = ZenToHan(v);
    QString out;
    for (const QChar c : std::as_const(v)) {
        if (c == u' ' || c == QChar(0x3000) || c == u'\t')
            continue;
        // Wave dash, full-width tilde (made '~' above), hyphen and the dashes: one separator.
        if (c == QChar(0x301C) || c == u'~' || c == u'-' || c == QChar(0x2010) || c == QChar(0x2013)
            || c == QChar(0x2014) || c == QChar(0x2212) || c == QChar(0x30FC))
            out += u'~';
        else
            out += c;
    }
    return out;
}

std::optional<QDate> OrderValues::deliveryDate(const QString &value, const QStringList &formats)
{
    QString v = trimAscii(value);
    if (v.isEmpty() || v.size() > 64)
        return v.isEmpty() ? std::optional<QDate>(QDate()) : std::nullopt;
    v = trimAscii(ZenToHan(v));
    static const QRegularExpression weekday(u"\\s*\\([^()]{1,3}\\)\\s*$"_s);
    v.remove(weekday);
    static const QRegularExpression timeOfDay(u"^(\\S+?)(?:[T ]\\d{1,2}:\\d{2}.*)$"_s);
    if (const QRegularExpressionMatch m = timeOfDay.match(v); m.hasMatch())
        v = m.captured(1);
    for (const QString &format : formats) {
        const QDate d = QDate::fromString(v, format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace mivo
