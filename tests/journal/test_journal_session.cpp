// The window's side of the journal without a window: F11 records its slip, the list's two
// actions, and a journal that cannot be written.

#include "journal/Journal.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "tests/support/RecordingPrinter.h"
#include "print/PrintCommand.h"
#include "session/BatchSession.h"
#include "session/JournalBrowser.h"
#include "session/MainSession.h"

#include "tests/support/BoxScript.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace Qt::StringLiterals;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

namespace {

// Two recording devices, Office first and Label second. The window-print test expects the journal
// to name Office, the first one.
RecordingPrinter twoPrinters()
{
    RecordingPrinter::Device office;
    office.name = u"Office"_s;
    RecordingPrinter::Device label;
    label.name = u"Label"_s;
    return RecordingPrinter({office, label});
}

// The zip is given in full-width digits with a full-width minus. The tests expect it as 100-0001
// both in the journal and when copied back to the window.
void fillSlip(TShipment &s)
{
    s.Edit_Zip = u"１００－０００１"_s;
    s.Edit_Add1 = u"東京都千代田区千代田1-1"_s;
    s.Edit_Custo1 = u"山田 太郎"_s;
    s.Edit_tel = u"03-1234-5678"_s;
    s.Edit_My = u"ミボ商店"_s;
    s.Edit_G1 = u"手作りジャム"_s;
}

// Reads every entry with its fields through a separate read-only Journal on the same path, so each
// check sees what reached the file rather than what the session holds. Entries come back newest
// first, which the reprint test relies on.
std::vector<JournalEntry> entries(const QString &dir)
{
    Journal::Query q;
    q.withFields = true;
    return Journal(Journal::path(dir), Journal::Access::Read).list(q);
}

// Keeps only the log lines that start with "text " and drops every other log line, so two
// printouts compare by what they drew.
QStringList drawn(const RecordingPrinter &printer)
{
    QStringList texts;
    for (const QString &line : printer.log()) {
        if (line.startsWith(u"text "_s))
            texts.append(line);
    }
    return texts;
}

} // namespace

class TestJournalSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::failTestOnBoxScript(); }
    void windowPrint_data();
    void windowPrint();
    void refusedJobIsNotJournaled();
    void batchPageKeepsItsOrder();
    void unusableJournalIsToldOnce();
    void reprintFollowsItsRuleAndIsJournaled_data();
    void reprintFollowsItsRuleAndIsJournaled();
    void recipientIsCopiedAlone();
    void unreadableJournalLeavesTheListEmpty();
    void typingOnFindsWhatTheFileFinds_data();
    void typingOnFindsWhatTheFileFinds();
};

// Only a confirmed print with the journal enabled adds an entry. Declining the question or turning
// the journal off leaves none.
void TestJournalSession::windowPrint_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("journaled");
    QTest::newRow("printed") << true << Answer::Yes << 1;
    QTest::newRow("declined") << true << Answer::No << 0;
    QTest::newRow("journal off") << false << Answer::Yes << 0;
}

void TestJournalSession::windowPrint()
{
    QFETCH(bool, enabled);
    QFETCH(Answer, answer);
    QFETCH(int, journaled);
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    fillSlip(session.shipment());
    session.journal().setEnabled(enabled);
    {
        // The scripted answer lives only for this block and covers the one question F11 asks.
        Box boxes{Box::question(PrintCommand::question(), answer)};
        session.SpeedButton_F11Click();
    }
    const auto listed = entries(dir.path());
    QCOMPARE(int(listed.size()), journaled);
    // No entry also means no file, so a declined or disabled print must not create the journal.
    QCOMPARE(QFile::exists(Journal::path(dir.path())), journaled > 0);
    if (journaled) {
        // The entry records its source, the printer used and the slip as printed: the zip
        // normalized and the resolution filled in as 600.
        QCOMPARE(listed[0].source, u"window"_s);
        QCOMPARE(listed[0].printer, u"Office"_s);
        QCOMPARE(listed[0].shipment.Edit_Zip.text(), u"100-0001"_s);
        QCOMPARE(listed[0].shipment.Label_dpix, u"600"_s);
    }
}

