/*
 * Checks each step of the transfer on its own: counting words, mail markers, the order of the word
 * tables, trimming, label stripping, the seven memo lines, full-width to half-width conversion
 * with its cut, postal code and phone classification, postal code splitting and address scoring.
 * Most tests are QTest data tables, where each _data method gives the rows and its partner calls
 * one function per row and compares the result.
 */
#include "transfer/AddressDecision.h"
#include "transfer/CountOccurrences.h"
#include "transfer/LabelStripping.h"
#include "shipment/ZenToHan.h"
#include "transfer/ZipTelCheck.h"

#include <QTest>

using namespace mivo;

// Lets ZipTelKind be a QTest data column, which zipTel_data needs.
Q_DECLARE_METATYPE(mivo::ZipTelKind)

class TestTransferSteps : public QObject {
    Q_OBJECT
private slots:
    void countOccurrences_data();
    void countOccurrences();
    void markerCount_data();
    void markerCount();
    void wordTables();

    void trimZenSpace_data();
    void trimZenSpace();
    void stripLabels_data();
    void stripLabels();
    void labelStrippingKeepsSevenLines_data();
    void labelStrippingKeepsSevenLines();

    void zenToHan_data();
    void zenToHan();
    void zenToHanAsciiBlock();
    void zenToHanIsIdempotent();
    void zenToHanKeepsCompatibleMeaning();
    void zenToHanCut_data();
    void zenToHanCut();

    void zipTel_data();
    void zipTel();
    void zipSplit_data();
    void zipSplit();

    void addressDecision_data();
    void addressDecision();
};

void TestTransferSteps::countOccurrences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qsizetype>("count");
    // Matches do not overlap: the search resumes after a match, so "---" holds one "--" and "----"
    // two.
    QTest::newRow("no overlap: -- in ---") << u"---"_qs << u"--"_qs << qsizetype(1);
    QTest::newRow("two hyphens in ----") << u"----"_qs << u"--"_qs << qsizetype(2);
    QTest::newRow("hyphen after a kanji") << u"一丁目1-2"_qs << u"-"_qs << qsizetype(1);
    QTest::newRow("digit after a kanji") << u"一丁目1-2"_qs << u"1"_qs << qsizetype(1);
    QTest::newRow("after full-width blanks") << u"　　a　a"_qs << u"a"_qs << qsizetype(2);
    QTest::newRow("case matters") << u"Com com"_qs << u"com"_qs << qsizetype(1);
    // Full-width １ and half-width 1 are different code units, so only one counts.
    QTest::newRow("width matters") << u"１1"_qs << u"1"_qs << qsizetype(1);
    QTest::newRow("word longer than the rest") << u"ab"_qs << u"abc"_qs << qsizetype(0);
    QTest::newRow("empty text") << QString() << u"a"_qs << qsizetype(0);
    // An empty word counts zero rather than one per position.
    QTest::newRow("empty word") << u"abc"_qs << QString() << qsizetype(0);
    QTest::newRow("emoji word") << u"😀a😀"_qs << u"😀"_qs << qsizetype(2);
    // Counting is by UTF-16 code unit: a half of a pair is found inside whole characters.
    QTest::newRow("high surrogate inside emoji") << u"😀😁"_qs << QString(QChar(0xD83D)) << qsizetype(2);
}

void TestTransferSteps::countOccurrences()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(qsizetype, count);
    QCOMPARE(CountOccurrences(text, word), count);
}

void TestTransferSteps::markerCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");
    // Matching is case-sensitive and half-width only, as the ＠ and .COM rows show, and markers
    // that share text each count, as .com gives two.
    QTest::newRow("mail on co.jp: @ .co .jp") << u"メール：taro@example.co.jp"_qs << qsizetype(3);
    QTest::newRow(".com counts as .co too") << u"www.example.com"_qs << qsizetype(2);
    QTest::newRow("company ending in .net") << u"株式会社Example.net"_qs << qsizetype(2);
    QTest::newRow(".org") << u"example.org"_qs << qsizetype(1);
    QTest::newRow("full-width at sign") << u"taro＠example"_qs << qsizetype(0);
    QTest::newRow(".COM in capitals") << u"WWW.EXAMPLE.COM"_qs << qsizetype(0);
    QTest::newRow("plain address") << u"東京都千代田区千代田1-1"_qs << qsizetype(0);
}

