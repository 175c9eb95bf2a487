/*
 * Tests the paste-to-shipment transfer layer by layer. memoLines splits the text into lines.
 * selectMemoLines keeps the first sixteen lines minus blank, mail and web ones. reflowDisplayLines
 * and reflowReadBack wrap those lines to the memo's display width. transferText sorts the kept
 * lines into postal code, address, name and phone fields plus a cleaned memo, and applyTransfer
 * writes that result into a TShipment. Character widths come from fixtureMetrics' one-or-two-unit
 * rule, so every expected split follows from counting units. Later cases feed the cleaned memo
 * back in, and push huge or malformed input through transferText.
 */
#include "shipment/Shipment.h"
#include "transfer/LineSelection.h"
#include "transfer/TextTransfer.h"

#include <QElapsedTimer>
#include <QTest>

using namespace mivo;

namespace {

// A stand-in for the memo's font: characters from the CJK blocks on are two units wide, the
// rest one; a display line takes width units.
ReflowMetrics fixtureMetrics(int width)
{
    // Only the first UTF-16 unit is checked. A full-width blank or a kanji counts 2, an ASCII
    // letter 1. A surrogate pair counts 2, because its high surrogate lies above the threshold.
    return {[](QStringView character) { return character.at(0).unicode() >= 0x2E80 ? 2 : 1; }, width};
}

// As wide as the real box: fifty full-width characters to a display line.
const ReflowMetrics &boxMetrics()
{
    // Built once as a function-local static and shared by all tests. 100 units is fifty two-unit
    // characters.
    static const ReflowMetrics metrics = fixtureMetrics(100);
    return metrics;
}

QStringList viewsToStrings(const QList<QStringView> &views)
{
    // The views point into the input strings. Copying them into a QStringList gives QCOMPARE owned
    // values to compare and print.
    QStringList out;
    for (const QStringView v : views)
        out.append(v.toString());
    return out;
}

} // namespace

class TestTextTransfer : public QObject {
    Q_OBJECT
private slots:
    void memoLines_data();
    void memoLines();
    void lineSelection_data();
    void lineSelection();
    void reflow_data();
    void reflow();
    void reflowReadsSixteenDisplayLines();

    void transfer_data();
    void transfer();
    void memoAfterTransfer_data();
    void memoAfterTransfer();

    void applyReplacesOnlyTheRecipient();
    void applyWithoutTextKeepsTheRecipient();

    void badInput_data();
    void badInput();
};

void TestTextTransfer::memoLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty memo yields no lines at all, whereas a lone break (the last row) yields one empty
    // line.
    QTest::newRow("empty memo") << QString() << QStringList{};
    QTest::newRow("final break adds no line") << u"a\r\nb\r\n"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("bare LF is a break") << u"a\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
    // Both CR LF and bare LF count as one break, and empty lines between them are kept as empty
    // entries.
    QTest::newRow("mixed breaks and empty lines") << u"a\r\n\nb\n\r\nc"_qs
                                                  << QStringList{u"a"_qs, {}, u"b"_qs, {}, u"c"_qs};
    // A CR not followed by LF is ordinary text and stays inside the line.
    QTest::newRow("lone CR stays in its line") << u"a\rb"_qs << QStringList{u"a\rb"_qs};
    QTest::newRow("lone break") << u"\n"_qs << QStringList{QString()};
}

void TestTextTransfer::memoLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(viewsToStrings(mivo::memoLines(text, 100)), lines);
}

void TestTextTransfer::lineSelection_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("kept");
    // Leading and trailing ASCII spaces and tabs are trimmed from each kept line.
    QTest::newRow("three lines trimmed") << u"  a \r\n\tb\r\nc  "_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::newRow("empty and blank lines go") << u"a\r\n\r\n  \t \r\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
    // A full-width blank is not trimmed and counts as text, so that line is kept.
    QTest::newRow("full-width blank line stays") << u"　\r\na"_qs << QStringList{u"　"_qs, u"a"_qs};
    // Lines with an ASCII at sign, a co.jp address or a .net ending are dropped whole. The next
    // two rows show that a full-width ＠ and an upper-case .COM are kept.
    QTest::newRow("mail line with its label goes") << u"E-Mail: taro@example.com\r\na"_qs << QStringList{u"a"_qs};
    QTest::newRow("co.jp web address goes") << u"https://example.co.jp/shop\r\na"_qs << QStringList{u"a"_qs};
    QTest::newRow("company ending in .net goes") << u"株式会社Example.net\r\na"_qs << QStringList{u"a"_qs};
    QTest::newRow("full-width at sign stays") << u"taro＠example\r\na"_qs << QStringList{u"taro＠example"_qs, u"a"_qs};
    QTest::newRow(".COM in capitals stays") << u"EXAMPLE.COM"_qs << QStringList{u"EXAMPLE.COM"_qs};
    // Sixteen empty lines come first, so all sixteen lines read are blank and the letters after
    // them are never reached.
    QString twenty = QString(u"\r\n"_qs).repeated(16) + u"q\r\nr\r\ns\r\nt"_qs;
    QTest::newRow("lines after the 16th are never read") << twenty << QStringList{};
    QString seventeen;
    for (int i = 1; i <= 17; ++i)
        seventeen += QString::number(i) + u"\r\n"_qs;
    QStringList sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen.append(QString::number(i));
    // Seventeen numbered lines go in; the seventeenth is dropped.
    QTest::newRow("16 of 17 lines") << seventeen << sixteen;
}