void TestJournalSession::refusedJobIsNotJournaled()
{
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    // Ending the document fails, so F11 throws ENkPrinter, and the journal, though enabled, must
    // not gain a file.
    printer.failEndDoc(true);
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    session.journal().setEnabled(true);
    Box boxes{Box::question(PrintCommand::question(), Answer::Yes)};
    QVERIFY_THROWS_EXCEPTION(ENkPrinter, session.SpeedButton_F11Click());
    QVERIFY(!QFile::exists(Journal::path(dir.path())));
}

// F7 with a choice of the list: each page is journaled with its own order, not the list's first.
void TestJournalSession::batchPageKeepsItsOrder()
{
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    fillSlip(session.shipment());
    session.journal().setEnabled(true);
    printer.setPrinterIndex(0);
    BatchSession orders(session.shipment());
    // load returns nullopt when the preset file reads without error; this file holds two orders.
    QCOMPARE(orders.load(QStringLiteral(MIVO_TEST_DATA "/batch/presets/amazon.tsv"), u"amazon"_s), std::nullopt);
    QCOMPARE(orders.entries().size(), size_t(2));
    {
        Box boxes{Box::question(BatchSession::printQuestion(1), Answer::Yes)};
        // Only index 1, the second order, is printed. The single question is therefore the
        // one-page form, and the single entry must carry that order's number and items.
        QCOMPARE(orders.print({1}, printer, {}, &session.journal()), BatchSession::Printed::Done);
    }
    const auto listed = entries(dir.path());
    QCOMPARE(listed.size(), size_t(1));
    // A batch page is journaled under the window source too, with its platform and its items as
    // JSON.
    QCOMPARE(listed[0].source, u"window"_s);
    QCOMPARE(listed[0].platform, u"amazon"_s);
    QCOMPARE(listed[0].orderNumber, u"250-0000002-0000002"_s);
    QCOMPARE(listed[0].items, uR"([{"id":"10000000000003","name":"緑茶 100g","quantity":1}])"_s);
}

void TestJournalSession::unusableJournalIsToldOnce()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    QFile f(path);
    // Writes a non-database file where the journal would go.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    session.journal().setEnabled(true);
    {
        // The first print asks its question and then shows a notice, the second box shown, which
        // must name the journal path.
        Box boxes{Box::question(PrintCommand::question(), Answer::Yes), Box::Box{MessageBox::Kind::Notice, {}, Answer::Ok}};
        session.SpeedButton_F11Click();
        QVERIFY2(boxes.shown().value(1).contains(path), qPrintable(boxes.shown().join(u'\n')));
    }
    // SQLite's error text stays on the journal after the failed write.
    QVERIFY(session.journal().lastError().contains(u"file is not a database"_s));
    {
        // The second print says nothing more; both slips came out.
        Box boxes{Box::question(PrintCommand::question(), Answer::Yes)};
        session.SpeedButton_F11Click();
    }
    // Both slips printed despite the journal failing, and the file still holds its original bytes,
    // so nothing wrote over it.
    QCOMPARE(printer.log().count(u"end"_s), 2);
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("garbage"));
}

void TestJournalSession::reprintFollowsItsRuleAndIsJournaled_data()
{
    QTest::addColumn<Reprint::Rule>("rule");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    // On the current feed takes the window's present offsets, 30 and 5; as it was keeps the
    // journaled ones, 10 and -4.
    QTest::newRow("on the current feed (the window's default)") << Reprint::Rule::OnCurrentFeed << u"30"_s << u"5"_s;
    QTest::newRow("as it was") << Reprint::Rule::AsItWas << u"10"_s << u"-4"_s;
}

