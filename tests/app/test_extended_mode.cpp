/*
 * Checks that the main window behaves as before without the extended mode, and that the mode's
 * additions work when installed: address search on F3, a choice list, help on F1, a check before
 * printing, a journal and first-start guidance. Each test builds a Fixture that writes the
 * settings, a sender profile, a printer registration and the postal table into a temporary folder,
 * then calls start to make the window there. Message boxes are answered by BoxScript objects
 * scoped around one action each; an empty script is wrapped where no box is expected. Modal
 * dialogs are inspected through onDialog, which queues its check before the call that opens them.
 */
#include "app/AddressChoiceDialog.h"
#include "app/BatchDialog.h"
#include "app/EntryEdit.h"
#include "app/ExtendedMode.h"
#include "app/HelpDialog.h"
#include "app/SignalClose.h"
#include "app/mivo_dprintUnit.h"
#include "session/FieldRules.h"
#include "session/BatchSession.h"
#include "session/PostalFlow.h"
#include "platform/Clock.h"
#include "platform/Cp932Codec.h"
#include "platform/FontSubstitutes.h"
#include "journal/Journal.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "tests/support/RecordingPrinter.h"
#include "print/PrinterRegistration.h"
#include "session/StartGuide.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "transfer/LabelStripping.h"

#include "tests/support/BoxScript.h"
#include "tests/support/FixedToday.h"
#include "tests/postal/PostalFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <csignal>

using namespace mivo;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

namespace {

// Gives an empty array when the file cannot be opened, so two unreadable paths compare equal.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings file as the program wrote it before the extended mode existed: started on it
// and closed, the program must give it back byte for byte.
QByteArray todaysSettings() { return readBytes(QStringLiteral(MIVO_TEST_DATA "/postal/settings_today.ini")); }

// Encoded in Cp932 with CRLF line ends, because modeSwitch compares the file byte for byte after
// the window closes.
const QByteArray kRegistration = Cp932Codec::encode(QStringLiteral("[連続(４インチ)]\r\nPrnName=Office\r\nPrnNoIndex=0\r\n"
                                               "mivoPrn_Top=0\r\nmivoPrn_Left=0\r\n"));

// A window in its own start folder holding the settings above, a sender and the postal table.
struct Fixture {
    // A fresh folder per fixture; every file the window reads or writes lives here and goes when
    // the fixture does.
    QTemporaryDir dir;
    testing::FixedToday today{QDate(2026, 12, 14)};
    // The registration written below names the first of these two devices.
    RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Office")},
                              RecordingPrinter::Device{QStringLiteral("Label")}}};
    // Made in start, not in the constructor, so a test can change the folder's files first, as
    // damagedTable does by cutting the table short.
    std::unique_ptr<TForm_Main> form;
    // The lines handed to the test's chooser on its last call.
    QStringList offered;
    // The chooser reads this when it is called, not when it is made, so a test may set it after
    // start; -1 stands for choosing nothing.
    int choice = 0;

    // Everything is written before any window exists, because the window reads these files when it
    // starts.
    Fixture()
    {
        // Open and write failures are not checked here; a settings file that was never written
        // shows up later when modeSwitch compares the bytes.
        QFile settings(SettingsFile::path(dir.path()));
        settings.open(QIODevice::WriteOnly);
        settings.write(todaysSettings());
        settings.close();
        TShipment s;
        s.Edit_MyZip = QStringLiteral("530-0001");
        s.Edit_MyADD1 = QStringLiteral("大阪府大阪市北区梅田2-2");
        s.Edit_MyADD2 = QStringLiteral("梅田商店");
        s.Edit_My = QStringLiteral("佐藤 花子");
        s.Edit_MyTEL = QStringLiteral("06-9876-5432");
        // Stored as profile 0, which is where the sender fields are filled from.
        SenderProfiles::save(dir.path(), 0, s);
        // A folder set up for the feed the settings choose, so no start is guided.
        QFile registration(PrinterRegistration::path(dir.path()));
        // With this file present the extended mode has no printer setup to ask for, so start sees
        // no guidance box.
        registration.open(QIODevice::WriteOnly);
        registration.write(kRegistration);
        registration.close();
        // qFatal ends the whole run, because every address search here depends on the table.
        if (!testing::writePostalFixture(dir.path()))
            qFatal("cannot write the postal table");
    }
    // ownList: the program's own list of addresses instead of the test's choice.
    TForm_Main &start(bool extended, bool ownList = false)
    {
        // Assigning a new window destroys any window an earlier start made.
        form = std::make_unique<TForm_Main>(printer);
        form->setStartDirectory(dir.path());
        // Left empty when ownList is set, and choiceListBesideItsField then gets the program's own
        // AddressChoiceDialog.
        ExtendedMode::Chooser chooser;
        if (!ownList) {
            // Captures this, so it records into this fixture and returns its choice as it stands
            // at call time.
            chooser = [this](const QStringList &lines) {
                offered = lines;
                return choice;
            };
        }
        // Installed before show and FormShow, so the mode is already in place when the window
        // starts.
        if (extended)
            ExtendedMode::install(*form, QStringLiteral("9.8.7"), QString(), chooser);
        form->show();
        form->FormShow();
        // Key clicks reach the window only when it is active; if it never becomes active the run
        // warns and goes on rather than failing here.
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("window not active");
        return *form;
    }
    // Reads the first QLabel under the status bar, which is where the mode's status text appears.
    QString statusText() const { return form->StatusBar1->findChild<QLabel *>()->text(); }
};