void TestTransferSteps::markerCount()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    QCOMPARE(mailMarkerCount(text), count);
}

void TestTransferSteps::wordTables()
{
    // The order of the label words is what makes a longer label go whole.
    QCOMPARE(LabelWords().size(), 46);
    // TEL stands at two positions of the table; the count of 46 includes both.
    QCOMPARE(LabelWords().at(7), u"TEL"_qs);
    QCOMPARE(LabelWords().at(12), u"TEL"_qs);
    // Stripping takes each word once in table order, so with 電話番号 ahead of お電話番号 the longer label
    // would lose its middle and leave お.
    QVERIFY(LabelWords().indexOf(u"お電話番号"_qs) < LabelWords().indexOf(u"電話番号"_qs));
    QVERIFY(LabelWords().indexOf(u"電話番号"_qs) < LabelWords().indexOf(u"お電話"_qs));
    QCOMPARE(LabelWords().last(), u"届け先"_qs);
    QCOMPARE(PrefectureNames().size(), 47);
    QCOMPARE(PrefectureNames().first(), u"北海道"_qs);
    // Index 12 is the thirteenth name, 東京都, with the list running from 北海道 to 沖縄県.
    QCOMPARE(PrefectureNames().at(12), u"東京都"_qs);
    QCOMPARE(PrefectureNames().last(), u"沖縄県"_qs);
    QCOMPARE(AddressWords().size(), 57);
    // The full-width hyphen is one of the address words.
    QCOMPARE(AddressWords().at(21), u"－"_qs);
    QCOMPARE(AddressWords().last(), u"高等学校"_qs);
    QCOMPARE(ZipTelChars().size(), 22);
    QCOMPARE(MailWords().size(), 7);
}

void TestTransferSteps::trimZenSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Blanks and full-width blanks go from both ends only; the blank between the names stays.
    QTest::newRow("full-width blanks around, inner one stays") << u"　山田　太郎　"_qs << u"山田　太郎"_qs;
    QTest::newRow("mixed blanks and controls") << u" \t　 abc 　\u0001"_qs << u"abc"_qs;
    QTest::newRow("only blanks") << u"　 　"_qs << QString();
    // These two rows fix the order of trimming: a control before a leading full-width blank goes,
    // one right after it stays.
    QTest::newRow("control before full-width blank") << u"\u0001　abc"_qs << u"abc"_qs;
    QTest::newRow("control after full-width blank stays") << u"　\u0001abc"_qs << u"\u0001abc"_qs;
}

void TestTransferSteps::trimZenSpace()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(TrimZenSpace(text), result);
}

