// Code page 932: whatever the bytes, decoding then encoding then decoding gives the first
// decoding back, as long as it holds no replacement character; and an encoding is a whole
// number of characters, each the character itself, the "?" of one it cannot encode, or the
// look-alike the code page writes for it.
#include "FuzzCheck.h"

#include "platform/Cp932Codec.h"

#include <cstdint>

using mivo::Cp932Codec;

namespace {

constexpr QChar kReplacement(0xFFFD);

void checkBytes(QByteArrayView bytes)
{
    const QString decoded = Cp932Codec::decode(bytes);
    // Every byte yields a character or begins a pair that yields one.
    MIVO_FUZZ_CHECK(decoded.size() <= bytes.size() && 2 * decoded.size() >= bytes.size(),
                    "decoded", decoded);
    if (decoded.contains(kReplacement))
        return;
    const QByteArray encoded = Cp932Codec::encode(decoded);
    const QString again = Cp932Codec::decode(encoded);
    MIVO_FUZZ_CHECK(again == decoded, "decoded", decoded, "encoded", encoded, "again", again);
    // The same characters have one encoding, whatever code the bytes first used for them.
    MIVO_FUZZ_CHECK(Cp932Codec::encode(again) == encoded, "encoded", encoded);
}

void checkText(const QString &text)
{
    const QByteArray encoded = Cp932Codec::encode(text);
    const QString decoded = Cp932Codec::decode(encoded);
    MIVO_FUZZ_CHECK(!decoded.contains(kReplacement), "text", text, "encoded", encoded);
    // Character by character: the same one, or "?" for one the code page lacks, where a
    // surrogate pair is one character and a lone surrogate is one too.
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++at) {
        MIVO_FUZZ_CHECK(at < decoded.size(), "text", text, "decoded", decoded);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            MIVO_FUZZ_CHECK(decoded.at(at) == QChar(Cp932Codec::kUnencodable), "text", text, "decoded", decoded);
            ++i;
            continue;
        }
        // The code page also writes a few characters as the code of a look-alike (U+00A3 as the
        // full-width pound sign): one character still, and encoded the same way.
        const QChar c = text.at(i);
        const QChar back = decoded.at(at);
        MIVO_FUZZ_CHECK(back == c || back == QChar(Cp932Codec::kUnencodable)
                            || Cp932Codec::encode(QStringView(&back, 1)) == Cp932Codec::encode(QStringView(&c, 1)),
                        "character", QString(c), "read back as", QString(back), "text", text);
    }
    MIVO_FUZZ_CHECK(at == decoded.size(), "text", text, "decoded", decoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkBytes(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    checkText(mivo::fuzz::utf16(data, size));
    return 0;
}