// Runs check on the modal dialog of type D once it is up.
template <class D>
void onDialog(QObject *context, std::function<void(D *)> check, bool *seen)
{
    // A zero timer fires inside the modal dialog's own event loop once the opening call blocks, so
    // the dialog is up when the check runs. seen stays false when no modal widget of type D is
    // active.
    QTimer::singleShot(0, context, [check, seen] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (dialog)
            check(dialog);
    });
}

} // namespace

class TestExtendedMode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testing::failTestOnBoxScript();
        // Called once for the whole run, before any window is made.
        installFontSubstitutes();
    }
    void modeSwitch_data();
    void modeSwitch();
    void addressSearchKey_data();
    void addressSearchKey();
    void addressSearchKeepsUndo();
    void choiceList_data();
    void choiceList();
    void choiceListBesideItsField_data();
    void choiceListBesideItsField();
    void choicePlacement_data();
    void choicePlacement();
    void transferCheck_data();
    void transferCheck();
    void help();
    void checkBeforePrint();
    void printKeyFromEveryControl_data();
    void firstStartGuides();
    void printKeyFromEveryControl();
    void journalOnlyInTheExtendedMode_data();
    void journalOnlyInTheExtendedMode();
    void damagedTable();
    void signalWhileABatchIsJournaled();
};

void TestExtendedMode::modeSwitch_data()
{
    QTest::addColumn<bool>("extended");
    // The mode's additions must write nothing: closing either window leaves both files exactly as
    // the fixture wrote them.
    QTest::newRow("off: as it always was") << false;
    QTest::newRow("on: the additions store nothing in the settings") << true;
}

void TestExtendedMode::modeSwitch()
{
    QFETCH(bool, extended);
    Fixture f;
    {
        Box noBoxes;
        f.start(extended);
    }
    TForm_Main &w = *f.form;
    QCOMPARE(w.session().extended(), extended);
    QCOMPARE(f.statusText(), extended ? ExtendedMode::statusText() : QStringLiteral("  "));
    // The note under the memo: the window's own words, or in the extended mode the number of
    // lines the memo's guidance names, which is what the transfer works on.
    const QString note = w.findChild<QLabel *>(QStringLiteral("Label_MemoNote"))->text();
    // In the extended mode the note must carry the same seven-line limit that the memo guidance
    // ends with and that kWorkingLines holds.
    if (extended) {
        const QString limit = QStringLiteral("７行以内に収めてください");
        QVERIFY(note.contains(limit));
        QVERIFY(FieldRules::memoGuidance().endsWith(limit));
        QCOMPARE(kWorkingLines, 7);
    } else {
        QCOMPARE(note, QStringLiteral("↑↑ここクリップボードから貼り付けが、可能です　(　15行以内に収めてください　)↑↑"));
        QCOMPARE(FieldRules::memoGuidance(), QStringLiteral("テキストを貼り付けることができます　７行以内に収めてください"));
    }
    // Indices 1 and 10 (F2 and F11) belong to the plain window; the mode adds indices 0, 2, 4, 6
    // and 8 (F1, F3, F5, F7, F9). A disabled key keeps its bare label, so index 4 reads F5.
    for (int i = 0; i < 12; ++i) {
        const bool own = i == 1 || i == 10;
        const bool added = extended && (i == 0 || i == 2 || i == 4 || i == 6 || i == 8);
        QCOMPARE(w.SpeedButton_F[i]->isEnabled(), own || added);
        if (!own && !added)
            QCOMPARE(w.SpeedButton_F[i]->text(), QStringLiteral("F%1").arg(i + 1));
    }
    if (extended) {
        QCOMPARE(w.SpeedButton_F[0]->text(), QStringLiteral("ヘルプ"));
        QCOMPARE(w.SpeedButton_F[2]->text(), QStringLiteral("住所検索"));
    } else {
        // F3 in the postal code is no key of the program's: the address stays.
        const QString before = w.Edit_Add1->text();
        w.Edit_Zip->setFocus();
        QTest::keyClick(w.Edit_Zip, Qt::Key_F3);
        QTest::keyClick(w.Edit_Zip, Qt::Key_F1);
        QCOMPARE(w.Edit_Add1->text(), before);
    }
    w.close();
    // Compared after close, because closing is when the window saves its settings.
    QCOMPARE(readBytes(SettingsFile::path(f.dir.path())), todaysSettings());
    QCOMPARE(readBytes(PrinterRegistration::path(f.dir.path())), kRegistration);
}