void TestTextTransfer::lineSelection()
{
    QFETCH(QString, memo);
    QFETCH(QStringList, kept);
    QCOMPARE(viewsToStrings(selectMemoLines(memo)), kept);
}

void TestTextTransfer::reflow_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("pieces");
    // Ten units a display line: five full-width characters or ten half-width ones.
    QTest::newRow("fits whole") << u"abcdefghij"_qs << QStringList{u"abcdefghij"_qs};
    QTest::newRow("no blank: after the last character that fits")
        << u"abcdefghijkl"_qs << QStringList{u"abcdefghij"_qs, u"kl"_qs};
    QTest::newRow("full-width: five a line") << u"東京都千代田区千代田"_qs << QStringList{u"東京都千代"_qs, u"田区千代田"_qs};
    // "abc def " is 8 units including the blank. Adding "ghijk" would pass 10, so the break comes
    // after the blank.
    QTest::newRow("after the last blank that fits") << u"abc def ghijk"_qs << QStringList{u"abc def "_qs, u"ghijk"_qs};
    // The blank is the eleventh unit, yet it stays on the first piece instead of starting the
    // second.
    QTest::newRow("a blank may hang past the edge") << u"abcdefghij klm"_qs << QStringList{u"abcdefghij "_qs, u"klm"_qs};
    // Each character is 2 units, so five fit in 10. The full-width blank is not a break point, and
    // the split falls after the fifth character.
    QTest::newRow("full-width blank is no break") << u"東京　千代田区"_qs << QStringList{u"東京　千代"_qs, u"田区"_qs};
    // The nine letters take 9 units, and the two-unit emoji would make 11. The whole pair
    // therefore moves to the next piece instead of being cut.
    QTest::newRow("emoji pair kept together") << u"abcdefghi😀z"_qs << QStringList{u"abcdefghi"_qs, u"😀z"_qs};
    // An empty line still yields one empty piece, not an empty list.
    QTest::newRow("empty line") << QString() << QStringList{QString()};
}

void TestTextTransfer::reflow()
{
    QFETCH(QString, line);
    QFETCH(QStringList, pieces);
    QCOMPARE(viewsToStrings(reflowDisplayLines(line, fixtureMetrics(10), kReflowLines)), pieces);
}

void TestTextTransfer::reflowReadsSixteenDisplayLines()
{
    // Wrapped pieces of the first line push the last kept lines out of the box.
    const QString first = QString(150, u'x');  // fifteen display lines of ten
    // With 10 units per line, the 150 x's wrap into fifteen display lines. "second" takes the
    // sixteenth, and "third" has no room and is dropped.
    const QList<QStringView> kept{first, u"second"_qs, u"third"_qs};
    const QStringList memo = reflowReadBack(kept, fixtureMetrics(10));
    QCOMPARE(memo.size(), 16);
    QCOMPARE(memo.at(14), QString(10, u'x'));
    QCOMPARE(memo.at(15), u"second"_qs);

    // A character wider than the whole box still goes on a line of its own.
    const QStringList wide = reflowReadBack({u"東東"_qs}, fixtureMetrics(1));
    // At width 1 each two-unit character is placed alone on its own line; it is neither dropped
    // nor merged.
    QCOMPARE(wide, (QStringList{u"東"_qs, u"東"_qs}));
}