void TestTransferSteps::stripLabels_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // A half-width number keeps its form; only the label goes.
    QTest::newRow("TEL: with a leading zero, not converted") << u"TEL:03-1234-5678"_qs << u"03-1234-5678"_qs;
    QTest::newRow("TEL without colon") << u"TEL03-1234-5678"_qs << u"03-1234-5678"_qs;
    QTest::newRow("honorific after the name") << u"山田 太郎 様"_qs << u"山田 太郎"_qs;
    QTest::newRow("name label and full-width blank") << u"お名前：山田太郎　様"_qs << u"山田太郎"_qs;
    QTest::newRow("full-width postal code converted") << u"〒１００－０００１"_qs << u"100-0001"_qs;
    // ０９０ stays full width while ０１２０ on the next row is converted, though both lines begin with
    // digits; any change to the conversion rule must keep both rows.
    QTest::newRow("phone 090 stays full width") << u"電話番号：０９０－１２３４－５６７８"_qs
                                                << u"０９０－１２３４－５６７８"_qs;
    QTest::newRow("free dial 0120 converted") << u"０１２０－１２３－４５６"_qs << u"0120-123-456"_qs;
    QTest::newRow("postal mark and full-width blank") << u"〒　100-0001"_qs << u"100-0001"_qs;
    QTest::newRow("full-width blanks around") << u"　山田　太郎　"_qs << u"山田　太郎"_qs;
    // Labels are found anywhere in the text, not only as whole words, so Hotel loses tel and 様似
    // loses 様.
    QTest::newRow("tel inside a word") << u"Hotel Tokyo"_qs << u"Ho Tokyo"_qs;
    QTest::newRow("honorific inside a place name") << u"様似郡様似町"_qs << u"似郡似町"_qs;
    QTest::newRow("address label") << u"ご住所：東京都千代田区千代田1-1"_qs << u"東京都千代田区千代田1-1"_qs;
    // A line that is only a label becomes empty.
    QTest::newRow("label only") << u"お届け先"_qs << QString();
    QTest::newRow("three leading digits convert the whole line") << u"123 Ｍａｉｎ　Ｓｔ"_qs << u"123 Main St"_qs;
    QTest::newRow("two leading digits keep the line") << u"12 Ｍａｉｎ"_qs << u"12 Ｍａｉｎ"_qs;
    // Removing 電話 once leaves a new 電話, which is not searched for again.
    QTest::newRow("one pass per word, no search after removal") << u"電電話話"_qs << u"電話"_qs;
    // The blank left where a middle label was removed is trimmed from the left as well.
    QTest::newRow("left trim after a word in the middle") << u"お届け先 TEL 03-1234-5678"_qs << u"03-1234-5678"_qs;
    QTest::newRow("numbered address label") << u"おところ１：東京都"_qs << u"東京都"_qs;
    QTest::newRow("blank line") << u" \t "_qs << QString();
}

void TestTransferSteps::stripLabels()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QCOMPARE(mivo::stripLabels(before), after);
}

void TestTransferSteps::labelStrippingKeepsSevenLines_data()
{
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QStringList>("lines");
    // The result always has seven lines: short memos are padded with empty lines and the honorific
    // alone becomes empty.
    QTest::newRow("two lines padded") << QStringList{u"様"_qs, u"a"_qs}
                                      << QStringList{{}, u"a"_qs, {}, {}, {}, {}, {}};
    // Lines past the seventh are dropped.
    QTest::newRow("nine lines cut to seven")
        << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs, u"h"_qs, u"i"_qs}
        << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs};
    // The seventh line follows the same rule as the others.
    QTest::newRow("seventh line not converted without a number")
        << QStringList{{}, {}, {}, {}, {}, {}, u"ヤマダ　１２"_qs}
        << QStringList{{}, {}, {}, {}, {}, {}, u"ヤマダ　１２"_qs};
}

void TestTransferSteps::labelStrippingKeepsSevenLines()
{
    QFETCH(QStringList, memo);
    QFETCH(QStringList, lines);
    QCOMPARE(stripMemoLabels(memo), lines);
}

void TestTransferSteps::zenToHan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("ASCII forms") << u"ＴＥＬ：０３－１２３４－５６７８"_qs << u"TEL:03-1234-5678"_qs;
    QTest::newRow("symbols and brackets") << u"！＃＄％＆（）＊＋，．／；＜＝＞？＠［＼］＾＿｀｛｜｝～"_qs
                                          << u"!#$%&()*+,./;<=>?@[\\]^_`{|}~"_qs;
    // The full-width blank becomes an ASCII space.
    QTest::newRow("katakana and full-width blank") << u"ヤマダ　タロウ"_qs << u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs;
    QTest::newRow("plain katakana") << u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"_qs
                                    << u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ"_qs;
    QTest::newRow("small katakana") << u"ァィゥェォッャュョ"_qs << u"ｧｨｩｪｫｯｬｭｮ"_qs;
    // Each voiced kana becomes two code units, the base and ﾞ, so the output can be longer than
    // the input; the cut rows depend on this.
    QTest::newRow("voiced katakana split") << u"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ"_qs
                                           << u"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞｳﾞ"_qs;
    QTest::newRow("semi-voiced katakana split") << u"パピプペポ"_qs << u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"_qs;
    QTest::newRow("named punctuation") << u"、。「」・ー゛゜"_qs << u"､｡｢｣･ｰﾞﾟ"_qs;
    // Hiragana, kanji and the hiragana ゔ keep their form.
    QTest::newRow("hiragana and kanji stay") << u"山田太郎やまだゔ"_qs << u"山田太郎やまだゔ"_qs;
    QTest::newRow("half-width stays") << u"ｶﾞ abc 123"_qs << u"ｶﾞ abc 123"_qs;
    // Kana with no half-width form stay full width.
    QTest::newRow("kana without a half-width form stay") << u"ヮヰヱヵヶ"_qs << u"ヮヰヱヵヶ"_qs;
    QTest::newRow("full-width currency") << u"￥１００"_qs << u"¥100"_qs;
    QTest::newRow("quotes a Japanese input method types") << u"‘ａ’“ｂ”"_qs << u"'a'\"b\""_qs;
    // U+2010 and U+2212 are no ASCII forms and stay.
    QTest::newRow("other dashes stay") << u"‐−"_qs << u"‐−"_qs;
    // A whole surrogate pair and a lone low surrogate both pass through unchanged.
    QTest::newRow("emoji and lone surrogate stay") << u"😀"_qs + QChar(0xDC00) << u"😀"_qs + QChar(0xDC00);
    QTest::newRow("empty") << QString() << QString();
}