void TestExtendedMode::addressSearchKey_data()
{
    // Any field may hold the focus; fields named Edit_My… make the search work on the sender's
    // code and address.
    QTest::addColumn<QString>("field");  // where the focus is when F3 is pressed
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("target");  // the address field filled, and the focus after
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("guidance");
    // With this set the search goes through SpeedButton_F[2], the F3 button, instead of the key.
    QTest::addColumn<bool>("byButton");  // the key bar's button instead of the key
    // The recipient's address line holds a block number, the sender's the profile's address.
    const QString kept = PostalFlow::keptGuidance();
    QTest::newRow("recipient, one entry") << "Edit_Zip" << "100-0001" << 0 << "Edit_Add1" << "東京都千代田区千代田1-1"
                                          << kept << false;
    QTest::newRow("sender, by the button") << "Edit_MyTEL" << "1000001" << 0 << "Edit_MyADD1"
                                           << "東京都千代田区千代田2-2" << kept << true;
    QTest::newRow("recipient, from its name field") << "Edit_Custo1" << "1000001" << 0 << "Edit_Add1"
                                                    << "東京都千代田区千代田1-1" << kept << false;
    QTest::newRow("sender") << "Edit_MyZip" << "1000001" << 0 << "Edit_MyADD1" << "東京都千代田区千代田2-2" << kept
                            << false;
    QTest::newRow("a choice") << "Edit_Zip" << "0791571" << 2 << "Edit_Add1" << "北海道富良野市山部西１４線1-1" << kept
                              << false;
    QTest::newRow("office: the data's block number")
        << "Edit_Zip" << "1008994" << 0 << "Edit_Add1" << "東京都千代田区丸の内２丁目７－２"
        << PostalFlow::officeGuidance("東京中央郵便局") << false;
    // With choice -1 nothing is filled: the address, the sender's address and the focus stay, and
    // the guidance stays as it was, which an empty guidance stands for.
    QTest::newRow("a choice left") << "Edit_Zip" << "0791571" << -1 << "" << "" << "" << false;
    QTest::newRow("unknown") << "Edit_Zip" << "1000002" << 0 << "" << "" << PostalFlow::unknownGuidance("100-0002") << false;
    QTest::newRow("letters") << "Edit_Zip" << "abc" << 0 << "" << "" << PostalFlow::notACodeGuidance() << false;
}

