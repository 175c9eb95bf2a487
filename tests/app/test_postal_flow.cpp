/*
 * Checks the postal-code flow against a small fixture table. Each test builds a shipment whose
 * start directory holds that table, or no table, then drives PostalFlow or a whole MainSession and
 * checks the fields, the guidance texts and the message boxes that follow. Most slots are
 * data-driven: a _data method declares columns and rows, and the body reads them back with QFETCH
 * or compares against them with QTEST. Message boxes are scripted per scope with BoxScript, either
 * as the exact boxes expected or as none. Sessions print into a RecordingPrinter, so whether a
 * label was printed can be read from its log.
 */
#include "session/MainSession.h"
#include "session/PostalFlow.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "postal/PostalCode.h"
#include "shipment/ZenToHan.h"
#include "transfer/TextTransfer.h"
#include "tests/support/RecordingPrinter.h"
#include "shipment/Shipment.h"

#include "tests/support/BoxScript.h"
#include "tests/postal/PostalFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace mivo;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;
using Block = PostalFlow::Block;

// Block and Answer are used as QTest data columns, and addColumn and QFETCH need the types
// registered as metatypes.
Q_DECLARE_METATYPE(mivo::PostalFlow::Block)
Q_DECLARE_METATYPE(mivo::MessageBox::Answer)

namespace {

// A marker line put into every address field that a row does not expect to change; later checks
// compare against it to tell "filled" from "left alone".
const QString kBefore = QStringLiteral("前の住所");

// A shipment whose start directory holds the fixture table (or nothing).
struct Fixture {
    // Declared first, so it is destroyed last: the directory and its table outlive the flow and
    // the shipment that point into it.
    QTemporaryDir dir;
    // The flow below is built from this member, so it must be declared before the flow for the
    // flow to see a constructed shipment.
    TShipment shipment;
    PostalFlow flow{shipment};
    explicit Fixture(bool table = true)
    {
        // The flow looks for its table in the shipment's start directory, so pointing it at the
        // temporary directory isolates each test from any other table.
        shipment.Label_CurrentDir = dir.path();
        // With table false the directory stays empty, for the no-data cases; a failed write stops
        // the whole run instead of letting rows fail with misleading guidance.
        if (table && !testing::writePostalFixture(dir.path()))
            qFatal("cannot write the table");
    }
};

} // namespace

// Qt Test class: each private slot is one test, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestPostalFlow : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, so every test below uses the scripted message boxes.
    void initTestCase() { testing::failTestOnBoxScript(); }
    void addressSearch_data();
    void addressSearch();
    void officeName_data();
    void officeName();
    void searchWithoutData();
    void tableChangedOnDisk();
    void tablePassedOver_data();
    void tablePassedOver();
    void blockOfField_data();
    void blockOfField();
    void checkBeforePrint_data();
    void checkBeforePrint();
    void checkWithoutData();
    void printFlow_data();
    void printFlow();
    void transferCheck_data();
    void transferCheck();
    void pastedMail_data();
    void pastedMail();
    // Reuses pastedMail's rows; the body reads only their memo column.
    void plainTransferTakesNoBlock_data() { pastedMail_data(); }
    void plainTransferTakesNoBlock();
};

