/*
 * Cleans and checks the values of one order cell by cell. Postal codes and phones are made
 * half-width, have a dropped leading zero or a +81 put right as a Repaired result, and are Flagged
 * when a spreadsheet has turned them into a date or an exponent. The one prefecture table serves
 * both prefectureOfCode and cityEnd, which finds where the city ends in an address. splitAddress
 * breaks an address into two lines at a blank, or else outside a number. slotKey normalises
 * time-slot text for yuPackSlot and notSpecified, and deliveryDate reads a date by a map's
 * formats.
 */
#include "orders/OrderValues.h"

#include "platform/Convert.h"
#include "shipment/ZenToHan.h"

#include <QRegularExpression>

#include <array>

namespace mivo {

using namespace Qt::StringLiterals;

namespace {

// Half-width (ZenToHan cuts a text at 256 characters: no number of these is anywhere near),
// trimmed, without the apostrophe a spreadsheet puts before a number kept as text.
QString digitsText(const QString &value)
{
    // Trimmed first so the size test measures content; a text over 64 characters comes back
    // exactly as given, so none of the checks below can match it.
    QString v = trimAscii(value);
    if (v.size() > 64)
        return value;
    // Made half-width before the apostrophe test, then trimmed again after it and after the
    // apostrophe is cut: "'0123" gives "0123".
    v = trimAscii(ZenToHan(v));
    if (v.startsWith(u'\''))
        v = trimAscii(v.sliced(1));
    return v;
}

bool allDigits(QStringView v)
{
    // True for an empty view, so callers test the size first.
    return std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A house or room number's characters, half- or full-width: letters, digits and the dashes an
// address writes between them ("8-9-1235", "８－９－１２３５", "B-201").
bool inNumber(QChar c)
{
    // Folding to ASCII lets one range test cover full-width letters and digits; the remaining code
    // points are dashes with no ASCII form, so they are compared as they stand.
    const QChar h = halfWidthAscii(c);
    return (h >= u'0' && h <= u'9') || (h >= u'A' && h <= u'Z') || (h >= u'a' && h <= u'z') || h == u'-'
        || c == QChar(0x2010) || c == QChar(0x2212) || c == QChar(0x30FC) || c == QChar(0xFF70);
}

// Whether a line may not break between a and b: inside a number, or between a number and the
// unit that ends it ("3丁目", "12番地", "201号室"), which a delivery reads as one.
bool joined(QChar a, QChar b)
{
    static const QString units = QStringLiteral("丁目番地号室棟階");
    // Number with number, number with unit, and unit with unit, which keeps 丁目 and 号室 whole.
    return (inNumber(a) && inNumber(b)) || (inNumber(a) && units.contains(b)) || (units.contains(a) && units.contains(b));
}

} // namespace

namespace {

// What a spreadsheet makes of digits it takes for a date ("2024/3/15", "3月15日") or for a
// large number ("9.01E+09"): the digits typed are gone, and no rule brings them back.
std::optional<OrderValues::Checked> lostDigits(const QString &v, const QString &original)
{
    static const QRegularExpression date(
        u"^(?:(?:19|20)\\d{2}[/.\\-]\\d{1,2}[/.\\-]\\d{1,2}(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?"
        u"|\\d{1,2}/\\d{1,2}/(?:19|20)\\d{2}|(?:\\d{4}年)?\\d{1,2}月\\d{1,2}日)$"_s);
    static const QRegularExpression exponent(u"^\\d+(?:\\.\\d+)?[eE]\\+?\\d+$"_s);
    // Matches year-first dates with an optional time, month/day/year, and 月日 forms, tested on the
    // cleaned text.
    if (date.match(v).hasMatch())
        return OrderValues::Checked{original, OrderValues::Damage::Flagged,
                                    u"\"%1\" is a date a spreadsheet made of the digits; they cannot be told again"_s.arg(v),
                                    u"「%1」は表計算ソフトが数字を日付に変えたものです。元の数字は分かりません"_s.arg(v)};
    if (exponent.match(v).hasMatch())
        return OrderValues::Checked{original, OrderValues::Damage::Flagged,
                                    u"\"%1\" is a number a spreadsheet wrote as an exponent; its last digits are lost"_s.arg(v),
                                    u"「%1」は表計算ソフトが指数の形にした数で、下の桁が失われています"_s.arg(v)};
    return std::nullopt;
}

OrderValues::Checked repaired(const QString &from, const QString &to, const char *english, QStringView japanese)
{
    return {to, OrderValues::Damage::Repaired, u"\"%1\" %2: read as %3"_s.arg(from, QLatin1StringView(english), to),
            u"「%1」は%2ため、%3 と読みました"_s.arg(from, japanese, to)};
}

} // namespace

OrderValues::Checked OrderValues::checkedPostalCode(const QString &value)
{
    QString v = digitsText(value);
    // The flagged value is the text as read, since nothing better can be made of it.
    if (auto lost = lostDigits(v, v))
        return *lost;
    const QString read = v;
    bool lostZero = false;
    // "123456" becomes "0123456" and then "012-3456" below; "12-3456" becomes "012-3456", which
    // has eight characters, so the insert below leaves it alone.
    if (v.size() == 6 && allDigits(v)) {
        v.prepend(u'0');
        lostZero = true;
    } else if (v.size() == 7 && v[2] == u'-' && allDigits(QStringView(v).first(2)) && allDigits(QStringView(v).sliced(3))) {
        v.prepend(u'0');
        lostZero = true;
    }
    // The slip prints the code in two boxes, from its first three characters and from the four
    // after the hyphen: seven digits without one would lose a digit there.
    if (v.size() == 7 && allDigits(v))
        v.insert(3, u'-');
    // Only a restored zero counts as damage; inserting the hyphen alone returns None.
    if (lostZero)
        return repaired(read, v, "lost its leading zero", u"先頭の0が落ちている");
    return {v, Damage::None, {}, {}};
}

OrderValues::Checked OrderValues::checkedPhone(const QString &value)
{
    QString v = digitsText(value);
    if (auto lost = lostDigits(v, v))
        return *lost;
    const QString read = v;
    // "+81 (0)90-1234-5678" drops "+81", then the blank and "(0)", leaving "90-1234-5678", which
    // is returned as "090-1234-5678". A rest that already starts with 0 is kept as it is.
    if (v.startsWith("+81"_L1)) {
        QString rest = trimAscii(v.sliced(3));
        if (rest.startsWith(u'-'))
            rest = trimAscii(rest.sliced(1));
        if (rest.startsWith("(0)"_L1))  // "+81 (0)90-..."
            rest = trimAscii(rest.sliced(3));
        if (!rest.isEmpty() && rest[0].isDigit()) {
            v = rest.startsWith(u'0') ? rest : u'0' + rest;
            return repaired(read, v, "has the country code", u"国番号 +81 付きの");
        }
    }
    // "9012345678" becomes "09012345678"; a number with hyphens fails allDigits and is left
    // unchanged.
    if ((v.size() == 9 || v.size() == 10) && allDigits(v) && v[0] != u'0')
        return repaired(read, u'0' + v, "lost its leading zero", u"先頭の0が落ちている");
    return {v, Damage::None, {}, {}};
}

QString OrderValues::postalCode(const QString &value)
{
    return checkedPostalCode(value).value;
}

QString OrderValues::phone(const QString &value)
{
    return checkedPhone(value).value;
}

namespace {

constexpr std::array<QStringView, 47> kPrefectures = {
    u"北海道", u"青森県", u"岩手県", u"宮城県", u"秋田県", u"山形県", u"福島県", u"茨城県", u"栃木県", u"群馬県",
    u"埼玉県", u"千葉県", u"東京都", u"神奈川県", u"新潟県", u"富山県", u"石川県", u"福井県", u"山梨県", u"長野県",
    u"岐阜県", u"静岡県", u"愛知県", u"三重県", u"滋賀県", u"京都府", u"大阪府", u"兵庫県", u"奈良県", u"和歌山県",
    u"鳥取県", u"島根県", u"岡山県", u"広島県", u"山口県", u"徳島県", u"香川県", u"愛媛県", u"高知県", u"福岡県",
    u"佐賀県", u"長崎県", u"熊本県", u"大分県", u"宮崎県", u"鹿児島県", u"沖縄県"};

} // namespace

std::span<const QStringView> OrderValues::prefectures()
{
    return kPrefectures;
}

QString OrderValues::prefectureOfCode(QStringView code)
{
    const QString v = ZenToHan(trimAscii(code.toString())).toUpper();
    // "jp-13" becomes "JP-13", so n is 13 and the result is kPrefectures[12], 東京都; "JP-00" and
    // "JP-48" give an empty string.
    if (v.size() != 5 || !v.startsWith("JP-"_L1) || !allDigits(QStringView(v).sliced(3)))
        return {};
    const int n = QStringView(v).sliced(3).toInt();
    return n >= 1 && n <= 47 ? kPrefectures[std::size_t(n - 1)].toString() : QString();
}

qsizetype OrderValues::cityEnd(const QString &address)
{
    qsizetype start = 0;
    for (QStringView p : kPrefectures) {
        if (address.startsWith(p)) {
            start = p.size();
            break;
        }
    }
    // No prefecture at the start means the city cannot be found, and 0 is returned for "not
    // known".
    if (start == 0)
        return 0;
    const QStringView rest = QStringView(address).sliced(start);
    // A name's first character may be one of the marks (市川市, 町田市, 村山市): a city needs
    // one character before its mark.
    const auto first = [&](QStringView marks, qsizetype from) -> qsizetype {
        // Returns -1 when a digit or blank comes before any mark, since a city name never contains
        // one.
        for (qsizetype i = std::max<qsizetype>(from, 1); i < rest.size(); ++i) {
            if (rest[i].isDigit() || rest[i] == u' ' || rest[i] == QChar(0x3000))
                return -1;  // the house number: no city before it
            if (marks.contains(rest[i]))
                return i;
        }
        return -1;
    };
    // The town is searched from two characters past 郡, so its name has at least one character; a
    // county with no 町 or 村 mark gives 0 rather than the county's end.
    if (const qsizetype gun = first(u"郡", 0); gun > 0) {
        const qsizetype town = first(u"町村", gun + 2);
        return town > 0 ? start + town + 1 : 0;
    }
    qsizetype end = first(u"市区", 0);
    if (end > 0) {
        // The second 市 belongs to the name, so the city ends at the later one.
        if (rest[end] == u'市' && end + 1 < rest.size() && rest[end + 1] == u'市')  // 四日市市, 廿日市市
            ++end;
        // A designated city's ward: 札幌市中央区.
        if (rest[end] == u'市') {
            // Looks for a ward name of one to three characters: in 北海道札幌市中央区 the rest is 札幌市中央区, 市
            // is at 2, 区 is found at 5, and the result is 3+5+1 = 9.
            for (qsizetype i = end + 2; i < rest.size() && i <= end + 4; ++i) {
                if (rest[i] == u'区') {
                    end = i;
                    break;
                }
                if (rest[i].isDigit() || u"町村市丁"_s.contains(rest[i]))
                    break;
            }
        }
        return start + end + 1;
    }
    // Reached only when neither a county nor a 市 or 区 was found.
    end = first(u"町村", 0);
    return end > 0 ? start + end + 1 : 0;
}

OrderValues::Lines OrderValues::splitAddress(const QString &address)
{
    const auto blank = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
    // kAddressLine is the longest first line; the second line may be any length.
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
    // Without a blank, the cut backs off out of a number run and never splits a surrogate pair: a
    // cut between 3 and 丁 in "3丁目" moves to before the 3.
    qsizetype cut = kAddressLine;
    while (cut > 0 && (joined(address[cut - 1], address[cut]) || address[cut].isLowSurrogate()))
        --cut;
    // When the whole first line is one number run, the cut is made hard, one earlier if that keeps
    // a surrogate pair whole.
    if (cut == 0)
        cut = address[kAddressLine].isLowSurrogate() ? kAddressLine - 1 : kAddressLine;
    return {address.first(cut), address.sliced(cut)};
}

QString OrderValues::slotKey(const QString &value)
{
    QString v = trimAscii(value);
    // A text over 64 characters is returned only trimmed.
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

namespace {

// Each entry is matched only by its exact from and to hours, so the overlapping 18–20 and 19–21
// slots stay distinct.
const std::array kYuPackSlots = {
    OrderValues::YuPackSlot{0, 12, u"午前中", {}},
    OrderValues::YuPackSlot{12, 14, u"12時頃~14時頃", {}},
    OrderValues::YuPackSlot{14, 16, u"14時頃~16時頃", {}},
    OrderValues::YuPackSlot{16, 18, u"16時頃~18時頃", {}},
    OrderValues::YuPackSlot{18, 20, u"18時頃~20時頃", {}},
    OrderValues::YuPackSlot{19, 21, u"19時頃~21時頃", {}},
    OrderValues::YuPackSlot{20, 21, u"20時頃~21時頃", QDate(2024, 10, 1)},
};

} // namespace

std::span<const OrderValues::YuPackSlot> OrderValues::yuPackSlots()
{
    return kYuPackSlots;
}

const OrderValues::YuPackSlot *OrderValues::yuPackSlot(const QString &value)
{
    QString key = slotKey(value);
    // Dropping 頃 lets "12時頃~14時頃" match the same pattern as "12時~14時".
    key.remove(u'頃');
    if (key == u"午前中" || key == u"午前")
        return &kYuPackSlots[0];
    // "12~14", "12時~14時", "12:00~14:00", "12~14時"
    static const QRegularExpression range(u"^(\\d{1,2})(?:時|:00)?~(\\d{1,2})(?:時|:00)?$"_s);
    const QRegularExpressionMatch m = range.match(key);
    if (!m.hasMatch())
        return nullptr;
    // "12:00-14:00" has become "12:00~14:00", giving 12 and 14 and the second slot; a pair such as
    // 13 and 15 has no slot and gives nullptr.
    const int from = m.captured(1).toInt(), to = m.captured(2).toInt();
    for (const YuPackSlot &slot : kYuPackSlots) {
        if (slot.from == from && slot.to == to)
            return &slot;
    }
    return nullptr;
}

bool OrderValues::notSpecified(const QString &value)
{
    const QString key = slotKey(value);
    // slotKey has removed blanks and made the text half-width, so "指定 なし" matches too.
    return key == u"指定なし" || key == u"設定なし" || key == u"希望なし" || key == u"なし";
}

std::optional<QDate> OrderValues::deliveryDate(const QString &value, const QStringList &formats)
{
    QString v = trimAscii(value);
    // An empty cell gives an engaged invalid QDate, which is kept apart from nullopt, an
    // unreadable value; text over 64 characters is unreadable.
    if (v.isEmpty() || v.size() > 64)
        return v.isEmpty() ? std::optional<QDate>(QDate()) : std::nullopt;
    if (notSpecified(v))
        return QDate();
    v = trimAscii(ZenToHan(v));
    static const QRegularExpression weekday(u"\\s*\\([^()]{1,3}\\)\\s*$"_s);
    // Removes a bracketed weekday of one to three characters at the end.
    v.remove(weekday);
    static const QRegularExpression timeOfDay(u"^(\\S+?)(?:[T ]\\d{1,2}:\\d{2}.*)$"_s);
    // Keeps only what precedes a time introduced by T or a blank.
    if (const QRegularExpressionMatch m = timeOfDay.match(v); m.hasMatch())
        v = m.captured(1);
    // Formats are tried in order and the first valid date wins; with an empty list, any non-empty
    // text gives nullopt.
    for (const QString &format : formats) {
        const QDate d = QDate::fromString(v, format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace mivo
