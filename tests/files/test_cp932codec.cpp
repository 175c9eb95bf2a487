/*
 * Checks the CP932 codec against the C library's iconv. Every single byte and every byte pair is
 * decoded by both and compared wherever iconv accepts the input. Every BMP code unit outside the
 * surrogates is encoded by both, and an iconv refusal stands for a question mark. Table-driven
 * spot values then pin what iconv cannot judge: the substitution character for broken or unmapped
 * sequences, how a bad lead byte treats the byte after it, surrogates, and a few chosen mappings.
 */
#include "platform/Cp932Codec.h"

#include <QTest>

#include <iconv.h>

#include <memory>
#include <optional>

using namespace mivo;

namespace {

// The C library's converter, the reference the table was generated from.
class Iconv {
public:
    // iconv_open reports failure by returning (iconv_t)-1 rather than throwing, so the handle is
    // kept as it is and valid() tests for that value; each test checks valid() before converting.
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        // Only a handle that opened is closed.
        if (valid())
            iconv_close(m_cd);
    }
    // Copying is deleted so that one descriptor is closed exactly once.
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input in one call, or gives nullopt when iconv rejects it; a lone lead
    // byte, for example, is incomplete input and so counts as a refusal.
    std::optional<QByteArray> convert(QByteArray in)
    {
        // Passing null buffers resets the conversion state, so nothing left over from the previous
        // input can affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = out;
        size_t outLeft = sizeof out;
        // An error return or any input byte left unconverted both count as a refusal.
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        // sizeof out - outLeft is the number of bytes iconv wrote, for example 2 for one UTF-16
        // unit.
        return QByteArray(out, qsizetype(sizeof out - outLeft));
    }

private:
    iconv_t m_cd;
};

// Views iconv's UTF-16LE output as bytes.size() / 2 QChar units.
QString fromUtf16Le(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

} // namespace

class TestCp932Codec : public QObject {
    Q_OBJECT
private slots:
    void decodeMatchesIconvEverywhere();
    void encodeMatchesIconvEverywhere();
    void decodeSpotValues_data();
    void decodeSpotValues();
    void encodeSpotValues_data();
    void encodeSpotValues();
};

void TestCp932Codec::decodeMatchesIconvEverywhere()
{
    Iconv reference("UTF-16LE", "CP932");
    QVERIFY(reference.valid());
    // Counts the pairs that iconv turns into exactly one UTF-16 unit, that is, the two-byte
    // characters.
    int mapped = 0;
    for (int first = 0; first < 256; ++first) {
        // Every byte alone and every pair of bytes; whatever iconv decodes, the codec must
        // decode alike. What iconv refuses is covered by the spot values.
        for (int second = -1; second < 256; ++second) {
            QByteArray in(1, char(first));
            if (second >= 0)
                in.append(char(second));
            const auto expected = reference.convert(in);
            // Inputs that iconv refuses are skipped, so the codec's substitute output is never
            // compared in this loop.
            if (!expected)
                continue;
            const QString want = fromUtf16Le(*expected);
            const QString got = Cp932Codec::decode(in);
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("bytes %1: codec %2, iconv %3")
                                     .arg(QString::fromLatin1(in.toHex(' ')),
                                          QString::fromLatin1(got.toUtf8().toHex(' ')),
                                          QString::fromLatin1(want.toUtf8().toHex(' ')))));
            // A pair that decodes to two bytes of UTF-16 is one character. A pair that decodes to
            // two single-byte characters gives four bytes and is not counted.
            if (in.size() == 2 && expected->size() == 2)
                ++mapped;
        }
    }
    // The two-byte characters: JIS X 0208, NEC and IBM extensions, the user-defined area.
    QVERIFY(mapped > 9000);
}

void TestCp932Codec::encodeMatchesIconvEverywhere()
{
    Iconv reference("CP932", "UTF-16LE");
    QVERIFY(reference.valid());
    int mapped = 0;
    // Every code point of the Basic Multilingual Plane as one UTF-16 unit; surrogates are skipped
    // because a lone surrogate is no character.
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const char16_t unit = char16_t(u);
        const QByteArray in(reinterpret_cast<const char *>(&unit), 2);
        const auto expected = reference.convert(in);
        const QByteArray got = Cp932Codec::encode(QStringView(&unit, 1));
        // Where iconv has no mapping, the codec must write a single question mark, so every code
        // point is compared, not only the mapped ones.
        const QByteArray want = expected ? *expected : QByteArray("?");
        if (got != want)
            QFAIL(qPrintable(QStringLiteral("U+%1: codec %2, iconv %3")
                                 .arg(uint(u), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(got.toHex(' ')), QString::fromLatin1(want.toHex(' ')))));
        mapped += expected ? 1 : 0;
    }
    QVERIFY(mapped > 9000);
}

