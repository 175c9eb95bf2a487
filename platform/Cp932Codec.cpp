/*
 * Converts between code page 932 bytes and UTF-16 through the generated tables of Cp932Table.h.
 * Decoding reads single bytes through kSingle and lead and trail pairs through kDouble. Encoding
 * looks each UTF-16 unit up in a 65536-entry index built on first use. Bytes with no character
 * become U+FFFD on reading, and characters with no code become kUnencodable on writing.
 */
#include "platform/Cp932Codec.h"

#include "platform/Cp932Table.h"

#include <vector>

namespace mivo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr unsigned short kNoCode = 0xFFFF;  // no code page 932 code is FF FF

// Code unit to code, built once from the generated pairs: a direct index beats a binary search
// when a whole settings file is encoded at every write.
const std::vector<unsigned short> &encodeIndex()
{
    // A function-local static is built once, on the first call, and C++11 makes that
    // initialisation thread-safe; units missing from the pairs keep kNoCode.
    static const std::vector<unsigned short> index = [] {
        std::vector<unsigned short> v(0x10000, kNoCode);
        for (std::size_t i = 0; i < cp932::kEncodeCount; ++i)
            v[cp932::kEncode[i].unicode] = cp932::kEncode[i].code;
        return v;
    }();
    return index;
}

} // namespace

QString Cp932Codec::decode(QByteArrayView bytes)
{
    QString out;
    // Each character consumes at least one byte, so the string never grows past the byte count.
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (cp932::isLead(b)) {
            if (i + 1 < n) {
                const auto t = static_cast<unsigned char>(bytes[i + 1]);
                if (t >= cp932::kTrailFirst && t <= cp932::kTrailLast) {
                    // kDouble holds one row of kTrailCount entries for each lead byte, indexed by
                    // the trail's distance from kTrailFirst.
                    const char16_t u = cp932::kDouble[cp932::leadIndex(b) * cp932::kTrailCount + (t - cp932::kTrailFirst)];
                    if (u != cp932::kNone) {
                        out.append(QChar(u));
                        i += 2;
                        continue;
                    }
                    // An unmapped pair whose trail is not ASCII is consumed as one bad character.
                    // A trail below 0x80 falls through, so that byte is read again on its own.
                    if (t >= 0x80) {
                        out.append(QChar(kReplacement));
                        i += 2;
                        continue;
                    }
                }
            }
            // Reached for a lead byte at the end of the input or with an out-of-range trail: only
            // the lead byte is consumed.
            out.append(QChar(kReplacement));
            ++i;
            continue;
        }
        const char16_t u = cp932::kSingle[b];
        out.append(QChar(u == cp932::kNone ? kReplacement : u));
        ++i;
    }
    return out;
}

QByteArray Cp932Codec::encode(QStringView text)
{
    const std::vector<unsigned short> &index = encodeIndex();
    QByteArray out;
    out.reserve(text.size() * 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // Characters outside the Basic Multilingual Plane have no code. Both halves of the pair
        // are consumed, so they give one "?" and not two; a lone high surrogate also gives one.
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i;
            out.append(kUnencodable);
            continue;
        }
        const unsigned short code = index[u];
        if (code == kNoCode)
            out.append(kUnencodable);
        else if (code < 0x100)
            out.append(char(code));
        else {
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        }
    }
    return out;
}

} // namespace mivo
