#include "shipment/ZenToHan.h"

#include "platform/Convert.h"

#include <array>

namespace mivo {

namespace {

constexpr qsizetype kMaxLength = 256;

// Half-width forms of U+3000..U+30FF: up to two characters (base and voicing mark), or none.
struct KanaForm {
    char16_t first = 0;
    char16_t second = 0;
};

using KanaTable = std::array<KanaForm, 0x100>;

// Built from the compatibility decompositions of the half-width block, so that the table is the
// exact inverse of the forms the half-width block names; the voiced katakana are then reached
// through their canonical decomposition into base and combining mark.
KanaTable buildKanaTable()
{
    KanaTable table{};
    for (char16_t half = 0xFF61; half <= 0xFF9F; ++half) {
        const QString full = QChar::decomposition(half);
        if (full.size() == 1 && full.at(0).unicode() >= 0x3000 && full.at(0).unicode() <= 0x30FF)
            table[full.at(0).unicode() - 0x3000].first = half;
    }
    // The spacing voicing marks have no decomposition to a half-width form of their own.
    table[0x309B - 0x3000].first = 0xFF9E;
    table[0x309C - 0x3000].first = 0xFF9F;
    for (char16_t kana = 0x30A1; kana <= 0x30FA; ++kana) {
        KanaForm &form = table[kana - 0x3000];
        if (form.first != 0)
            continue;
        const QString parts = QChar::decomposition(kana);
        if (QChar::decompositionTag(kana) != QChar::Canonical || parts.size() != 2)
            continue;
        const KanaForm &base = table[parts.at(0).unicode() - 0x3000];
        const KanaForm &mark = table[parts.at(1).unicode() - 0x3000];
        if (base.first != 0 && base.second == 0 && mark.first != 0)
            form = {base.first, mark.first};
    }
    return table;
}

const KanaTable &kanaTable()
{
    static const KanaTable table = buildKanaTable();
    return table;
}

// Full-width signs outside the ASCII block, and the curly quotes that a Japanese input method
// types for a full-width ' and ".
char16_t otherHalfForm(char16_t c)
{
    switch (c) {
    case 0xFFE0: return 0x00A2;  // ¢
    case 0xFFE1: return 0x00A3;  // £
    case 0xFFE2: return 0x00AC;  // ¬
    case 0xFFE3: return 0x00AF;  // ¯
    case 0xFFE4: return 0x00A6;  // ¦
    case 0xFFE5: return 0x00A5;  // ¥
    case 0xFFE6: return 0x20A9;  // ₩
    case 0x2018:
    case 0x2019: return u'\'';
    case 0x201C:
    case 0x201D: return u'"';
    default: return 0;
    }
}

} // namespace

QString ZenToHan(const QString &text)
{
    const KanaTable &kana = kanaTable();
    QString out;
    out.reserve(qMin(text.size() * 2, kMaxLength + 2));
    for (const QChar ch : text) {
        // One character past the limit is kept for a moment, to see whether the cut splits a pair.
        if (out.size() > kMaxLength)
            break;
        const char16_t c = ch.unicode();
        if (const QChar half = halfWidthAscii(ch); half != ch) {
            out += half;
        } else if (c == 0x3000) {
            out += QChar(u' ');
        } else if (c > 0x3000 && c <= 0x30FF && kana[c - 0x3000].first != 0) {
            out += QChar(kana[c - 0x3000].first);
            if (kana[c - 0x3000].second != 0)
                out += QChar(kana[c - 0x3000].second);
        } else if (const char16_t other = otherHalfForm(c)) {
            out += QChar(other);
        } else {
            out += ch;
        }
    }
    if (out.size() > kMaxLength) {
        // A cut between the two halves of a surrogate pair would leave half a character behind.
        const bool splitsPair = out.at(kMaxLength - 1).isHighSurrogate() && out.at(kMaxLength).isLowSurrogate();
        out.truncate(splitsPair ? kMaxLength - 1 : kMaxLength);
    }
    return out;
}

} // namespace mivo