void TestPostalFlow::addressSearch_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("before");  // the address line before the search
    // -1 stands for the user leaving with Esc. With -2 the lambda is never meant to run, so the
    // recorded list stays empty and matches the row's empty "offered".
    QTest::addColumn<int>("choice");      // the chooser's answer; -2: it must not be asked
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("line");    // the address line after the search
    QTest::addColumn<QString>("guidance");
    const QString filled = PostalFlow::filledGuidance();
    const QString kept = PostalFlow::keptGuidance();
    const QString notCode = PostalFlow::notACodeGuidance();
    const QStringList none;
    // A single-entry code into an empty line: the found address is written and the code needs no
    // chooser.
    QTest::newRow("one entry") << Block::Recipient << "100-0001" << "" << -2 << none << "東京都千代田区千代田" << filled;
    // Full-width digits and a full-width blank as the previous line still give the address, so the
    // input is normalised before lookup.
    QTest::newRow("sender block, full-width code") << Block::Sender << "１０００００１" << "　" << -2 << none
                                                   << "東京都千代田区千代田" << filled;
    QTest::newRow("rest of the city") << Block::Recipient << "0600000" << "" << -2 << none << "北海道札幌市中央区"
                                      << filled;
    // The line already starts with the found address and carries more after it, so it is left as
    // typed and the guidance says kept.
    QTest::newRow("rest of the city, its town typed after it")
        << Block::Recipient << "0600000" << "北海道札幌市中央区北一条西６丁目" << -2 << none
        << "北海道札幌市中央区北一条西６丁目" << kept;
    QTest::newRow("the note left out") << Block::Recipient << "060-0042" << "" << -2 << none
                                       << "北海道札幌市中央区大通西" << filled;

    // What follows the address stays: the block number, the building.
    const QString hakata = QStringLiteral("福岡県福岡市博多区博多駅前");
    // From here on, only the leading prefecture, city and town of the typed line are replaced; the
    // block number or building after them is appended to the found address.
    QTest::newRow("block number kept") << Block::Recipient << "812-0011" << hakata + "2-1-1" << -2 << none
                                       << hakata + "2-1-1" << kept;
    QTest::newRow("typed in full width with blanks, the building kept")
        << Block::Recipient << "8120011" << "福岡県　福岡市博多区　博多駅前２－１－１　博多ビル３Ｆ" << -2 << none
        << hakata + "２－１－１　博多ビル３Ｆ" << kept;
    // A different town of the same city is replaced by the table's town, leaving "2-1-1" behind
    // it.
    QTest::newRow("another town of the city") << Block::Recipient << "8120011" << "福岡県福岡市博多区博多駅東2-1-1"
                                              << -2 << none << hakata + "2-1-1" << kept;
    QTest::newRow("another prefecture and city") << Block::Sender << "8120011" << "大阪府大阪市北区梅田2-2" << -2
                                                 << none << hakata + "2-2" << kept;
    QTest::newRow("a city of no prefecture") << Block::Recipient << "8120011" << "横浜市西区みなとみらい2-3-1" << -2
                                             << none << hakata + "2-3-1" << kept;
    QTest::newRow("city and town, no prefecture") << Block::Recipient << "8120011" << "福岡市博多区博多駅前2-1-1" << -2
                                                  << none << hakata + "2-1-1" << kept;
    QTest::newRow("the town alone") << Block::Recipient << "8120011" << "博多駅前2-1-1" << -2 << none
                                    << hakata + "2-1-1" << kept;
    QTest::newRow("the block number alone") << Block::Recipient << "8120011" << " 2-1-1" << -2 << none
                                            << hakata + "2-1-1" << kept;
    // Text with no recognisable address part is kept whole after the found address.
    QTest::newRow("a building alone") << Block::Recipient << "8120011" << "ＪＲ博多シティ" << -2 << none
                                      << hakata + "ＪＲ博多シティ" << kept;
    // A ward written where the table has a town: 千代田区丸の内 gives way to the table's 千代田, and 二丁目7-2
    // stays.
    QTest::newRow("a ward named as the town") << Block::Recipient << "1000001" << "千代田区丸の内二丁目7-2" << -2
                                              << none << "東京都千代田区千代田二丁目7-2" << kept;

    // An office code yields the office's address, and the guidance names the office instead of the
    // usual "filled" text.
    QTest::newRow("office") << Block::Recipient << "1008994" << "" << -2 << none << "東京都千代田区丸の内２丁目７－２"
                            << PostalFlow::officeGuidance("東京中央郵便局");
    QTest::newRow("office, its address typed with a floor")
        << Block::Sender << "1008994" << "東京都千代田区丸の内2丁目7-2 4階" << -2 << none
        << "東京都千代田区丸の内２丁目７－２ 4階" << PostalFlow::officeGuidance("東京中央郵便局");
    // For offices the table's block number wins over the one typed; only the floor after it
    // survives.
    QTest::newRow("office: a block number of the line's gives way to the data's")
        << Block::Recipient << "1008994" << "東京都千代田区丸の内1-1 5階" << -2 << none << "東京都千代田区丸の内２丁目７－２ 5階"
        << PostalFlow::officeGuidance("東京中央郵便局");
    // An office name with full-width blanks is passed to the guidance exactly as the table holds
    // it.
    QTest::newRow("office whose name has blanks") << Block::Recipient << "0608621" << "" << -2 << none
                                                  << "北海道札幌市中央区北一条西６丁目１－２アーバンネット札幌ビル２Ｆ"
                                                  << PostalFlow::officeGuidance("株式会社　日本経済新聞社　札幌支社");

    const QStringList towns = {"北海道富良野市山部西１２線", "北海道富良野市山部西１３線", "北海道富良野市山部西１４線"};
    // The chooser's answer is a zero-based index into the offered lines: 1 picks the second town.
    QTest::newRow("a choice, the second") << Block::Recipient << "0791571" << "" << 1 << towns << towns[1] << filled;
    // The typed line matches the first town (12線), but choosing index 2 replaces it with the third
    // town and keeps the trailing 5.
    QTest::newRow("a choice for a line of another of them")
        << Block::Recipient << "0791571" << "北海道富良野市山部西12線5" << 2 << towns << towns[2] + "5" << kept;
    // Esc leaves the line untouched and gives empty guidance.
    QTest::newRow("a choice left with Esc") << Block::Recipient << "0791571" << kBefore << -1 << towns << kBefore << "";
    // One code spanning two prefectures is offered as a choice like any other multi-entry code.
    QTest::newRow("two prefectures") << Block::Sender << "4980000" << "" << 1 << QStringList{"愛知県弥富市", "三重県桑名郡木曽岬町"}
                                     << "三重県桑名郡木曽岬町" << filled;
    // The guidance shows the unknown code hyphenated ("100-0002"), even though it was typed
    // without the hyphen.
    QTest::newRow("unknown code") << Block::Recipient << "1000002" << kBefore << -2 << none << kBefore
                                  << PostalFlow::unknownGuidance("100-0002");
    // Letters, eight digits, blanks and empty input are all rejected as not a code, with no lookup
    // and no change.
    QTest::newRow("letters") << Block::Recipient << "abc" << kBefore << -2 << none << kBefore << notCode;
    QTest::newRow("eight digits") << Block::Recipient << "10000011" << kBefore << -2 << none << kBefore << notCode;
    QTest::newRow("blanks") << Block::Sender << "   " << kBefore << -2 << none << kBefore << notCode;
    QTest::newRow("nothing") << Block::Recipient << "" << kBefore << -2 << none << kBefore << notCode;
}