void TestExtendedMode::addressSearchKey()
{
    QFETCH(QString, field);
    QFETCH(QString, code);
    QFETCH(int, choice);
    QFETCH(QString, target);
    QFETCH(QString, line);
    QFETCH(QString, guidance);
    QFETCH(bool, byButton);
    Fixture f;
    {
        Box noBoxes;
        f.start(true);
    }
    TForm_Main &w = *f.form;
    f.choice = choice;
    const bool sender = field.startsWith(u"Edit_My");
    (sender ? w.Edit_MyZip : w.Edit_Zip)->setText(code);
    w.Edit_Add1->setText(QStringLiteral("1-1"));
    auto *focus = w.findChild<QWidget *>(field);
    focus->setFocus();
    const QString guidanceBefore = w.Panel_HelpMess->text();
    const QString senderBefore = w.Edit_MyADD1->text();
    if (byButton)
        QTest::mouseClick(w.SpeedButton_F[2], Qt::LeftButton);
    else
        QTest::keyClick(focus, Qt::Key_F3);
    // An empty target means the search changes no field, whatever the reason.
    if (target.isEmpty()) {
        QCOMPARE(w.Edit_Add1->text(), QStringLiteral("1-1"));
        QCOMPARE(w.Edit_MyADD1->text(), senderBefore);
        QCOMPARE(QApplication::focusWidget(), focus);
        QCOMPARE(w.Panel_HelpMess->text(), guidance.isEmpty() ? guidanceBefore : guidance);
        return;
    }
    auto *edit = w.findChild<EntryEdit *>(target);
    QCOMPARE(edit->text(), line);
    QCOMPARE(QApplication::focusWidget(), edit);
    // The filled field takes the focus with the cursor at the end and nothing selected, so typing
    // goes on after the block number.
    QCOMPARE(edit->cursorPosition(), int(line.size()));
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(w.Panel_HelpMess->text(), guidance);
    // The record follows the window.
    QCOMPARE(target == u"Edit_Add1" ? w.session().shipment().Edit_Add1 : w.session().shipment().Edit_MyADD1, line);
    // The code as the slip prints it.
    QCOMPARE((sender ? w.Edit_MyZip : w.Edit_Zip)->text(), code.first(3) + u'-' + code.last(4));
}

void TestExtendedMode::addressSearchKeepsUndo()
{
    Fixture f;
    {
        Box noBoxes;
        f.start(true);
    }
    TForm_Main &w = *f.form;
    // The street name typed here differs from the table's, so the search replaces the town part
    // and keeps "2-1-1".
    w.Edit_Zip->setText(QStringLiteral("8120011"));
    w.Edit_Add1->setText(QStringLiteral("福岡県福岡市博多区博多駅東"));
    w.Edit_Add1->setFocus();
    QTest::keyClicks(w.Edit_Add1, QStringLiteral("2-1-1"));
    const QString typed = QStringLiteral("福岡県福岡市博多区博多駅東2-1-1");
    QCOMPARE(w.Edit_Add1->text(), typed);
    QTest::keyClick(w.Edit_Add1, Qt::Key_F3);
    QCOMPARE(w.Edit_Add1->text(), QStringLiteral("福岡県福岡市博多区博多駅前2-1-1"));
    QCOMPARE(w.Edit_Zip->text(), QStringLiteral("812-0011"));
    // One undo takes back the whole search and gives back exactly what was typed.
    QTest::keyClick(w.Edit_Add1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Edit_Add1->text(), typed);
    // What was typed before is still there to take back.
    QTest::keyClick(w.Edit_Add1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w.Edit_Add1->text() != typed);
    QVERIFY(typed.startsWith(w.Edit_Add1->text()));
    QTest::keyClick(w.Edit_Add1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.Edit_Add1->text(), typed);
    // The record follows what the field shows, through the next handler.
    w.runAction([] {});
    QCOMPARE(w.session().shipment().Edit_Add1, w.Edit_Add1->text());
}

void TestExtendedMode::choiceList_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("chosen");
    // The list opens on its first entry, so Enter alone chooses index 0.
    QTest::newRow("Enter takes the first") << QList<int>{Qt::Key_Return} << 0;
    QTest::newRow("down, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 1;
    // Four downs on three entries stop on the last; Key_Enter works as well as Key_Return.
    QTest::newRow("down past the end stays on the last")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << 2;
    QTest::newRow("down, up") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Return} << 0;
    QTest::newRow("Esc chooses nothing") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << -1;
}