void TestJournalSession::reprintFollowsItsRuleAndIsJournaled()
{
    QFETCH(Reprint::Rule, rule);
    QFETCH(QString, top);
    QFETCH(QString, left);
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    TShipment &now = session.shipment();
    now.Label_CurrentDir = dir.path();
    session.journal().setEnabled(true);
    {
        // The old slip is written, and its Journal is closed at the end of this block before the
        // browser opens the same file.
        JournalEntry old;
        fillSlip(old.shipment);
        old.shipment.Edit_G2 = u"焼き菓子"_s;
        old.shipment.Label_Prn_Top = u"10"_s;
        old.shipment.Label_Prn_Left = u"-4"_s;
        Journal(Journal::path(dir.path()), Journal::Access::Write).append(old);
    }
    // The window now differs from the old slip in recipient and offsets, so each check below can
    // tell which one was used.
    now.Edit_Custo1 = u"別の人"_s;
    now.Label_Prn_Top = u"30"_s;
    now.Label_Prn_Left = u"5"_s;

    JournalBrowser browser(session);
    // A fresh browser starts on OnCurrentFeed before the row's rule is applied.
    QCOMPARE(browser.reprintRule(), Reprint::Rule::OnCurrentFeed);
    browser.setReprintRule(rule);
    QVERIFY(browser.open());
    QCOMPARE(browser.rows().size(), size_t(1));
    {
        Box boxes{Box::question(PrintCommand::question(), Answer::No)};
        // A declined reprint returns false, and no job reaches its end.
        QVERIFY(!browser.reprint(0));
    }
    QVERIFY(printer.log().isEmpty() || !printer.log().contains(u"end"_s));
    {
        Box boxes{Box::question(PrintCommand::question(), Answer::Yes)};
        QVERIFY(browser.reprint(0));
    }
    // What the window would print for the old slip on the rule's offsets.
    TShipment expected = entries(dir.path()).back().shipment;
    expected.Label_Prn_Top = top;
    expected.Label_Prn_Left = left;
    RecordingPrinter reference = twoPrinters();
    PrintCommand::run(expected, reference);
    QCOMPARE(drawn(printer), drawn(reference));

    const auto listed = entries(dir.path());
    QCOMPARE(listed.size(), size_t(2));
    // The new entry, first in the list, points back to id 1 and holds the old recipient with the
    // offsets the rule chose. The already open browser lists it as well.
    QCOMPARE(listed[0].reprintOf, 1);
    QCOMPARE(listed[0].shipment.Edit_Custo1, u"山田 太郎"_s);
    QCOMPARE(listed[0].shipment.Label_Prn_Top, top);
    QCOMPARE(browser.rows().size(), size_t(2));
    // The window's own shipment is not the old slip.
    QCOMPARE(now.Edit_Custo1, u"別の人"_s);
}

void TestJournalSession::recipientIsCopiedAlone()
{
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    TShipment &now = session.shipment();
    now.Label_CurrentDir = dir.path();
    {
        JournalEntry old;
        fillSlip(old.shipment);
        // A 41-character first address line, which the copy must keep whole and flag with the
        // address warning.
        old.shipment.Edit_Add1 = QString(41, u'長');
        old.shipment.Edit_Add2 = u"二行目"_s;
        Journal(Journal::path(dir.path()), Journal::Access::Write).append(old);
    }
    now.Edit_G1 = u"今日の品"_s;
    now.Edit_My = u"今の依頼主"_s;
    JournalBrowser browser(session);
    QVERIFY(browser.open());
    // Copies only the recipient's zip, address lines, name and phone; the goods and sender typed
    // on the window stay.
    browser.useRecipient(0);
    QCOMPARE(now.Edit_Zip.text(), u"100-0001"_s);
    QCOMPARE(now.Edit_Add1, QString(41, u'長'));
    QCOMPARE(now.Edit_Add2, u"二行目"_s);
    QCOMPARE(now.Edit_Custo1, u"山田 太郎"_s);
    QCOMPARE(now.Edit_tel.text(), u"03-1234-5678"_s);
    QCOMPARE(now.Label_Warning, TShipment::addressWarningText());
    QCOMPARE(now.Edit_G1, u"今日の品"_s);
    QCOMPARE(now.Edit_My, u"今の依頼主"_s);
}