void TestPostalFlow::addressSearch()
{
    QFETCH(Block, block);
    QFETCH(QString, code);
    QFETCH(QString, before);
    QFETCH(int, choice);
    QFETCH(QStringList, offered);
    QFETCH(QString, line);
    Fixture f;
    TShipment &s = f.shipment;
    const bool recipient = block == Block::Recipient;
    // The searched block gets the row's previous line, and the other block gets the marker, so the
    // last check can prove it was not touched.
    s.Edit_Add1 = recipient ? before : kBefore;
    s.Edit_MyADD1 = recipient ? kBefore : before;
    if (recipient)
        s.Edit_Zip = code;
    else
        s.Edit_MyZip = code;
    QStringList shown;
    // The chooser records the lines it is shown and answers with the row's choice.
    const PostalFlow::Search search = f.flow.addressSearch(block, [&](const QStringList &lines) {
        shown = lines;
        return choice;
    });
    QCOMPARE(shown, offered);
    QTEST(search.guidance, "guidance");
    // A row counts as filled whenever its expected line differs from the marker. So "kept" rows,
    // whose line equals what was typed, still count as filled.
    const bool filled = line != kBefore;
    QCOMPARE(search.filled, filled);
    QCOMPARE(recipient ? s.Edit_Add1 : s.Edit_MyADD1, line);
    // The code as the slip prints it once an address is found; as typed otherwise.
    const QString codeAfter = recipient ? s.Edit_Zip.text() : s.Edit_MyZip;
    // Once filled, the code is reformatted, for example "1000001" becomes "100-0001". Otherwise
    // the recipient code comes back half-width and the sender code exactly as typed.
    if (filled)
        QCOMPARE(codeAfter, PostalCode::format(*PostalCode::parse(code)));
    else if (recipient)
        QCOMPARE(codeAfter, ZenToHan(code));
    else
        QCOMPARE(codeAfter, code);
    // The other block is never touched.
    QCOMPARE(recipient ? s.Edit_MyADD1 : s.Edit_Add1, kBefore);
}

// The office name goes into the searched block's name field only when that field is empty or
// blank; a typed name is kept.
void TestPostalFlow::officeName_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nameAfter");
    QTest::newRow("recipient without a name") << Block::Recipient << "" << "東京中央郵便局";
    QTest::newRow("recipient's name typed: the person there") << Block::Recipient << "山田 太郎" << "山田 太郎";
    QTest::newRow("sender's name a blank") << Block::Sender << "　" << "東京中央郵便局";
    QTest::newRow("sender's name kept") << Block::Sender << "佐藤 花子" << "佐藤 花子";
}

