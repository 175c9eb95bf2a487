#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace mivo {

// Code page 932 (Microsoft's Shift-JIS), the encoding of every file the program reads and
// writes. Our own table rather than QStringDecoder("windows-31j"): Qt 6.4's ICU converter swaps
// 0x1A, 0x1C and 0x7F and writes FC FC for what it cannot encode.
class Cp932Codec {
public:
    // Bytes that are no character (an unmapped byte or pair, a lead byte without its trail)
    // read as U+FFFD. An ASCII byte after a lead byte is never swallowed into a bad pair, so a
    // broken character cannot hide a quote, a bracket or a line end.
    static QString decode(QByteArrayView bytes);

    // A character the code page lacks (a surrogate pair counts as one) is written as "?".
    static QByteArray encode(QStringView text);

    static constexpr char kUnencodable = '?';
};

} // namespace mivo