void TestJournalSession::unreadableJournalLeavesTheListEmpty()
{
    QTemporaryDir dir;
    QFile f(Journal::path(dir.path()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    JournalBrowser browser(session);
    QVERIFY(!browser.open());
    QVERIFY(browser.error().contains(u"file is not a database"_s));
    QCOMPARE(browser.rows().size(), size_t(0));
    // With no rows, searching, copying row 0 and reprinting row 0 change nothing, and reprint
    // reports false.
    browser.setSearch(u"山"_s);
    browser.useRecipient(0);
    QVERIFY(!browser.reprint(0));
}

void TestJournalSession::typingOnFindsWhatTheFileFinds_data()
{
    // Each row is a sequence of search texts typed one after another into the same browser.
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("a name typed on") << QStringList{u"山"_s, u"山田"_s, u"山田 "_s, u"山田 太郎"_s, u"山田 太郎x"_s};
    // A phone typed digit by digit and then with hyphens, against stored phones whose hyphens sit
    // in different places.
    QTest::newRow("a phone without and with hyphens")
        << QStringList{u"0"_s, u"03"_s, u"031"_s, u"0312"_s, u"03-12"_s, u"03-1234"_s};
    QTest::newRow("deleting widens again") << QStringList{u"山田"_s, u"山"_s, u""_s, u"田"_s};
    QTest::newRow("digits, then text after them") << QStringList{u"03"_s, u"03 "_s, u"03x"_s, u"03"_s};
    QTest::newRow("text, then digits") << QStringList{u"ヤ"_s, u"1"_s, u"12"_s};
    // The blank alone is no number; with digits around it the phone's digits count as well.
    QTest::newRow("a blank, then a phone with blanks") << QStringList{u" "_s, u"03 12"_s};
    // Half-width ﾀ and its voicing mark ﾞ arrive one character at a time, so one search step ends
    // between the two.
    QTest::newRow("half-width kana whose voicing mark comes next")
        << QStringList{u"ﾔﾏ"_s, u"ﾔﾏﾀ"_s, u"ﾔﾏﾀﾞ"_s, u"ﾔﾏﾀﾞ商"_s};
    QTest::newRow("nothing found, then more typed") << QStringList{u"存"_s, u"存在"_s, u"在"_s};
}

void TestJournalSession::typingOnFindsWhatTheFileFinds()
{
    QFETCH(QStringList, typed);
    QTemporaryDir dir;
    {
        Journal journal(Journal::path(dir.path()), Journal::Access::Write);
        // Names, phones and zips overlap: several names share 山, 田 or ヤマ, and 0312 appears in more
        // than one phone. Each typed step can then narrow or widen the list.
        const struct {
            const char16_t *name, *tel, *zip;
        } slips[] = {{u"山田 太郎", u"03-1234-5678", u"100-0001"}, {u"山本 花子", u"06-1234-0000", u"530-0001"},
                     {u"ヤマダ商店", u"045-123-4567", u"220-0011"},  {u"ヤマタ", u"0312-00-1111", u"100-0005"},
                     {u"田中", u"090-0312-3456", u"150-0001"},       {u"山田 次郎", u"03-9999-1234", u"100-0002"}};
        for (const auto &slip : slips) {
            JournalEntry e;
            e.shipment.Edit_Custo1 = QString::fromUtf16(slip.name);
            e.shipment.Edit_tel = QString::fromUtf16(slip.tel);
            e.shipment.Edit_Zip = QString::fromUtf16(slip.zip);
            journal.append(e);
        }
    }
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    JournalBrowser browser(session);
    QVERIFY(browser.open());
    // Expected ids come from a separate read-only Journal that runs each query from scratch, while
    // the browser carries every earlier step. The ids must match in order.
    const Journal file(Journal::path(dir.path()), Journal::Access::Read);
    for (const QString &text : typed) {
        browser.setSearch(text);
        Journal::Query query;
        query.search = text;
        QList<qint64> expected, got;
        for (const JournalEntry &e : file.list(query))
            expected << e.id;
        for (const JournalEntry &e : browser.rows())
            got << e.id;
        QVERIFY2(got == expected, qPrintable(u"after typing 「%1」"_s.arg(text)));
    }
}

QTEST_GUILESS_MAIN(TestJournalSession)
#include "test_journal_session.moc"