void TestPostalFlow::officeName()
{
    QFETCH(Block, block);
    QFETCH(QString, name);
    Fixture f;
    TShipment &s = f.shipment;
    const bool recipient = block == Block::Recipient;
    (recipient ? s.Edit_Custo1 : s.Edit_My) = name;
    if (recipient)
        s.Edit_Zip = QStringLiteral("1008994");
    else
        s.Edit_MyZip = QStringLiteral("1008994");
    // No chooser is given, since both codes used here have a single entry.
    QVERIFY(f.flow.addressSearch(block, {}).filled);
    QTEST(recipient ? s.Edit_Custo1 : s.Edit_My, "nameAfter");
    // The other block's name field is never written.
    QVERIFY((recipient ? s.Edit_My : s.Edit_Custo1).isEmpty());
    // An address code never fills a name.
    (recipient ? s.Edit_Custo1 : s.Edit_My).clear();
    if (recipient)
        s.Edit_Zip = QStringLiteral("1000001");
    else
        s.Edit_MyZip = QStringLiteral("1000001");
    QVERIFY(f.flow.addressSearch(block, {}).filled);
    QVERIFY((recipient ? s.Edit_Custo1 : s.Edit_My).isEmpty());
}

// A missing table is reported with no-data guidance and leaves the line alone. Its absence is not
// remembered, so a table written later is found at the next search.
void TestPostalFlow::searchWithoutData()
{
    Fixture f(false);
    f.shipment.Edit_Zip = QStringLiteral("1000001");
    f.shipment.Edit_Add1 = kBefore;
    const PostalFlow::Search search = f.flow.addressSearch(Block::Recipient, {});
    QCOMPARE(search.filled, false);
    QCOMPARE(search.guidance, PostalFlow::noDataGuidance());
    QCOMPARE(f.shipment.Edit_Add1, kBefore);
    // A table imported afterwards is found at the next search.
    QVERIFY(testing::writePostalFixture(f.dir.path()));
    QCOMPARE(f.flow.addressSearch(Block::Recipient, {}).filled, true);
    // The path reported is the table inside the start directory.
    QCOMPARE(f.flow.tablePath(), f.dir.filePath(PostalTable::fileName()));
}

// The flow notices when the table file changes under it, both when it becomes empty and when it is
// rewritten.
void TestPostalFlow::tableChangedOnDisk()
{
    Fixture f;
    const QString path = f.dir.filePath(PostalTable::fileName());
    const QByteArray sound = testing::postalFixtureTable();
    f.shipment.Edit_Zip = QStringLiteral("1000001");
    QVERIFY(f.flow.addressSearch(Block::Recipient, {}).filled);
    // Cut in place, as "> file" in a shared folder does: the search says the table is unusable
    // (once) and the line stays as typed.
    QVERIFY(QFile::resize(path, 0));
    f.shipment.Edit_Add1 = kBefore;
    {
        // Exactly this error box, mentioning the table path, is expected during the first failing
        // search.
        Box boxes{Box::error(path)};
        QCOMPARE(f.flow.addressSearch(Block::Recipient, {}).guidance, PostalFlow::unusableGuidance());
    }
    QCOMPARE(f.shipment.Edit_Add1, kBefore);
    // A second search outside that scope still answers "unusable" but needs no new box, so the
    // error is shown once.
    QCOMPARE(f.flow.addressSearch(Block::Recipient, {}).guidance, PostalFlow::unusableGuidance());
    {
        Box noBoxes;
        // With an unusable table the print check cannot judge the address, so printing goes ahead
        // without a question.
        QCOMPARE(f.flow.confirmPrint(), true);
    }
    // Written again in place, as a copy over it does: read again at the next use.
    QFile file(path);
    // Writing through Truncate refills the same file; the next search must read it again.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(sound) == sound.size());
    file.close();
    QVERIFY(f.flow.addressSearch(Block::Recipient, {}).filled);
    // The marker line matches no part of the found address, so it is kept whole after it, as with
    // a building typed alone.
    QCOMPARE(f.shipment.Edit_Add1, QStringLiteral("東京都千代田区千代田") + kBefore);
}

void TestPostalFlow::tablePassedOver_data()
{
    QTest::addColumn<int>("mode");
    // A non-zero owner makes the test hand the file to that uid, which requires root.
    QTest::addColumn<uint>("owner");  // 0: the test's own
    // Whether a second table is installed beside the program directory.
    QTest::addColumn<bool>("installed");
    // Text that the single error box must contain.
    QTest::addColumn<QString>("because");
    // Mode -1 means no chmod at all: the table is cut to 100 bytes instead, which damages it.
    QTest::newRow("damaged, installed one used") << -1 << 0u << true << "長さが合いません";
    QTest::newRow("writable by others, no other table") << 0646 << 0u << false << "書き込める";
    QTest::newRow("another user's, installed one used") << 0644 << 4242u << true << "4242";
}

