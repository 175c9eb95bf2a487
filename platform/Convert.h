#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mivo {

// Whole numbers as the stored files and labels spell them: an optional sign, then decimal
// digits, or hexadecimal after "0x" or "$"; leading and trailing characters up to U+0020 are
// ignored. The result must fit a signed 32-bit integer.
std::optional<int> tryStrToInt(const QString &text);

// As tryStrToInt, but text that is no whole number raises EConvertError naming the text.
int strToInt(const QString &text);

// The trimming rule of stored text: every character up to U+0020 goes from both ends.
// (QString::trimmed() follows Unicode instead and would also eat U+3000.)
QString trimAscii(const QString &text);
// The same rule as a view, where a huge pasted line must not be copied just to be trimmed.
QStringView trimAsciiView(QStringView text);
// The same rule at the start only.
QString trimLeftAscii(const QString &text);
QStringView trimLeftAsciiView(QStringView text);

// Whether c ends a line anywhere a text may go: CR, LF, VT, FF, NEL and Unicode's line and
// paragraph separators (U+2028, U+2029).
bool isLineBreak(QChar c);
// The text on one line: each line break (CR LF counting as one) becomes a blank, as a one-line
// field and the slip show it.
QString oneLine(const QString &text);

// The half-width form of a full-width ASCII character (U+FF01 to U+FF5E: digits, letters, signs);
// every other character stays as it is.
QChar halfWidthAscii(QChar c);
// A decimal digit, half- or full-width: as typed, pasted or exported, both stand for the same.
bool isDecimalDigit(QChar c);
// Number input from an input method or a paste: full-width digits, hyphen-minus and full stop
// in their half-width form. Every other character stays, the full-width comma too: a number
// text skips it where a typed one is refused, so it must still be told apart.
QChar halfWidthNumberChar(QChar c);

} // namespace mivo
