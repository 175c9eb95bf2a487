/*
 * Text helpers for stored files and typed input: trimming of characters up to U+0020, as views or
 * strings, folding of full-width ASCII to half-width, flattening of line breaks into blanks, and
 * parsing of signed decimal or hexadecimal whole numbers. The string forms of trimming return the
 * input itself when nothing is cut. tryStrToInt works on the trimmed text, and strToInt turns its
 * failure into EConvertError.
 */
#include "platform/Convert.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <limits>

namespace mivo {

QStringView trimLeftAsciiView(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin).unicode() <= 0x20)
        ++begin;
    return text.sliced(begin);
}

QStringView trimAsciiView(QStringView text)
{
    text = trimLeftAsciiView(text);
    qsizetype end = text.size();
    // Walking back from the end after the left trim leaves an all-blank text empty, because end
    // reaches 0.
    while (end > 0 && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.first(end);
}

QString trimAscii(const QString &text)
{
    const QStringView trimmed = trimAsciiView(text);
    // A trim only removes characters, so equal sizes mean nothing went, and the original string is
    // returned without a copy.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString trimLeftAscii(const QString &text)
{
    const QStringView trimmed = trimLeftAsciiView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QChar halfWidthAscii(QChar c)
{
    const char16_t u = c.unicode();
    // The full-width block runs parallel to ASCII 0x21 to 0x7E, so U+FF11 (full-width 1) becomes
    // 0x31, '1'. U+3000, the ideographic space, lies outside the range and stays.
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFF01 + 0x21));
    return c;
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QString oneLine(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), isLineBreak))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            out += text[i];
            continue;
        }
        // CR directly followed by LF is one break: the LF is skipped so that "a\r\nb" becomes "a
        // b", not "a  b".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out += u' ';
    }
    return out;
}

bool isDecimalDigit(QChar c)
{
    const QChar half = halfWidthAscii(c);
    return half >= u'0' && half <= u'9';
}

QChar halfWidthNumberChar(QChar c)
{
    const QChar half = halfWidthAscii(c);
    if ((half >= u'0' && half <= u'9') || half == u'-' || half == u'.')
        return half;
    return c;
}

std::optional<int> tryStrToInt(const QString &text)
{
    const QString t = trimAscii(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && t.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t.at(i) == u'0' && (t.at(i + 1) == u'x' || t.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // Text that is empty, or is only a sign or a prefix, has no digits and is refused.
    if (i >= t.size())
        return std::nullopt;
    // Hexadecimal spells a 32-bit pattern (as "$FFFFFFFF" for -1); decimal must fit the range.
    const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                    : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    // For "-2147483648" the limit is 2147483648, so it fits; "2147483648" without the sign exceeds
    // 2147483647 and is refused.
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Checking after every digit keeps value at most limit * 16 + 15, far inside qint64.
        if (value > limit)
            return std::nullopt;
    }
    if (base == 16)
        value = qint64(qint32(quint32(value)));
    return int(negative ? -value : value);
}

int strToInt(const QString &text)
{
    if (const auto value = tryStrToInt(text))
        return *value;
    throw EConvertError(QStringLiteral("'%1' は有効な整数値ではありません").arg(text));
}

} // namespace mivo