void TestPostalFlow::tablePassedOver()
{
    // The user learns once why their table is not used, and which one is.
    QFETCH(int, mode);
    QFETCH(uint, owner);
    QFETCH(bool, installed);
    QFETCH(QString, because);
    // chown to another uid fails without root, so that row is skipped rather than failed.
    if (owner != 0 && ::geteuid() != 0)
        QSKIP("making a file of another user's takes root");
    Fixture f;
    const QString path = f.dir.filePath(PostalTable::fileName());
    if (mode < 0)
        QVERIFY(QFile::resize(path, 100));
    else
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    if (owner != 0)
        QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
    // The expected path below shows that the installed table is looked for in share/… next to the
    // program's bin directory.
    const QString program = f.dir.filePath(QStringLiteral("bin"));
    const QString share = f.dir.filePath(QStringLiteral("share/mivo-zelbra"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(share));
    if (installed)
        QVERIFY(testing::writePostalFixture(share));
    f.flow.setProgramDir(program);
    f.shipment.Edit_Zip = QStringLiteral("1000001");
    {
        Box boxes{Box::error(because)};
        QCOMPARE(f.flow.addressSearch(Block::Recipient, {}).filled, installed);
        // Exactly one box, naming the passed-over table's path; the message text is printed if the
        // check fails.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.shown()[0].contains(path), qPrintable(boxes.shown()[0]));
    }
    // With an installed table the flow switches to it; otherwise it reports no table path.
    QCOMPARE(f.flow.tablePath(), installed ? share + u'/' + PostalTable::fileName() : QString());
    // No box may appear from here on: the reason was given once.
    Box noBoxes;
    const PostalFlow::Search again = f.flow.addressSearch(Block::Recipient, {});
    QCOMPARE(again.filled, installed);
    if (!installed)
        QCOMPARE(again.guidance, PostalFlow::unusableGuidance());
    f.shipment.Edit_Add1 = QStringLiteral("東京都千代田区千代田1");
    // Printing goes on either way: with the installed table the address matches, and without a
    // usable table nothing is checked.
    QCOMPARE(f.flow.confirmPrint(), true);
}

void TestPostalFlow::blockOfField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Block>("block");
    // Fields map to a block by name. Any field not known as a sender field, including an empty
    // focus, falls to Recipient.
    QTest::newRow("recipient code") << "Edit_Zip" << Block::Recipient;
    QTest::newRow("recipient name") << "Edit_Custo1" << Block::Recipient;
    QTest::newRow("sender code") << "Edit_MyZip" << Block::Sender;
    QTest::newRow("sender phone") << "Edit_MyTEL" << Block::Sender;
    QTest::newRow("sender tabs") << "PageControl_My" << Block::Sender;
    QTest::newRow("an item name") << "Edit_G1" << Block::Recipient;
    QTest::newRow("no focus") << "" << Block::Recipient;
}

void TestPostalFlow::blockOfField()
{
    QFETCH(QString, field);
    QTEST(PostalFlow::blockOf(field), "block");
}

void TestPostalFlow::checkBeforePrint_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    // An empty question means the check must pass silently; otherwise exactly that box, with the
    // row's answer, is expected.
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("goOn");
    QTest::newRow("code and address agree") << "100-0001" << "東京都千代田区千代田1-1" << "" << Answer::No << true;
    QTest::newRow("blanks before the address") << "1000001" << "　 東京都千代田区千代田1-1" << "" << Answer::No << true;
    // A match at city level is enough; a differing town is not questioned.
    QTest::newRow("city only, the town differs") << "1000001" << "東京都千代田区丸の内1" << "" << Answer::No << true;
    // For a code spanning two prefectures, an address starting with either one passes.
    QTest::newRow("second prefecture agrees") << "4980000" << "三重県桑名郡木曽岬町1" << "" << Answer::No << true;
    // The question lists the hyphenated code and the address starts the table allows.
    const QString chiyoda = PostalFlow::mismatchQuestion("100-0001", {"東京都千代田区"});
    QTest::newRow("another city, No") << "1000001" << "東京都港区芝公園4-2-8" << chiyoda << Answer::No << false;
    QTest::newRow("another city, Yes") << "1000001" << "東京都港区芝公園4-2-8" << chiyoda << Answer::Yes << true;
    // Closing the box counts as No, so the print stops.
    QTest::newRow("another city, closed") << "1000001" << "東京都港区芝公園4-2-8" << chiyoda << Answer::Closed << false;
    // An address missing the prefecture does not match, so the question is asked.
    QTest::newRow("prefecture left out") << "1000001" << "千代田区千代田1-1" << chiyoda << Answer::No << false;
    QTest::newRow("empty address") << "1000001" << "" << chiyoda << Answer::No << false;
    QTest::newRow("two prefectures, neither") << "4980000" << "岐阜県海津市"
                                              << PostalFlow::mismatchQuestion("498-0000", {"愛知県弥富市", "三重県桑名郡木曽岬町"})
                                              << Answer::No << false;
    QTest::newRow("unknown code") << "1000002" << "東京都千代田区千代田1-1" << PostalFlow::unknownQuestion("100-0002")
                                  << Answer::No << false;
    QTest::newRow("unknown code, Yes") << "1000002" << "東京都千代田区千代田1-1"
                                       << PostalFlow::unknownQuestion("100-0002") << Answer::Yes << true;
    // Five digits cannot be hyphenated, so the question quotes them as typed.
    QTest::newRow("no postal code at all") << "12345" << "東京都千代田区" << PostalFlow::unknownQuestion("12345")
                                           << Answer::No << false;
    QTest::newRow("empty code") << "" << "東京都千代田区" << PostalFlow::emptyCodeQuestion() << Answer::No << false;
}

