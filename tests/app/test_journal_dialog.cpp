// 「履歴」 driven by the keys a user presses, on the offscreen platform, with scripted boxes and
// a recording printer.

#include "app/JournalDialog.h"
#include "journal/Journal.h"
#include "platform/MessageBox.h"
#include "tests/support/RecordingPrinter.h"
#include "print/PrintCommand.h"
#include "session/MainSession.h"

#include "tests/support/BoxScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace mivo;
using namespace Qt::StringLiterals;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

namespace {

// One device named Office; each test builds its own, so the print log a test reads holds only that
// test's calls.
RecordingPrinter onePrinter()
{
    RecordingPrinter::Device office;
    office.name = u"Office"_s;
    return RecordingPrinter({office});
}

// Opens the journal for writing at the folder's journal path for each entry and appends one;
// postal code and address are the same for all, so only name, phone and item tell the entries
// apart.
void addEntry(const QString &dir, const QString &name, const QString &tel, const QString &item)
{
    JournalEntry e;
    e.source = u"window"_s;
    e.shipment.Edit_Custo1 = name;
    e.shipment.Edit_tel = tel;
    e.shipment.Edit_Zip = u"100-0001"_s;
    e.shipment.Edit_Add1 = u"東京都千代田区"_s;
    e.shipment.Edit_G1 = item;
    Journal(Journal::path(dir), Journal::Access::Write).append(e);
}

// Non-ASCII text as an input method would commit it, one character at a time.
void typeText(QWidget *w, const QString &text)
{
    // Key_unknown with the character as the event text reaches the line edit as typed input
    // without needing a key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reads one column of every top-level row, top to bottom; the tests read column 1, where the
// recipient's name is shown.
QStringList column(const QTreeWidget *list, int col)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append(list->topLevelItem(i)->text(col));
    return out;
}

// Empty when no row is current, so the comparison fails instead of dereferencing null.
QString currentName(const QTreeWidget *list)
{
    return list->currentItem() ? list->currentItem()->text(1) : QString();
}

// The dialog is modal: the keys are sent once it is shown.
void whenShown(JournalDialog &dialog, std::function<void()> keys)
{
    // A zero-delay timer fires only once run() has entered its event loop, so the keys reach a
    // shown dialog; the dialog is the timer's context object. When the keys leave the dialog open,
    // reject() ends run(), so no test waits for a user.
    QTimer::singleShot(0, &dialog, [&dialog, keys = std::move(keys)] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        keys();
        if (dialog.isVisible())
            dialog.reject();
    });
}

} // namespace

class TestJournalDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::failTestOnBoxScript(); }
    void init();
    void listsNewestFirstAndFiltersAsOneTypes();
    void arrowsAndEnterTakeTheRecipient();
    void escapeChangesNothing();
    void f11PrintsTheChosenSlipAgain();
    void unusableJournalIsShownInTheDialog();

private:
    // Replaced in each init(), which deletes the previous test's folder and journal with it, so
    // every test starts from the same three entries.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournalDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Appended oldest first: 山田太郎 first and 佐藤花子 last, so a list shown newest first starts with
    // 佐藤花子, and ＡＢＣ商店 is the second entry.
    addEntry(m_dir->path(), u"山田太郎"_s, u"090-1111-2222"_s, u"ジャム"_s);
    addEntry(m_dir->path(), u"ＡＢＣ商店"_s, u"06-3333-4444"_s, u"100% 果汁"_s);
    addEntry(m_dir->path(), u"佐藤花子"_s, u"03-5555-6666"_s, u"本"_s);
}

void TestJournalDialog::listsNewestFirstAndFiltersAsOneTypes()
{
    RecordingPrinter printer = onePrinter();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = m_dir->path();
    JournalDialog dialog(session);
    QStringList before;
    QStringList afterAbc;
    QStringList afterPhone;
    QStringList afterPercent;
    QString nothing;
    whenShown(dialog, [&] {
        before = column(dialog.ListView_Journal, 1);
        // Lower-case half-width abc must find the full-width ＡＢＣ商店, so the filter matches across
        // width and case.
        QTest::keyClicks(dialog.Edit_Search, u"abc"_s);
        afterAbc = column(dialog.ListView_Journal, 1);
        dialog.Edit_Search->clear();
        // Digits alone find 090-1111-2222, so the hyphens in the stored phone are passed over.
        QTest::keyClicks(dialog.Edit_Search, u"09011112222"_s);
        afterPhone = column(dialog.ListView_Journal, 1);
        dialog.Edit_Search->clear();
        // A full-width ％ finds the half-width % in the item 100% 果汁, and only that row, so items
        // are searched and the sign is not taken as a pattern matching every row.
        typeText(dialog.Edit_Search, u"％"_s);
        afterPercent = column(dialog.ListView_Journal, 1);
        // Typed on after ％ without clearing, so the search is ％存在しない, which matches nothing, and
        // the status label says so.
        typeText(dialog.Edit_Search, u"存在しない"_s);
        nothing = dialog.Label_Status->text();
    });
    QCOMPARE(dialog.run(), JournalDialog::Outcome::Closed);
    QCOMPARE(before, (QStringList{u"佐藤花子"_s, u"ＡＢＣ商店"_s, u"山田太郎"_s}));
    QCOMPARE(afterAbc, QStringList{u"ＡＢＣ商店"_s});
    QCOMPARE(afterPhone, QStringList{u"山田太郎"_s});
    QCOMPARE(afterPercent, QStringList{u"ＡＢＣ商店"_s});
    QCOMPARE(nothing, u"見つかりません"_s);
}