void TestTransferSteps::zenToHan()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(ZenToHan(text), result);
}

void TestTransferSteps::zenToHanAsciiBlock()
{
    // The whole full-width ASCII block maps by subtracting 0xFEE0, for example 0xFF21 Ａ to 0x41 A.
    for (char16_t c = 0xFF01; c <= 0xFF5E; ++c)
        QCOMPARE(ZenToHan(QString(QChar(c))), QString(QChar(char16_t(c - 0xFEE0))));
}

void TestTransferSteps::zenToHanIsIdempotent()
{
    // Every code unit, in pieces of 200 so that the cut plays no part.
    for (int start = 0; start < 0x10000; start += 200) {
        QString text;
        // The last piece runs from 65400 to 65535, 136 code units; lone surrogates are included as
        // single characters.
        for (int c = start; c < qMin(start + 200, 0x10000); ++c)
            text += QChar(char16_t(c));
        const QString once = ZenToHan(text);
        // A second pass must change nothing, so no output character such as ｶ or ﾞ is itself
        // converted again.
        QCOMPARE(ZenToHan(once), once);
    }
}

void TestTransferSteps::zenToHanKeepsCompatibleMeaning()
{
    // Each katakana and ASCII form that changes must come back under compatibility composition,
    // so no character is mapped to a neighbour's form. The spacing voicing marks are left out:
    // they decompose to a blank and the combining mark.
    for (char16_t c = 0x3000; c <= 0x30FF; ++c) {
        if (c == 0x309B || c == 0x309C)
            continue;
        const QString one(QChar{c});
        const QString half = ZenToHan(one);
        // Only characters that change are compared; NFKC recomposes ｶﾞ to ガ and maps the
        // half-width form back to the full-width one.
        if (half != one)
            QCOMPARE(half.normalized(QString::NormalizationForm_KC), one.normalized(QString::NormalizationForm_KC));
    }
}

void TestTransferSteps::zenToHanCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // The output is cut at 256 code units: 300 Ａ give 256 A.
    QTest::newRow("300 letters") << QString(300, u'Ａ') << QString(256, u'A');
    QTest::newRow("256 letters stay whole") << QString(256, u'a') << QString(256, u'a');
    // 200 ガ give 400 code units; the cut keeps 256, that is 128 pairs.
    QTest::newRow("voiced kana grow past the cut") << QString(200, u'ガ') << u"ｶﾞ"_qs.repeated(128);
    // One a plus 127 pairs makes 255 units, so the 256th is the ｶ of the next pair and its ﾞ is
    // cut away.
    QTest::newRow("cut lands on a voicing mark") << u"a"_qs + QString(200, u'ガ') << u"a"_qs + u"ｶﾞ"_qs.repeated(127) + u"ｶ"_qs;
    // 255 a plus the two-unit emoji would make 257, so the emoji goes whole rather than leaving a
    // lone high surrogate.
    QTest::newRow("no half emoji at the cut") << QString(255, u'a') + u"😀b"_qs << QString(255, u'a');
    // 254 a plus the emoji make exactly 256, so the emoji stays and only b is cut.
    QTest::newRow("emoji inside the limit") << QString(254, u'a') + u"😀b"_qs << QString(254, u'a') + u"😀"_qs;
}