void TestCp932Codec::decodeSpotValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("wave dash is the full-width tilde") << QByteArray("\x81\x60") << QStringLiteral("\uFF5E");
    QTest::newRow("minus is the full-width hyphen-minus") << QByteArray("\x81\x7C") << QStringLiteral("\uFF0D");
    QTest::newRow("circled one") << QByteArray("\x87\x40") << QStringLiteral("\u2460");
    QTest::newRow("0x5C is the backslash, not the yen") << QByteArray("\x5C") << QStringLiteral("\\");
    QTest::newRow("0x7E is the tilde") << QByteArray("\x7E") << QStringLiteral("~");
    QTest::newRow("controls 1A 1C 7F unchanged") << QByteArray("\x1A\x1C\x7F") << QStringLiteral("\u001A\u001C\u007F");
    QTest::newRow("half-width katakana") << QByteArray("\xB1\xDF") << QStringLiteral("\uFF71\uFF9F");
    QTest::newRow("user-defined area") << QByteArray("\xF0\x40") << QStringLiteral("\uE000");
    QTest::newRow("kanji") << QByteArray("\x8E\xE8\x8D\xB7\x82\xB5") << QStringLiteral("手差し");
    QTest::newRow("trail byte 0x5C inside a kanji") << QByteArray("\x83\x5C") << QStringLiteral("ソ");
    // A lead byte with nothing after it gives one U+FFFD, and the ASCII before it is kept.
    QTest::newRow("lead byte at the end") << QByteArray("A\x82") << QStringLiteral("A\uFFFD");
    // The quote cannot serve as a trail byte here, so it is decoded on its own rather than
    // swallowed.
    QTest::newRow("lead byte before a quote keeps the quote") << QByteArray("\x82\"") << QStringLiteral("\uFFFD\"");
    QTest::newRow("unmapped pair with ASCII trail keeps the ASCII")
        << QByteArray("\x85\x40") << QStringLiteral("\uFFFD@");
    // A high trail byte is consumed with its lead: the unmapped pair becomes one U+FFFD, and the A
    // after it survives.
    QTest::newRow("unmapped pair with high trail is one character")
        << QByteArray("\x85\x9F" "A") << QStringLiteral("\uFFFDA");
    // A lead byte followed by a byte outside the trail range gives one substitute for each byte.
    QTest::newRow("lead before a byte that is no trail") << QByteArray("\x81\xFD") << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("unmapped single bytes") << QByteArray("\x80\xA0\xFF") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    // The three-argument QByteArray keeps the NUL, which a plain literal would treat as its end.
    QTest::newRow("NUL is a character") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + u'b');
}

void TestCp932Codec::decodeSpotValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932Codec::decode(bytes), text);
}

void TestCp932Codec::encodeSpotValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("full-width tilde") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
    QTest::newRow("approximately equal takes the JIS code, not the NEC one")
        << QStringLiteral("\u2252") << QByteArray("\x81\xE0");
    QTest::newRow("yen sign as iconv writes it") << QStringLiteral("\u00A5") << QByteArray("\x5C");
    QTest::newRow("accented letter the code page lacks") << QStringLiteral("é") << QByteArray("?");
    // A code point outside the BMP is one character and becomes one question mark, not one per
    // surrogate.
    QTest::newRow("surrogate pair is one question mark") << QStringLiteral("a\U00020BB7b") << QByteArray("a?b");
    // The trail unit comes before the lead unit, so the two cannot pair and each becomes its own
    // question mark.
    QTest::newRow("lone surrogates") << QString(QChar(0xDC00)) + QChar(0xD800) + u'x' << QByteArray("??x");
    QTest::newRow("mixed line") << QStringLiteral("〒100-0001 東京") << QByteArray("\x81\xA7" "100-0001 \x93\x8C\x8B\x9E");
}

void TestCp932Codec::encodeSpotValues()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932Codec::encode(text), bytes);
}

// main.cpp reaches the class only through this factory, so the class needs no header.
std::unique_ptr<QObject> makeTestCp932Codec() { return std::make_unique<TestCp932Codec>(); }

#include "test_cp932codec.moc"