void TestExtendedMode::choiceList()
{
    QFETCH(QList<int>, keys);
    bool seen = false;
    // Queued before choose, which blocks in the dialog until a key closes it; with a null parent
    // the dialog has no window to sit beside.
    onDialog<AddressChoiceDialog>(
        this,
        [keys](AddressChoiceDialog *dialog) {
            QCOMPARE(dialog->list()->count(), 3);
            for (int key : keys)
                QTest::keyClick(dialog->list(), Qt::Key(key));
        },
        &seen);
    QTEST(AddressChoiceDialog::choose({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, nullptr),
          "chosen");
    QVERIFY(seen);
}

void TestExtendedMode::choiceListBesideItsField_data()
{
    QTest::addColumn<QString>("codeField");
    QTest::addColumn<QString>("addressField");
    QTest::newRow("recipient") << "Edit_Zip" << "Edit_Add1";
    // The middle of the window, where a dialog would open over its parent.
    QTest::newRow("sender") << "Edit_MyZip" << "Edit_MyADD1";
}

void TestExtendedMode::choiceListBesideItsField()
{
    QFETCH(QString, codeField);
    QFETCH(QString, addressField);
    Fixture f;
    {
        Box noBoxes;
        // ownList makes the program show its own choice dialog, which onDialog then drives.
        f.start(true, true);
    }
    TForm_Main &w = *f.form;
    auto *code = w.findChild<EntryEdit *>(codeField);
    auto *address = w.findChild<EntryEdit *>(addressField);
    code->setText(QStringLiteral("0791571"));
    address->clear();
    code->setFocus();
    const auto global = [](const QWidget *field) { return QRect(field->mapToGlobal(QPoint(0, 0)), field->size()); };
    QRect list;
    bool seen = false;
    onDialog<AddressChoiceDialog>(
        this,
        [&list](AddressChoiceDialog *dialog) {
            list = dialog->frameGeometry();
            QTest::keyClick(dialog->list(), Qt::Key_Down);
            QTest::keyClick(dialog->list(), Qt::Key_Return);
        },
        &seen);
    // The list must cover neither the code nor the address field and must fit on the screen; Down
    // then Return takes the second entry.
    QTest::keyClick(code, Qt::Key_F3);
    QVERIFY(seen);
    QVERIFY(!list.intersects(global(code)));
    QVERIFY(!list.intersects(global(address)));
    QVERIFY(w.screen()->availableGeometry().contains(list));
    QCOMPARE(address->text(), QStringLiteral("北海道富良野市山部西１３線"));
}

void TestExtendedMode::choicePlacement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("placed");
    // On a screen of 1000 x 800.
    QTest::newRow("below") << QRect(100, 100, 400, 50) << QSize(300, 200) << QRect(100, 152, 300, 200);
    // No room below at y 700, so the frame goes above: 700 − 200 − 2 = 498.
    QTest::newRow("above, at the screen's foot")
        << QRect(100, 700, 400, 50) << QSize(300, 200) << QRect(100, 498, 300, 200);
    // Pushed left to stay on screen, 1000 − 300 = 700, and placed below at 100 + 20 + 2 = 122.
    QTest::newRow("kept on the screen's right")
        << QRect(900, 100, 100, 20) << QSize(300, 200) << QRect(700, 122, 300, 200);
    // Too tall to go above or below, so the frame goes to the right: 100 + 300 + 2 = 402, at the
    // anchor's top.
    QTest::newRow("beside a tall field") << QRect(100, 50, 300, 700) << QSize(300, 200) << QRect(402, 50, 300, 200);
    // Too little room on the right, so the frame goes to the left: 600 − 300 − 2 = 298.
    QTest::newRow("left of a tall field at the right") << QRect(600, 50, 390, 700) << QSize(300, 200)
                                                       << QRect(298, 50, 300, 200);
    // No side fits the full height, so the frame goes below at 300 + 100 + 2 = 402 and is cut to
    // 800 − 402 = 398.
    QTest::newRow("no side has room: shortened below") << QRect(0, 300, 1000, 100) << QSize(300, 500)
                                                       << QRect(0, 402, 300, 398);
}

void TestExtendedMode::choicePlacement()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, frame);
    const QRect screen(0, 0, 1000, 800);
    const QRect placed = AddressChoiceDialog::placeBeside(anchor, frame, screen);
    QTEST(placed, "placed");
    // Every case must also avoid the anchor and stay inside the screen.
    QVERIFY(!placed.intersects(anchor));
    QVERIFY(screen.contains(placed));
}