void TestPostalFlow::checkBeforePrint()
{
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(QString, question);
    QFETCH(Answer, answer);
    Fixture f;
    f.shipment.Edit_Zip = code;
    f.shipment.Edit_Add1 = address;
    Box boxes;
    if (!question.isEmpty())
        boxes.expect(MessageBox::Kind::QuestionDefaultNo, question, answer);
    QTEST(f.flow.confirmPrint(), "goOn");
}

// Without a table, even an unknown code prints with no question.
void TestPostalFlow::checkWithoutData()
{
    // Without data nothing can be checked: printing is as it always was.
    Fixture f(false);
    f.shipment.Edit_Zip = QStringLiteral("1000002");
    Box noBoxes;
    QCOMPARE(f.flow.confirmPrint(), true);
}

void TestPostalFlow::printFlow_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QString>("address");
    // Ok marks rows that expect no check question, since a check answers only Yes, No or Closed.
    QTest::addColumn<Answer>("checkAnswer");  // Ok: no check question expected
    QTest::addColumn<bool>("printed");
    // The focus returned by the print button, compared as an int.
    QTest::addColumn<int>("focus");
    // With the extended mode off, no postal check runs, so even a bare prefecture prints.
    QTest::newRow("off: no check, even for a wrong address") << false << "大阪府" << Answer::Ok << true
                                                            << int(Focus::Stay);
    QTest::newRow("on, address agrees") << true << "東京都千代田区千代田1-1" << Answer::Ok << true << int(Focus::Stay);
    // Declining the mismatch question stops the print and moves focus to the recipient code.
    QTest::newRow("on, wrong address, No") << true << "大阪府" << Answer::No << false << int(Focus::Edit_Zip);
    QTest::newRow("on, wrong address, Yes") << true << "大阪府" << Answer::Yes << true << int(Focus::Stay);
}

void TestPostalFlow::printFlow()
{
    QFETCH(bool, extended);
    QFETCH(QString, address);
    QFETCH(Answer, checkAnswer);
    QFETCH(bool, printed);
    QTemporaryDir dir;
    QVERIFY(testing::writePostalFixture(dir.path()));
    RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Office")}}};
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    session.setExtended(extended);
    session.shipment().Edit_Zip = QStringLiteral("100-0001");
    session.shipment().Edit_Add1 = address;
    Box boxes;
    if (checkAnswer != Answer::Ok)
        boxes.expect(MessageBox::Kind::QuestionDefaultNo,
                     PostalFlow::mismatchQuestion(QStringLiteral("100-0001"), {QStringLiteral("東京都千代田区")}),
                     checkAnswer);
    // The ordinary print question comes after the check, and only when printing goes ahead.
    if (printed)
        boxes.expect(MessageBox::Kind::Question, QStringLiteral("印刷しますか?"), Answer::Yes);
    QTEST(int(session.SpeedButton_F11Click()), "focus");
    // A started print job leaves its begin line in the recorder's log.
    QCOMPARE(printer.log().contains(QStringLiteral("begin mivo_ZELBRA  ")), printed);
}