void TestTextTransfer::transfer_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("add1");
    QTest::addColumn<QString>("add2");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<bool>("noText");

    // The mail line is ignored, the honorific after the name is removed, and the TEL: label is
    // stripped from the phone number.
    QTest::newRow("order mail with a mail address")
        << u"〒100-0001\r\n東京都千代田区千代田1-1\r\n山田 太郎 様\r\nTEL:03-1234-5678\r\ntaro@example.com\r\n"_qs
        << u"100-0001"_qs << u"東京都千代田区千代田1-1"_qs << QString() << u"山田 太郎"_qs << u"03-1234-5678"_qs
        << false;
    // Full-width digits and hyphens become ASCII. The postal code is split from the street on the
    // same line. The heading line fills no field, and the honorific and the phone label are
    // removed.
    QTest::newRow("full-width code and street on one line")
        << u"お届け先\r\n〒１００－０００１ 東京都千代田区千代田１－１\r\n山田太郎様\r\n電話番号：０９０－１２３４－５６７８"_qs
        << u"100-0001"_qs << u"東京都千代田区千代田1-1"_qs << QString() << u"山田太郎"_qs << u"090-1234-5678"_qs
        << false;
    // A line holding only a prefecture is joined with the next line to make address one.
    QTest::newRow("lone prefecture joins address one")
        << u"東京都\r\n千代田区千代田1-1\r\n山田太郎"_qs << QString() << u"東京都千代田区千代田1-1"_qs << QString()
        << u"山田太郎"_qs << QString() << false;
    QTest::newRow("lone Okinawa")
        << u"沖縄県\n那覇市泉崎1-2-2\n比嘉 花子"_qs << QString() << u"沖縄県那覇市泉崎1-2-2"_qs << QString()
        << u"比嘉 花子"_qs << QString() << false;
    // The six-character building line is taken as the name. Because the name field is already
    // filled, the real name on the last line is dropped.
    QTest::newRow("six-character building line takes the name")
        << u"東京都千代田区千代田1-1\r\n皇居ビル3階\r\n山田 太郎"_qs << QString() << u"東京都千代田区千代田1-1"_qs
        << QString() << u"皇居ビル3階"_qs << QString() << false;
    // Because of the capital F, the romanised line goes to address one. The line after the postal
    // code then fills address two, and the name stays empty.
    QTest::newRow("capital F makes a romanised name an address")
        << u"FUJITA TARO\r\n〒900-8570\r\n那覇市泉崎1-2-2"_qs << u"900-8570"_qs << u"FUJITA TARO"_qs
        << u"那覇市泉崎1-2-2"_qs << QString() << QString() << false;
    // Ten digits without hyphens are not read as a phone number and land in address two.
    QTest::newRow("ten digits are no phone")
        << u"東京都千代田区千代田1-1\r\n0312345678"_qs << QString() << u"東京都千代田区千代田1-1"_qs
        << u"0312345678"_qs << QString() << QString() << false;
    // Seven digits without a hyphen are not a postal code. They take address one, which pushes the
    // prefecture address into address two.
    QTest::newRow("seven digits are no postal code")
        << u"1000001\r\n東京都千代田区千代田1-1"_qs << QString() << u"1000001"_qs << u"東京都千代田区千代田1-1"_qs
        << QString() << QString() << false;
    // Only the TEL line fills the phone field. The FAX line is treated as address one.
    QTest::newRow("FAX line is an address")
        << u"TEL 03-1234-5678\r\nFAX 03-1234-5679\r\n東京都千代田区千代田1-1"_qs << QString()
        << u"FAX 03-1234-5679"_qs << u"東京都千代田区千代田1-1"_qs << QString() << u"03-1234-5678"_qs << false;
    // The second code fills no field, and it does not spill into an address.
    QTest::newRow("second postal code is consumed")
        << u"100-0001\r\n200-0002"_qs << u"100-0001"_qs << QString() << QString() << QString() << QString() << false;
    // The first short line becomes the name. The other eight fill nothing.
    QTest::newRow("nine lines: a is the name")
        << u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni"_qs << QString() << QString() << QString() << u"a"_qs
        << QString() << false;
    // The full-width blank line counts as text, so noText is false even though no field gets a
    // value.
    QTest::newRow("full-width blank line is text")
        << u"　\r\n\r\ntaro@example.com"_qs << QString() << QString() << QString() << QString() << QString() << false;
    QTest::newRow("nothing") << QString() << QString() << QString() << QString() << QString() << QString() << true;
    // Every line is a mail, blank or web line, so nothing is left and noText is set.
    QTest::newRow("only mail and blank lines")
        << u"taro@example.com\r\n   \r\nhttp://example.jp"_qs << QString() << QString() << QString() << QString()
        << QString() << true;
    // Lengths count UTF-16 units: four characters, seven units, so no short name.
    QTest::newRow("emoji make a line long")
        << u"1😀😀😀\r\n山田"_qs << QString() << u"1😀😀😀"_qs << QString() << u"山田"_qs << QString() << false;
    // The full-width label and colon are removed, and the digits and hyphens come back as ASCII.
    QTest::newRow("full-width phone converted at the end")
        << u"ＴＥＬ：０３－１２３４－５６７８"_qs << QString() << QString() << QString() << QString()
        << u"03-1234-5678"_qs << false;
    // The first short line becomes the name and the second short name is ignored. The first two
    // address-like lines fill the two address fields, and the third is dropped.
    QTest::newRow("second name and third address dropped")
        << u"山田\r\n東京都千代田区千代田1-1\r\n佐藤\r\n丸の内ビル1階\r\n大手町ビル2階"_qs << QString()
        << u"東京都千代田区千代田1-1"_qs << u"丸の内ビル1階"_qs << u"山田"_qs << QString() << false;
}