void TestExtendedMode::transferCheck_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("guidance");
    // An order mail with the recipient's code as %1 and address as %2; the transfer reads its
    // delivery block.
    const QString mail = QStringLiteral("佐藤 花子 様\n\nご注文ありがとうございます。\n注文番号：20261214-0042\n\n"
                                        "【ご注文者】\n佐藤 花子 様\n〒530-0001 大阪府大阪市北区梅田2-2\n\n"
                                        "【お届け先】\n〒%1\n%2\n鈴木 一郎 様\nTEL：03-1234-5678\n\n"
                                        "【お支払方法】\n代金引換\n");
    QTest::newRow("sound: the postal code field's own guidance")
        << mail.arg("1000001", "東京都千代田区千代田1-1") << QStringLiteral("お届け先の郵便番号を入力して下さい");
    // The code is Tokyo's while the address starts in another city, so the guidance names the
    // expected start.
    QTest::newRow("the address of another city")
        << mail.arg("100-0001", "大阪府大阪市北区梅田2-2")
        << PostalFlow::checkGuidance({PostalFlow::addressStartProblem("100-0001", {"東京都千代田区"})});
}

void TestExtendedMode::transferCheck()
{
    QFETCH(QString, memo);
    Fixture f;
    {
        Box noBoxes;
        f.start(true);
    }
    TForm_Main &w = *f.form;
    w.Memo1->setPlainText(memo);
    // BitBtn_1 transfers the memo; the recipient's name comes out of the block, and the focus
    // moves to the postal code whichever guidance shows.
    QTest::mouseClick(w.BitBtn_1, Qt::LeftButton);
    QCOMPARE(w.Edit_Custo1->text(), QStringLiteral("鈴木 一郎"));
    QCOMPARE(QApplication::focusWidget(), w.Edit_Zip);
    QTEST(w.Panel_HelpMess->text(), "guidance");
}

void TestExtendedMode::help()
{
    Fixture f;
    {
        Box noBoxes;
        f.start(true);
    }
    TForm_Main &w = *f.form;
    w.Edit_G1->setFocus();
    // A key set just before F1 must appear in the help, so its text is built when it opens.
    w.setFunctionKey(9, QStringLiteral("履歴"), [] {});
    QString text;
    bool seen = false;
    onDialog<HelpDialog>(
        this,
        [&text](HelpDialog *dialog) {
            text = dialog->view()->toPlainText();
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
        &seen);
    QTest::keyClick(w.Edit_G1, Qt::Key_F1);
    QVERIFY(seen);
    // The help names the version passed to install, the keys, the start folder, the settings
    // file's name and the postal table's path.
    for (const QString &part : {QStringLiteral("9.8.7"), QStringLiteral("F3　住所検索"), QStringLiteral("F9　履歴"),
                                QStringLiteral("F11"), f.dir.path(), QStringLiteral("mivo_ZELBRA_Ne.ini"),
                                QStringLiteral("ライセンス"), f.dir.filePath(QStringLiteral("mivo_postal.tbl"))})
        QVERIFY2(text.contains(part), qPrintable(part));
    // The caption keeps its version as it always was.
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("ver1.13")));
}

void TestExtendedMode::checkBeforePrint()
{
    Fixture f;
    {
        Box noBoxes;
        f.start(true);
    }
    TForm_Main &w = *f.form;
    w.Edit_Zip->setText(QStringLiteral("100-0001"));
    w.Edit_Add1->setText(QStringLiteral("大阪府大阪市北区"));
    w.Edit_G3->setFocus();
    f.printer.clearLog();
    {
        // The question defaults to No; answering No starts no print job and sends the focus to the
        // postal code.
        Box boxes{Box::questionDefaultNo(PostalFlow::mismatchQuestion(QStringLiteral("100-0001"),
                                                                      {QStringLiteral("東京都千代田区")}),
                                         Answer::No)};
        QTest::keyClick(w.Edit_G3, Qt::Key_F11);
    }
    QVERIFY(!f.printer.log().contains(QStringLiteral("begin mivo_ZELBRA  ")));
    QCOMPARE(QApplication::focusWidget(), w.Edit_Zip);
    // With an address that matches the code, only the usual print question comes up and the job
    // begins.
    w.Edit_Add1->setText(QStringLiteral("東京都千代田区千代田1-1"));
    {
        Box boxes{Box::question(QStringLiteral("印刷しますか?"), Answer::Yes)};
        QTest::keyClick(w.Edit_Zip, Qt::Key_F11);
    }
    QVERIFY(f.printer.log().contains(QStringLiteral("begin mivo_ZELBRA  ")));
}