void TestTransferSteps::zenToHanCut()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(ZenToHan(text), result);
}

void TestTransferSteps::zipTel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ZipTelKind>("kind");
    QTest::newRow("100-0001") << u"100-0001"_qs << ZipTelKind::Zip;
    QTest::newRow("full-width postal code") << u"１００－０００１"_qs << ZipTelKind::Zip;
    // Eight digits count as a postal code even without a hyphen, while seven do not.
    QTest::newRow("eight digits") << u"12345678"_qs << ZipTelKind::Zip;
    QTest::newRow("seven digits") << u"1000001"_qs << ZipTelKind::Undecided;
    QTest::newRow("03 phone") << u"03-1234-5678"_qs << ZipTelKind::Tel;
    QTest::newRow("full-width mobile") << u"０９０－１２３４－５６７８"_qs << ZipTelKind::Tel;
    // A single plus sign is still allowed in a phone number.
    QTest::newRow("one plus sign") << u"+81-3-1234-5678"_qs << ZipTelKind::Tel;
    QTest::newRow("ten digits") << u"0312345678"_qs << ZipTelKind::Undecided;
    // Parentheses leave the line undecided.
    QTest::newRow("two parentheses") << u"(03)1234-5678"_qs << ZipTelKind::Undecided;
    // Letters such as FAX make the line an address, not a phone number.
    QTest::newRow("FAX line") << u"FAX 03-1234-5679"_qs << ZipTelKind::Address;
    QTest::newRow("street") << u"東京都千代田区千代田1-1"_qs << ZipTelKind::Address;
    QTest::newRow("name") << u"山田太郎"_qs << ZipTelKind::Undecided;
    QTest::newRow("empty") << QString() << ZipTelKind::Undecided;
    QTest::newRow("blanks around are not counted") << u" 100-0001\t"_qs << ZipTelKind::Zip;
    // U+2212 is not taken for a hyphen, so the line stays undecided.
    QTest::newRow("minus sign is no hyphen") << u"100−0001"_qs << ZipTelKind::Undecided;
    // An emoji is two code units: two characters that are no digits.
    QTest::newRow("phone with an emoji") << u"03-1234-5678😀"_qs << ZipTelKind::Undecided;
    QTest::newRow("seven digits and an emoji") << u"1000001😀"_qs << ZipTelKind::Undecided;
}

void TestTransferSteps::zipTel()
{
    QFETCH(QString, text);
    QFETCH(ZipTelKind, kind);
    QCOMPARE(classifyZipTel(text), kind);
}

void TestTransferSteps::zipSplit_data()
{
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QStringList>("lines");
    const QString street = u" 東京都千代田区千代田1-1"_qs;
    // The code stays on its line and the rest, leading blank included, moves to the first empty
    // line after it.
    QTest::newRow("code and street split to the first empty line")
        << QStringList{u"100-0001"_qs + street, u"山田太郎"_qs}
        << QStringList{u"100-0001"_qs, u"山田太郎"_qs, street, {}, {}, {}, {}};
    // A rest of only two characters is left in place.
    QTest::newRow("rest of two characters stays")
        << QStringList{u"100-0001東京"_qs} << QStringList{u"100-0001東京"_qs, {}, {}, {}, {}, {}, {}};
    QTest::newRow("seven digits are no postal code")
        << QStringList{u"1000001東京都千代田区"_qs}
        << QStringList{u"1000001東京都千代田区"_qs, {}, {}, {}, {}, {}, {}};
    // The seventh line has no line after it, so only the code stays and the street is dropped.
    QTest::newRow("on the seventh line the address is lost")
        << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"100-0001"_qs + street}
        << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"100-0001"_qs};
    // With no empty line after the code, the street is dropped.
    QTest::newRow("no empty line after it")
        << QStringList{u"a"_qs, u"100-0001"_qs + street, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs}
        << QStringList{u"a"_qs, u"100-0001"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs};
    // An empty line above the code is not used; the street goes to the next empty line below it.
    QTest::newRow("empty line before it is not used")
        << QStringList{{}, u"100-0001"_qs + street}
        << QStringList{{}, u"100-0001"_qs, street, {}, {}, {}, {}};
    // With 8 code characters, the cut after the 88th character keeps 80 of the 100 x.
    QTest::newRow("rest ends after the 88th character")
        << QStringList{u"100-0001"_qs + QString(100, u'x')}
        << QStringList{u"100-0001"_qs, QString(80, u'x'), {}, {}, {}, {}, {}};
    // 8 plus 79 plus the two-unit emoji would make 89, so the emoji goes whole and 79 x remain.
    QTest::newRow("a cut never leaves half an emoji")
        << QStringList{u"100-0001"_qs + QString(79, u'x') + u"😀"_qs}
        << QStringList{u"100-0001"_qs, QString(79, u'x'), {}, {}, {}, {}, {}};
    // A line of only blanks is overwritten as if it were empty.
    QTest::newRow("blank-only line counts as empty")
        << QStringList{u"100-0001"_qs + street, u" \t "_qs}
        << QStringList{u"100-0001"_qs, street, {}, {}, {}, {}, {}};
}