void TestJournalDialog::arrowsAndEnterTakeTheRecipient()
{
    RecordingPrinter printer = onePrinter();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = m_dir->path();
    // An item set beforehand, to show that taking a recipient leaves it untouched.
    session.shipment().Edit_G1 = u"今日の品"_s;
    JournalDialog dialog(session);
    QStringList moves;
    whenShown(dialog, [&] {
        // The top row, 佐藤花子, is current from the start, while the caret stays in the search field.
        moves << currentName(dialog.ListView_Journal);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Down);
        moves << currentName(dialog.ListView_Journal);
        // From ＡＢＣ商店 one Down reaches 山田太郎, the last row; the next Down leaves it there.
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Down);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Down);
        moves << currentName(dialog.ListView_Journal);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Up);
        moves << currentName(dialog.ListView_Journal);
        moves << (dialog.focusWidget() == dialog.Edit_Search ? u"caret in search"_s : u"caret moved"_s);
        // Return in the search field takes the current row, ＡＢＣ商店, and ends run().
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
    });
    QCOMPARE(dialog.run(), JournalDialog::Outcome::RecipientTaken);
    QCOMPARE(moves, (QStringList{u"佐藤花子"_s, u"ＡＢＣ商店"_s, u"山田太郎"_s, u"ＡＢＣ商店"_s, u"caret in search"_s}));
    // Name and phone come from the chosen entry; the item keeps the session's own value.
    QCOMPARE(session.shipment().Edit_Custo1, u"ＡＢＣ商店"_s);
    QCOMPARE(session.shipment().Edit_tel.text(), u"06-3333-4444"_s);
    QCOMPARE(session.shipment().Edit_G1, u"今日の品"_s);
}

void TestJournalDialog::escapeChangesNothing()
{
    RecordingPrinter printer = onePrinter();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = m_dir->path();
    JournalDialog dialog(session);
    bool hidden = false;
    whenShown(dialog, [&] {
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Down);
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Escape);
        // Read inside the callback, before whenShown's reject(), so it shows that Escape alone
        // closed the dialog.
        hidden = !dialog.isVisible();
    });
    QCOMPARE(dialog.run(), JournalDialog::Outcome::Closed);
    QVERIFY(hidden);
    // The Down before Escape made a row current, yet nothing reaches the shipment.
    QCOMPARE(session.shipment().Edit_Custo1, QString());
}

void TestJournalDialog::f11PrintsTheChosenSlipAgain()
{
    RecordingPrinter printer = onePrinter();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = m_dir->path();
    // With the journal enabled the reprint is itself recorded, which the row count and the listing
    // below check.
    session.journal().setEnabled(true);
    JournalDialog dialog(session);
    int rowsAfter = 0;
    whenShown(dialog, [&] {
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Down);
        {
            // Scoped so the declining script ends before the next one starts; answering No prints
            // nothing.
            Box declined{Box::question(PrintCommand::question(), Answer::No)};
            QTest::keyClick(dialog.Edit_Search, Qt::Key_F11);
        }
        Box boxes{Box::question(PrintCommand::question(), Answer::Yes)};
        QTest::keyClick(dialog.Edit_Search, Qt::Key_F11);
        // Three entries plus the reprint: the list is refreshed while the dialog is still open.
        rowsAfter = dialog.ListView_Journal->topLevelItemCount();
    });
    dialog.run();
    // One completed job, from the second F11 only.
    QCOMPARE(printer.log().count(u"end"_s), 1);
    QVERIFY(!printer.log().filter(u"ＡＢＣ商店"_s).isEmpty());
    QCOMPARE(rowsAfter, 4);
    // Reopened for reading after run(); front() is the newest entry, the reprint.
    const auto listed = Journal(Journal::path(m_dir->path()), Journal::Access::Read).list({});
    // ＡＢＣ商店 was the second entry appended in init(), and the reprint carries 2 in reprintOf.
    QCOMPARE(listed.front().reprintOf, 2);
    QCOMPARE(listed.front().shipment.Edit_Custo1, u"ＡＢＣ商店"_s);
}

void TestJournalDialog::unusableJournalIsShownInTheDialog()
{
    // A folder of its own, since the one from init() holds a readable journal.
    QTemporaryDir dir;
    QFile f(Journal::path(dir.path()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Bytes that are no journal, so opening it fails.
    f.write("garbage");
    f.close();
    RecordingPrinter printer = onePrinter();
    MainSession session(printer);
    session.shipment().Label_CurrentDir = dir.path();
    JournalDialog dialog(session);
    QString status;
    bool useEnabled = true;
    whenShown(dialog, [&] {
        // Read on showing: the status already holds the error and the Use button is off.
        status = dialog.Label_Status->text();
        useEnabled = dialog.BitBtn_Use->isEnabled();
        // Return with nothing usable takes no recipient, so run() reports Closed.
        QTest::keyClick(dialog.Edit_Search, Qt::Key_Return);
    });
    QCOMPARE(dialog.run(), JournalDialog::Outcome::Closed);
    QVERIFY2(status.contains(u"file is not a database"_s), qPrintable(status));
    QVERIFY(!useEnabled);
}

QTEST_MAIN(TestJournalDialog)
#include "test_journal_dialog.moc"