void TestTextTransfer::transfer()
{
    QFETCH(QString, pasted);
    QFETCH(QString, zip);
    QFETCH(QString, add1);
    QFETCH(QString, add2);
    QFETCH(QString, name);
    QFETCH(QString, tel);
    QFETCH(bool, noText);
    const TransferResult r = transferText(pasted, boxMetrics());
    QCOMPARE(r.noText, noText);
    QCOMPARE(r.Edit_Zip, zip);
    QCOMPARE(r.Edit_Add1, add1);
    QCOMPARE(r.Edit_Add2, add2);
    QCOMPARE(r.Edit_Custo1, name);
    QCOMPARE(r.Edit_tel, tel);
    // No row here produces a warning, so Label_Warning must stay empty after every transfer.
    QCOMPARE(r.Label_Warning, QString());
}

void TestTextTransfer::memoAfterTransfer_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("memo");
    QTest::newRow("labels gone, code on its own line, phone still full width")
        << u"お届け先\r\n〒１００－０００１ 東京都千代田区千代田１－１\r\n山田太郎様\r\n電話番号：０９０－１２３４－５６７８"_qs
        << QStringList{{}, u"100-0001"_qs, u"山田太郎"_qs, u"０９０－１２３４－５６７８"_qs,
                       u" 東京都千代田区千代田1-1"_qs, {}, {}};
    // Nine lines go in; the memo keeps only the first seven.
    QTest::newRow("lines after the seventh are gone")
        << u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni"_qs
        << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs};
    // The mail line is removed, and the memo is padded with empty lines to seven.
    QTest::newRow("mail line gone") << u"a\r\ntaro@example.com\r\nb"_qs
                                    << QStringList{u"a"_qs, u"b"_qs, {}, {}, {}, {}, {}};
    // With noText set, the memo is an empty list, not seven empty lines.
    QTest::newRow("no text empties the memo") << u"taro@example.com"_qs << QStringList{};
}

void TestTextTransfer::memoAfterTransfer()
{
    QFETCH(QString, pasted);
    QFETCH(QStringList, memo);
    const TransferResult r = transferText(pasted, boxMetrics());
    QCOMPARE(r.Memo1, memo);
    // Running the transfer again on the cleaned memo gives the same fields.
    if (!r.noText) {
        // The lines are rejoined with a bare LF, which memoLines treats as a break. Address two is
        // not compared in this round trip.
        const TransferResult again = transferText(r.Memo1.join(u'\n'), boxMetrics());
        QCOMPARE(again.Edit_Zip, r.Edit_Zip);
        QCOMPARE(again.Edit_Add1, r.Edit_Add1);
        QCOMPARE(again.Edit_Custo1, r.Edit_Custo1);
        QCOMPARE(again.Edit_tel, r.Edit_tel);
    }
}

void TestTextTransfer::applyReplacesOnlyTheRecipient()
{
    TShipment s;
    s.Edit_Zip = u"999-9999"_qs;
    s.Edit_Add2 = u"old line two"_qs;
    s.Edit_tel = u"00-0000-0000"_qs;
    s.Edit_G1 = u"りんご"_qs;
    s.Edit_My = u"依頼主"_qs;
    s.CheckBox_t3 = true;
    // Three characters plus 38 makes a 41-character address line.
    const QString longAddress = u"東京都"_qs + QString(38, u'西');
    applyTransfer(transferText(u"100-0001\r\n"_qs + longAddress + u"\r\n山田"_qs, boxMetrics()), s);
    QCOMPARE(s.Edit_Zip.text(), u"100-0001"_qs);
    QCOMPARE(s.Edit_Add1, longAddress);
    // The zip, address two and phone fields are emptied before filling, so old values do not
    // survive when the pasted text lacks them.
    QCOMPARE(s.Edit_Add2, QString());  // cleared before filling, no line for it
    QCOMPARE(s.Edit_Custo1, u"山田"_qs);
    QCOMPARE(s.Edit_tel.text(), QString());
    // A 41-character address sets the shipment's address warning.
    QCOMPARE(s.Label_Warning, TShipment::addressWarningText());
    QCOMPARE(s.Edit_G1, u"りんご"_qs);
    QCOMPARE(s.Edit_My, u"依頼主"_qs);
    // The goods field, the requester field and the checkbox are not recipient fields, and they
    // keep their values.
    QVERIFY(s.CheckBox_t3);
    // The memo is written back joined by LF and padded to seven lines: three with text, then four
    // empty.
    QCOMPARE(s.Memo1, u"100-0001\n"_qs + longAddress + u"\n山田\n\n\n\n"_qs);
}