void TestPostalFlow::transferCheck_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    // Each problem is one text; checkGuidance joins them. An empty list means the check returns an
    // empty string.
    QTest::addColumn<QStringList>("problems");  // none: all is well
    const QString chiyoda = QStringLiteral("東京都千代田区千代田1-1");
    const QString name = QStringLiteral("鈴木 一郎");
    const QString wrongStart = PostalFlow::addressStartProblem("100-0001", {"東京都千代田区"});
    QTest::newRow("all well") << true << "100-0001" << chiyoda << name << QStringList();
    QTest::newRow("blanks before the address") << true << "100-0001" << "　" + chiyoda << name << QStringList();
    QTest::newRow("second prefecture agrees") << true << "498-0000" << "三重県桑名郡木曽岬町1" << name << QStringList();
    QTest::newRow("no postal code") << true << "" << chiyoda << name << QStringList{PostalFlow::noCodeProblem()};
    QTest::newRow("code not in the data") << true << "100-0002" << chiyoda << name
                                          << QStringList{PostalFlow::unknownGuidance("100-0002")};
    // Unlike the search, the transfer check reports eight digits as an unknown code, quoted as
    // typed.
    QTest::newRow("eight digits") << true << "12345678" << chiyoda << name
                                  << QStringList{PostalFlow::unknownGuidance("12345678")};
    QTest::newRow("address of another city") << true << "100-0001" << "大阪府大阪市北区梅田2-2" << name
                                             << QStringList{wrongStart};
    QTest::newRow("prefecture left out") << true << "100-0001" << "千代田区千代田1-1" << name << QStringList{wrongStart};
    QTest::newRow("two prefectures, neither") << true << "498-0000" << "岐阜県海津市" << name
                                              << QStringList{PostalFlow::addressStartProblem(
                                                     "498-0000", {"愛知県弥富市", "三重県桑名郡木曽岬町"})};
    QTest::newRow("no address") << true << "100-0001" << "" << name << QStringList{PostalFlow::noAddressProblem()};
    // A full-width blank alone counts as no name.
    QTest::newRow("no name") << true << "100-0001" << chiyoda << "　" << QStringList{PostalFlow::noNameProblem()};
    // Problems are listed in field order: code, address, name.
    QTest::newRow("nothing found") << true << "" << "" << ""
                                   << QStringList{PostalFlow::noCodeProblem(), PostalFlow::noAddressProblem(),
                                                  PostalFlow::noNameProblem()};
    // Without a table, only missing fields are reported; a wrong code or address is not judged.
    QTest::newRow("without data, what is there is not judged") << false << "100-0002" << "大阪府" << name
                                                               << QStringList();
    QTest::newRow("without data, what is missing is told") << false << "" << chiyoda << ""
                                                           << QStringList{PostalFlow::noCodeProblem(),
                                                                          PostalFlow::noNameProblem()};
}

void TestPostalFlow::transferCheck()
{
    QFETCH(bool, table);
    QFETCH(QStringList, problems);
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(QString, name);
    Fixture f(table);
    f.shipment.Edit_Zip = code;
    f.shipment.Edit_Add1 = address;
    f.shipment.Edit_Custo1 = name;
    QCOMPARE(f.flow.transferCheck(), problems.isEmpty() ? QString() : PostalFlow::checkGuidance(problems));
}

namespace {

// The memo's font as the transfer tests stand it in: fifty full-width characters to a line.
ReflowMetrics fixtureMetrics()
{
    // Characters whose first code unit is at or above 0x2E80 count two, all others one. With a
    // width of 100 that is fifty full-width or a hundred half-width characters per line.
    return {[](QStringView character) { return character.at(0).unicode() >= 0x2E80 ? 2 : 1; }, 100};
}

// A shop's order mail, short: the greeting, the order number, the buyer, the delivery block
// (its postal code and address lines as %1, %2), the payment.
QString orderMail(const QString &code, const QString &address)
{
    // The buyer's block, with its own 〒 line, comes before the delivery block. A transfer that
    // took the first code in the mail would get the buyer's address.
    return QStringLiteral("佐藤 花子 様\n"
                          "\n"
                          "このたびは当店をご利用いただき、誠にありがとうございます。\n"
                          "下記の内容でご注文を承りました。\n"
                          "\n"
                          "[注文番号] 20261214-0042\n"
                          "[注文日時] 2026年12月14日 10:21\n"
                          "\n"
                          "【ご注文者】\n"
                          "佐藤 花子 様\n"
                          "〒530-0001 大阪府大阪市北区梅田2-2\n"
                          "TEL:06-9876-5432\n"
                          "\n"
                          "【お届け先】\n"
                          "〒%1\n"
                          "%2\n"
                          "鈴木 一郎 様\n"
                          "TEL:03-1234-5678\n"
                          "\n"
                          "【お支払方法】\n"
                          "代金引換\n")
        .arg(code, address);
}

} // namespace