void TestExtendedMode::journalOnlyInTheExtendedMode_data()
{
    QTest::addColumn<bool>("extended");
    QTest::newRow("off: no journal file") << false;
    QTest::newRow("on: the slip is journaled") << true;
}

void TestExtendedMode::journalOnlyInTheExtendedMode()
{
    QFETCH(bool, extended);
    Fixture f;
    {
        Box noBoxes;
        f.start(extended);
    }
    TForm_Main &w = *f.form;
    w.Edit_Zip->setText(QStringLiteral("100-0001"));
    w.Edit_Add1->setText(QStringLiteral("東京都千代田区千代田1-1"));
    w.Edit_Custo1->setText(QStringLiteral("山田太郎"));
    w.Edit_G1->setFocus();
    {
        Box boxes{Box::question(QStringLiteral("印刷しますか?"), Answer::Yes)};
        QTest::keyClick(w.Edit_G1, Qt::Key_F11);
    }
    QVERIFY(f.printer.log().contains(QStringLiteral("begin mivo_ZELBRA  ")));
    // The journal file appears only in the extended mode, and only after a printed slip.
    QCOMPARE(QFile::exists(f.dir.filePath(QStringLiteral("mivo_journal.sqlite"))), extended);
}

void TestExtendedMode::damagedTable()
{
    // A table cut short: the window starts and prints as without the mode; F3 says, once, why it
    // cannot.
    Fixture f;
    const QString table = f.dir.filePath(PostalTable::fileName());
    // Keeping the first 100 bytes leaves a table that is there but cannot be used.
    const QByteArray cut = readBytes(table).left(100);
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cut);
    file.close();
    {
        Box noBoxes;
        f.start(true);
    }
    TForm_Main &w = *f.form;
    w.Edit_Zip->setText(QStringLiteral("100-0001"));
    w.Edit_Add1->setText(QStringLiteral("大阪府"));
    w.Edit_Zip->setFocus();
    {
        // The error box names the table's path; the address is left as it was, and printing still
        // works as without the mode.
        Box boxes{Box::error(table)};
        QTest::keyClick(w.Edit_Zip, Qt::Key_F3);
    }
    QCOMPARE(w.Edit_Add1->text(), QStringLiteral("大阪府"));
    QCOMPARE(w.Panel_HelpMess->text(), PostalFlow::unusableGuidance());
    f.printer.clearLog();
    {
        Box boxes{Box::question(QStringLiteral("印刷しますか?"), Answer::Yes)};
        QTest::keyClick(w.Edit_Zip, Qt::Key_F11);
    }
    QVERIFY(f.printer.log().contains(QStringLiteral("begin mivo_ZELBRA  ")));
}

void TestExtendedMode::printKeyFromEveryControl_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("asked");
    // Without the mode some controls do not pass F11 or F2 to the window, so no box may appear.
    QTest::newRow("plain, time-slot box: idle") << false << "CheckBox_t1" << false;
    QTest::newRow("plain, save button: idle") << false << "BitBtn_My" << false;
    QTest::newRow("plain, item name: prints") << false << "Edit_G3" << true;
    QTest::newRow("extended, time-slot box") << true << "CheckBox_t1" << true;
    QTest::newRow("extended, save button") << true << "BitBtn_My" << true;
    QTest::newRow("extended, transfer button") << true << "BitBtn_1" << true;
    QTest::newRow("extended, memo") << true << "Memo1" << true;
}

// F11 asks the print question where the window hears it; F2 likewise asks to end.
void TestExtendedMode::printKeyFromEveryControl()
{
    QFETCH(bool, extended);
    QFETCH(QString, control);
    QFETCH(bool, asked);
    Fixture f;
    {
        Box noBoxes;
        f.start(extended);
    }
    TForm_Main &w = *f.form;
    w.Edit_Zip->setText(QStringLiteral("100-0001"));
    w.Edit_Add1->setText(QStringLiteral("東京都千代田区千代田1-1"));
    auto *target = w.findChild<QWidget *>(control);
    QVERIFY(target);
    // Some of these controls would not take the focus otherwise, and the key must start from the
    // control itself.
    target->setFocusPolicy(Qt::StrongFocus);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    if (asked) {
        // Answering No to both keeps the window open and starts no job, so each row checks only
        // that the questions are asked.
        Box boxes{Box::question(QStringLiteral("印刷しますか?"), Answer::No),
                  Box::question(QStringLiteral("終了しますか?"), Answer::No)};
        QTest::keyClick(target, Qt::Key_F11);
        QTest::keyClick(target, Qt::Key_F2);
    } else {
        Box noBoxes;
        QTest::keyClick(target, Qt::Key_F11);
        QTest::keyClick(target, Qt::Key_F2);
    }
}