void TestTransferSteps::zipSplit()
{
    QFETCH(QStringList, memo);
    QFETCH(QStringList, lines);
    QCOMPARE(splitPostalCode(memo), lines);
}

void TestTransferSteps::addressDecision_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("prefecture");
    QTest::addColumn<qsizetype>("score");
    // isPrefecture is true only for an exact name; the trailing blank below makes it false.
    QTest::newRow("東京都") << u"東京都"_qs << true << qsizetype(1);
    QTest::newRow("沖縄県") << u"沖縄県"_qs << true << qsizetype(1);
    QTest::newRow("北海道") << u"北海道"_qs << true << qsizetype(1);
    QTest::newRow("東京") << u"東京"_qs << false << qsizetype(0);
    QTest::newRow("京都") << u"京都"_qs << false << qsizetype(1);
    QTest::newRow("prefecture with a blank after it") << u"東京都 "_qs << false << qsizetype(1);
    QTest::newRow("東京都千代田区") << u"東京都千代田区"_qs << false << qsizetype(2);
    QTest::newRow("street") << u"東京都千代田区千代田1-1"_qs << false << qsizetype(5);
    QTest::newRow("北海道札幌市") << u"北海道札幌市"_qs << false << qsizetype(2);
    QTest::newRow("山田 太郎") << u"山田 太郎"_qs << false << qsizetype(0);
    // The score counts address words even inside a name, so 町田 scores 1.
    QTest::newRow("町田 花子") << u"町田 花子"_qs << false << qsizetype(1);
    QTest::newRow("市川市役所 総務課") << u"市川市役所 総務課"_qs << false << qsizetype(2);
    // Matching is case-sensitive: the same name in lower case scores 0.
    QTest::newRow("FUJITA TARO") << u"FUJITA TARO"_qs << false << qsizetype(1);
    QTest::newRow("fujita taro") << u"fujita taro"_qs << false << qsizetype(0);
    QTest::newRow("3F") << u"3F"_qs << false << qsizetype(2);
    QTest::newRow("〇〇中学校") << u"〇〇中学校"_qs << false << qsizetype(2);
    QTest::newRow("〇〇中学校 体育館") << u"〇〇中学校 体育館"_qs << false << qsizetype(2);
    // Building words count in both widths, one each, for a score of 4.
    QTest::newRow("building words in both widths") << u"ビルﾋﾞﾙコーポｺｰﾎﾟ"_qs << false << qsizetype(4);
    QTest::newRow("post office words") << u"郵便局局留局止"_qs << false << qsizetype(3);
}

void TestTransferSteps::addressDecision()
{
    QFETCH(QString, text);
    QFETCH(bool, prefecture);
    QFETCH(qsizetype, score);
    QCOMPARE(isPrefecture(text), prefecture);
    QCOMPARE(addressScore(text), score);
}

QTEST_GUILESS_MAIN(TestTransferSteps)
#include "test_transfer_steps.moc"