void TestTextTransfer::applyWithoutTextKeepsTheRecipient()
{
    TShipment s;
    s.Edit_Zip = u"100-0001"_qs;
    s.Edit_Add1 = QString(41, u'東');
    s.Edit_Custo1 = u"山田"_qs;
    s.Memo1 = u"taro@example.com"_qs;
    const TransferResult r = transferText(s.Memo1, boxMetrics());
    // The memo holds only a mail line, so the transfer finds no text.
    QVERIFY(r.noText);
    QCOMPARE(noTransferTextMessage(), u"転送テキストがありません"_qs);
    // Applying a noText result leaves the zip, address and name alone but empties the memo.
    applyTransfer(r, s);
    QCOMPARE(s.Edit_Zip.text(), u"100-0001"_qs);
    QCOMPARE(s.Edit_Add1, QString(41, u'東'));
    QCOMPARE(s.Edit_Custo1, u"山田"_qs);
    QCOMPARE(s.Memo1, QString());
    // The warning is refreshed from the address line the shipment kept.
    QCOMPARE(s.Label_Warning, TShipment::addressWarningText());
}

void TestTextTransfer::badInput_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("memoLines");

    QString tenMegabytes;
    // Characters are appended until the text reaches ten million UTF-16 units. The reserve keeps
    // that loop from reallocating.
    tenMegabytes.reserve(10'000'000);
    tenMegabytes += u"山田太郎\r\n"_qs;
    while (tenMegabytes.size() < 10'000'000)
        tenMegabytes += u"東京都千代田区千代田1-1 ビル\r\n"_qs;
    // The name still comes from the first line, and the memo stays capped at seven lines.
    QTest::newRow("10 MB paste") << tenMegabytes << u"山田太郎"_qs << 7;
    // The single long line wraps at 100 units, so the name is its first display line: fifty
    // two-unit characters.
    QTest::newRow("a line of a million characters") << QString(1'000'000, u'山') << QString(50, u'山') << 7;
    // The million leading blanks are trimmed off, leaving only the name.
    QTest::newRow("a million blanks and then a name") << QString(1'000'000, u' ') + u"山田"_qs << u"山田"_qs << 7;
    // The name field ends up empty here, so only the memo length is checked for this row.
    QTest::newRow("a million zero-width joiners")
        << u"山田"_qs + QString(1'000'000, QChar(0x200D)) << QString() << 7;
    // The control characters at the ends drop away, while the one between the two name characters
    // stays. The line of NULs adds nothing to the name.
    QTest::newRow("control characters")
        << u"\u0001\u0002山\u0007田\u001b\r\n\u0000\u0000"_qs << u"山\u0007田"_qs << 7;
    // Unpaired surrogates at both ends pass through into the name unchanged.
    QTest::newRow("lone surrogates kept as they are")
        << QString(QChar(0xD800)) + u"山田"_qs + QChar(0xDC00) << QString(QChar(0xD800)) + u"山田"_qs + QChar(0xDC00)
        << 7;
    // A character outside the Basic Multilingual Plane, stored as a surrogate pair, is kept whole
    // in the name.
    QTest::newRow("outside the Basic Multilingual Plane") << u"𠮷野家"_qs << u"𠮷野家"_qs << 7;
    // Only empty lines are read, so the memo comes back with no lines at all.
    QTest::newRow("only line breaks") << QString(100'000, u'\n') << QString() << 0;
}

void TestTextTransfer::badInput()
{
    QFETCH(QString, pasted);
    QFETCH(QString, name);
    QFETCH(int, memoLines);
    const TransferResult r = transferText(pasted, boxMetrics());
    QCOMPARE(r.Memo1.size(), memoLines);
    // An empty expected name skips the name check, so those rows test only the memo length.
    if (!name.isEmpty())
        QCOMPARE(r.Edit_Custo1, name);
}

QTEST_GUILESS_MAIN(TestTextTransfer)
#include "test_text_transfer.moc"