// An empty folder: the plain mode reports the missing sender file as it always did; the
// extended mode says what to set up, in one box, and after a registration says what it stored.
void TestExtendedMode::firstStartGuides()
{
    QTemporaryDir empty;
    testing::FixedToday today{QDate(2026, 12, 14)};
    RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Office")}}};
    {
        // The plain window's start reports the missing sender file by name, and starting is all it
        // does.
        TForm_Main plain(printer);
        plain.setStartDirectory(empty.path());
        Box boxes{Box::error(QStringLiteral("my0.txt"))};
        plain.FormShow();
    }
    TForm_Main w(printer);
    w.setStartDirectory(empty.path());
    ExtendedMode::install(w, QStringLiteral("9.8.7"), QString());
    using Step = StartGuide::Step;
    {
        // The extended mode gathers everything missing into one notice instead of a box per file.
        Box boxes{Box::notice(StartGuide::message({Step::Sender, Step::Printer, Step::Position}))};
        w.FormShow();
    }
    QCOMPARE(w.Edit_MyZip->text(), QString());

    // A setup dialog that is cancelled; the button still stores a registration and reports what it
    // stored.
    struct Cancelled : TNkPrinterSetupDialog {
        bool execute(TNkPrinter &) override { return false; }
    } setup;
    w.setPrinterSetupDialog(&setup);
    {
        Box boxes{Box::notice(MainSession::registeredNotice(QStringLiteral("手差し"), QStringLiteral("Office"),
                                                            QStringLiteral("0"), QStringLiteral("0")))};
        w.BitBtn_PrnSet->click();
    }
    QVERIFY(QFile::exists(PrinterRegistration::path(empty.path())));
}

// A logout's signal while a printed batch of a thousand goes into the journal: the window hears
// it there, closes with its typing saved, and the journal still takes every printed order.
void TestExtendedMode::signalWhileABatchIsJournaled()
{
    Fixture f;
    {
        Box noBoxes;
        f.start(true);
    }
    TForm_Main &w = *f.form;
    SignalClose signalClose(w);
    const QString list = f.dir.filePath(QStringLiteral("orders.csv"));
    QByteArray rows = "Edit_Custo1,Edit_Zip,Edit_Add1\n";
    // A thousand orders all go to the same Tokyo address, each with its own name.
    for (int i = 0; i < 1000; ++i)
        rows += QStringLiteral("山田 %1,100-0001,東京都千代田区千代田%1\n").arg(i).toUtf8();
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(rows) == rows.size());
    file.close();
    BatchDialog dialog(w.session(), &w);
    dialog.Edit_File->setText(list);
    dialog.ComboBox_Preset->setCurrentIndex(dialog.ComboBox_Preset->findData(QString()));
    dialog.loadList();
    w.Edit_G1->setText(QStringLiteral("手作りジャム"));
    // SIGTERM is raised as the print job ends, so it arrives while the batch is written to the
    // journal.
    f.printer.afterEndDoc([] { ::raise(SIGTERM); });
    {
        Box boxes{Box::question(BatchSession::printQuestion(1000), Answer::Yes)};
        QCOMPARE(dialog.BitBtn_PrintClick(), BatchSession::Printed::Done);
    }
    // Saved while the journal was written, not after: nothing handled events since.
    QVERIFY(w.session().settingsWritten());
    QCOMPARE(ProfileFile(SettingsFile::path(f.dir.path())).readString(SettingsFile::section(), u"E_G1", {}),
             QStringLiteral("手作りジャム"));
    // The journal still holds one entry per printed order, all 1000.
    QCOMPARE(Journal(Journal::path(f.dir.path()), Journal::Access::Read).count(), 1000);
}

QTEST_MAIN(TestExtendedMode)
#include "test_extended_mode.moc"
