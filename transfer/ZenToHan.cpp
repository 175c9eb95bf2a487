/*
 * Turns full-width ASCII forms and the ideographic space into their half-width forms, keeps every
 * other character and cuts the result to 256 UTF-16 units.
 */
#include "transfer/ZenToHan.h"

namespace mivo {

QString ZenToHan(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // E.g. '１' U+FF11 becomes U+0031 '1'.
        if (c >= 0xFF01 && c <= 0xFF5E)
            out += QChar(char16_t(c - 0xFF01 + 0x21));
        else if (c == 0x3000)
            out += QChar(u' ');
        else
            out += ch;
    }
    return out.left(256);
}

} // namespace mivo