void TestPostalFlow::pastedMail_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("fields");  // postal code, address ①, address ②, name, phone
    QTest::addColumn<QString>("check");
    // The expected fields: the delivery address split over two lines, the recipient without the
    // honorific, and the recipient's phone rather than the buyer's.
    const QStringList suzuki = {"100-0001", "東京都千代田区千代田1-1", "千代田ハイツ101", "鈴木 一郎", "03-1234-5678"};
    QTest::newRow("a whole order mail") << orderMail("100-0001", "東京都千代田区千代田1-1\n千代田ハイツ101") << suzuki
                                        << QString();
    // Seven bare digits and CR LF line ends still give the same fields, with the code hyphenated.
    QTest::newRow("seven digits after 〒, in a mail with CR LF")
        << orderMail("1000001", "東京都千代田区千代田1-1\n千代田ハイツ101").replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
        << suzuki << QString();
    // A 送付先 line holding both code and address fills address ① and leaves address ② and the phone
    // empty.
    QTest::newRow("送付先 with its address after the colon")
        << QStringLiteral("ご注文ありがとうございます。\n"
                          "送付先：〒100-0001 東京都千代田区千代田1-1\n"
                          "鈴木 一郎 様\n"
                          "\n"
                          "商品名：りんご 5kg\n")
        << QStringList{"100-0001", "東京都千代田区千代田1-1", "", "鈴木 一郎", ""} << QString();
    // The delivery block is transferred as it stands, and the check then reports the address that
    // does not fit the code.
    QTest::newRow("a block whose address is of another city")
        << orderMail("100-0001", "大阪府大阪市北区梅田2-2")
        << QStringList{"100-0001", "大阪府大阪市北区梅田2-2", "", "鈴木 一郎", "03-1234-5678"}
        << PostalFlow::checkGuidance({PostalFlow::addressStartProblem("100-0001", {"東京都千代田区"})});
    // With no delivery block the text is transferred line by line, and the check reports the
    // unknown code and the missing name.
    QTest::newRow("no block: the text as it is, checked")
        << QStringLiteral("〒100-0002\n東京都千代田区千代田1-1\n")
        << QStringList{"100-0002", "東京都千代田区千代田1-1", "", "", ""}
        << PostalFlow::checkGuidance({PostalFlow::unknownGuidance("100-0002"), PostalFlow::noNameProblem()});
}

void TestPostalFlow::pastedMail()
{
    QFETCH(QString, memo);
    QFETCH(QStringList, fields);
    QFETCH(QString, check);
    QTemporaryDir dir;
    QVERIFY(testing::writePostalFixture(dir.path()));
    RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Office")}}};
    MainSession session(printer);
    TShipment &s = session.shipment();
    s.Label_CurrentDir = dir.path();
    session.setExtended(true);
    // A known guidance is set first, so the test can see whether the transfer replaced it.
    session.setGuidance(QStringLiteral("before"));
    s.Memo1 = memo;
    Box noBoxes;
    // The memo is transferred with the fixture metrics, and focus lands on the recipient code.
    QCOMPARE(session.BitBtn_1Click(fixtureMetrics()), Focus::Edit_Zip);
    QCOMPARE((QStringList{s.Edit_Zip.text(), s.Edit_Add1, s.Edit_Add2, s.Edit_Custo1, s.Edit_tel.text()}), fields);
    QCOMPARE(session.transferCheck(), check);
    // Guidance is replaced only when the check found problems; otherwise the earlier text stays.
    QCOMPARE(session.guidance(), check.isEmpty() ? QStringLiteral("before") : check);
    // The memo shows what was transferred: nothing of the greeting or the buyer.
    QVERIFY(!s.Memo1.contains(QStringLiteral("佐藤")));
}

void TestPostalFlow::plainTransferTakesNoBlock()
{
    // Without the extended mode the transfer is as it always was: the first lines of the mail.
    QFETCH(QString, memo);
    QTemporaryDir dir;
    QVERIFY(testing::writePostalFixture(dir.path()));
    RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Office")}}};
    MainSession session(printer);
    TShipment &s = session.shipment();
    s.Label_CurrentDir = dir.path();
    session.setGuidance(QStringLiteral("before"));
    s.Memo1 = memo;
    // The expected result is the plain transfer of the same memo with the same metrics. The
    // extended mode is never switched on here.
    const TransferResult plain = transferText(memo, fixtureMetrics());
    Box noBoxes;
    session.BitBtn_1Click(fixtureMetrics());
    QCOMPARE((QStringList{s.Edit_Zip.text(), s.Edit_Add1, s.Edit_Add2, s.Edit_Custo1, s.Edit_tel.text()}),
             (QStringList{plain.Edit_Zip, plain.Edit_Add1, plain.Edit_Add2, plain.Edit_Custo1, plain.Edit_tel}));
    // The memo keeps the plain transfer's remaining lines, joined with LF.
    QCOMPARE(s.Memo1, plain.Memo1.join(u'\n'));
    // The plain mode runs no check and leaves the guidance as it was.
    QVERIFY(session.transferCheck().isEmpty());
    QCOMPARE(session.guidance(), QStringLiteral("before"));
}

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPostalFlow)
#include "test_postal_flow.moc"
