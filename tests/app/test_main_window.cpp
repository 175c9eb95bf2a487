/*
 * Drives the main slip window, TForm_Main, through real key presses and clicks on the offscreen
 * platform, with a RecordingPrinter in place of printing, a fixed date and message boxes that each
 * test scripts with BoxScript. Fixture owns a temporary start folder, writes the sender profile
 * and settings the start sequence reads, then builds, shows and activates the window. Most tests
 * start it inside a Box scope of its own, so the start's boxes are checked apart from those of the
 * action under test. Tests then compare focus, field text, colours, geometry, the printer log and
 * the files written to the folder.
 */
#include "app/EntryEdit.h"
#include "app/SLIP97YPrnUnit.h"
#include "app/mivo_dprintUnit.h"
#include "session/FieldRules.h"
#include "session/ShellOpen.h"
#include "print/PrinterRegistration.h"
#include "controls/SaNumEdit.h"
#include "platform/Clock.h"
#include "platform/Cp932Codec.h"
#include "platform/FileIo.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "tests/support/RecordingPrinter.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "shipment/ShipmentFields.h"

#include "tests/support/BoxScript.h"
#include "tests/support/FixedToday.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

using namespace mivo;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

namespace {

// Pinned through FixedToday, so the date picker and the start sequence see this day whatever the
// clock says.
const QDate kToday(2026, 12, 14);

// f holds zip, first and second address line, name and phone in that order and must have at least
// five entries; they are saved as the profile of the given sender tab.
void writeProfile(const QString &dir, int tab, const QStringList &f)
{
    TShipment s;
    s.Edit_MyZip = f[0];
    s.Edit_MyADD1 = f[1];
    s.Edit_MyADD2 = f[2];
    s.Edit_My = f[3];
    s.Edit_MyTEL = f[4];
    SenderProfiles::save(dir, tab, s);
}

// The tab-0 profile; its name, 佐藤 花子, is what many tests expect in Edit_My, and its postal code is
// checked after an unassisted start.
const QStringList kProfile = {u"530-0001"_qs, u"大阪府大阪市北区梅田2-2"_qs, u"梅田商店"_qs, u"佐藤 花子"_qs,
                              u"06-9876-5432"_qs};

// A window on a recording printer in its own start folder, shown and active.
struct Fixture {
    // Declared first, so destroyed last: the window, destroyed earlier, can still write into the
    // folder as it ends.
    QTemporaryDir dir;
    testing::FixedToday today{kToday};
    // Two devices; the first, Office, is the one the start selects and firstStartInAnEmptyFolder
    // expects in ComboBox1.
    RecordingPrinter printer{{RecordingPrinter::Device{u"Office"_qs}, RecordingPrinter::Device{u"Label"_qs}}};
    // Null until start().
    std::unique_ptr<TForm_Main> form;

    // Without a profile the folder lacks my0.txt, which the start sequence reports in an error box
    // naming it.
    explicit Fixture(bool profile = true)
    {
        if (profile)
            writeProfile(dir.path(), 0, kProfile);
    }
    // Written before start() so the start sequence loads it.
    void setting(const QString &key, const QString &value)
    {
        ProfileFile(SettingsFile::path(dir.path())).writeString(SettingsFile::section(), key, value);
    }
    // Starts the window; the boxes the start sequence shows are expected by the caller's script.
    TForm_Main &start()
    {
        // A new window on this fixture's printer.
        form = std::make_unique<TForm_Main>(printer);
        // Set before showing, as the start sequence reads its files from this folder.
        form->setStartDirectory(dir.path());
        form->show();
        // Called directly, not left to follow the first paint as in startsAfterItsFirstPaint, so
        // the start sequence has run and shown its boxes before start() returns, inside the
        // caller's Box scope.
        form->FormShow();
        // QTest keys go to the focus widget, which needs the window active; a failure only warns,
        // and tests then fail on their own checks.
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("window not active");
        return *form;
    }
    QString settingsValue(const QString &key) const
    {
        return ProfileFile(SettingsFile::path(dir.path())).readString(SettingsFile::section(), key, u"<none>"_qs);
    }
};

TNkPrinter &printerForBinding()
{
    // Static, so it outlives every window built on it without a fixture.
    static RecordingPrinter printer{{RecordingPrinter::Device{u"Office"_qs}}};
    return printer;
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

QString focusedName()
{
    QWidget *w = focused();
    // When the focus lies on a child of DateTimePicker_1, the picker's own name is reported, so
    // tables can name the picker.
    if (w && w->parentWidget() && w->parentWidget()->objectName() == u"DateTimePicker_1"_qs)
        return w->parentWidget()->objectName();
    return w ? w->objectName() : QString();
}

void typeText(QWidget *w, const QString &text)
{
    // Non-ASCII text goes as one typed string: QTest::keyClicks cannot send it.
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testing::failTestOnBoxScript();
        installFontSubstitutes();
    }

    void firstStartInAnEmptyFolder();
    void startsAfterItsFirstPaint();
    void startWithAnOutOfRangeFeed();
    void startWithoutAProfile();
    void namesAndLayout();
    void everyEntryFieldHasAControlOfItsKind_data();
    void everyEntryFieldHasAControlOfItsKind();
    void shutdownWritesTheFields_data();
    void shutdownWritesTheFields();
    void saveBeforeLogoutAndAgainAtTheEnd();
    void focusOrder_data();
    void focusOrder();
    void f2No();
    void f11InTheLastItem_data();
    void f11InTheLastItem();
    void keysElsewhereKeepTheirMeaning();
    void dateFilter();
    void typingLimits();
    void slotExclusion();
    void senderColouring();
    void tabChangeToANeverSavedTab();
    void senderSaveFromTheKeyboard();
    void transferIntoTheWindow();
    void addressCheckOnEntry();
    void mailButton();
    void positionDialogFromTheWindow();
    void positionDialogShowingsAlike();
    void printerLinesAreDisplays_data();
    void printerLinesAreDisplays();
    void programValuesShowFromTheStart_data();
    void programValuesShowFromTheStart();
    void typingKeepsTheCaret();
    void startUpBoxStandsOverTheLoadedWindow();
    void registrationWriteFailureSaysWrite_data();
    void registrationWriteFailureSaysWrite();
    void smallScreen_data();
    void smallScreen();
};

// With no profile the start shows the missing-file error; everything else is at its first-start
// default.
void TestMainWindow::firstStartInAnEmptyFolder()
{
    Fixture f(false);
    Box boxes{Box::error(u"my0.txt"_qs)};
    TForm_Main &w = f.start();
    QCOMPARE(w.windowTitle(), u"mivo　送り状印刷　< ゼルブラ　全国版　> ver1.13"_qs);
    QCOMPARE(w.ComboBox_SEL->currentText(), u"手差し"_qs);
    QCOMPARE(w.ComboBox_FontSize->currentText(), u"11"_qs);
    QCOMPARE(w.DateTimePicker_1->date(), kToday);
    for (EntryEdit *e : w.findChildren<EntryEdit *>())
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(w.CheckBox_My->isChecked());
    QVERIFY(w.CheckBox_Date_1->isChecked());
    QCOMPARE(w.ComboBox1->currentText(), u"Office"_qs);
    // Of the twelve function buttons only index 1 (F2, 中止) and index 10 (F11, 印刷) are live; the
    // others keep their key name as label. None takes focus, so a click leaves the caret in its
    // field.
    for (int i = 0; i < 12; ++i) {
        const bool active = i == 1 || i == 10;
        QCOMPARE(w.SpeedButton_F[i]->isEnabled(), active);
        QVERIFY(w.SpeedButton_F[i]->isVisible());
        QCOMPARE(w.SpeedButton_F[i]->focusPolicy(), Qt::NoFocus);
        if (!active)
            QCOMPARE(w.SpeedButton_F[i]->text(), u"F%1"_qs.arg(i + 1));
    }
    QCOMPARE(w.SpeedButton_F[1]->text(), u"中止"_qs);
    QCOMPARE(w.SpeedButton_F[10]->text(), u"印刷"_qs);
    // Two spaces, not empty, while nothing has been reported.
    QCOMPARE(w.StatusBar1->findChild<QLabel *>()->text(), u"  "_qs);
}

void TestMainWindow::startWithAnOutOfRangeFeed()
{
    Fixture f;
    // Feed index 5 lies beyond the list, so the window falls back to 手差し.
    f.setting(u"ComboBox_SEL"_qs, u"5"_qs);
    // Twenty digits, longer than any postal code, still load as stored.
    f.setting(u"E_ZIP"_qs, u"12345678901234567890"_qs);
    // An offset registered for 手差し that the offset label must not show.
    ProfileFile(f.dir.filePath(u"mivo_a500.ini"_qs)).writeString(u"手差し", u"mivoPrn_Top", u"30");
    Box noBoxes;
    TForm_Main &w = f.start();
    QCOMPARE(w.ComboBox_SEL->currentText(), u"手差し"_qs);
    // The lookup ran before the first entry was chosen, with no feed name.
    QCOMPARE(w.Label_Prn_Top->text(), u"0"_qs);
    QCOMPARE(w.Edit_Zip->text(), u"12345678901234567890"_qs);
    QCOMPARE(w.Edit_My->text(), u"佐藤 花子"_qs);
    // The focus starts in the recipient's postal code with its guidance, the caret after the 20th
    // character and nothing selected.
    QCOMPARE(focusedName(), u"Edit_Zip"_qs);
    QCOMPARE(w.Panel_HelpMess->text(), u"お届け先の郵便番号を入力して下さい"_qs);
    QCOMPARE(w.Edit_Zip->cursorPosition(), 20);
    QVERIFY(!w.Edit_Zip->hasSelectedText());
}

void TestMainWindow::startWithoutAProfile()
{
    Fixture f(false);
    // With no my0.txt the sender's name comes from the settings file instead.
    f.setting(u"OP023My"_qs, u"設定の名前"_qs);
    Box boxes{Box::error(u"my0.txt"_qs)};
    TForm_Main &w = f.start();
    QCOMPARE(w.Edit_My->text(), u"設定の名前"_qs);
}

void TestMainWindow::everyEntryFieldHasAControlOfItsKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // By the member's type, in the order of ShipmentMember's alternatives.
    const char *const kinds[] = {"QLineEdit", "QLineEdit", "QCheckBox", "QComboBox", "QDateEdit"};
    // Only fields marked as entries need a control; kinds[field.member.index()] picks the class
    // for the alternative the field's member holds, so reordering the alternatives breaks this
    // table.
    for (const ShipmentField &field : shipmentFields()) {
        if (field.entry)
            QTest::newRow(field.name.data()) << QString(field.name) << QString::fromLatin1(kinds[field.member.index()]);
    }
}

void TestMainWindow::everyEntryFieldHasAControlOfItsKind()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    // Built but neither started nor shown: the controls exist from construction, and the static
    // printer spares a fixture.
    TForm_Main w(printerForBinding());
    QWidget *control = w.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // inherits() accepts subclasses, so an EntryEdit passes as QLineEdit; on failure the message
    // names the actual class.
    QVERIFY2(control->inherits(kind.toLatin1().constData()), control->metaObject()->className());
}

void TestMainWindow::namesAndLayout()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    QCOMPARE(w.size(), QSize(682, 646));
    // Equal minimum and maximum fix the window at its size.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // Every name in the field focus order must exist as a child widget.
    for (QLatin1StringView name : FieldRules::focusOrder())
        QVERIFY2(w.findChild<QWidget *>(QString(name)), name.data());
    QCOMPARE(w.Memo1->size(), QSize(474, 108));
    QCOMPARE(w.Edit_Add1->width(), 440);
    QCOMPARE(w.Edit_G3->width(), 270);
    QCOMPARE(w.Edit_MyZip->width(), 78);
    QCOMPARE(w.BitBtn_SendMail->size(), QSize(60, 20));
    QCOMPARE(w.PageControl_My->count(), 10);
    QCOMPARE(w.PageControl_My->tabText(9), u"依頼主10"_qs);
    // Maps a control's origin into window coordinates, so nested controls compare with the
    // window's own rectangle.
    const auto inWindow = [&w](QWidget *c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
    QCOMPARE(inWindow(w.Panel_HelpMess), QRect(0, 572, 682, 30));
    QCOMPARE(inWindow(w.StatusBar1), QRect(0, 630, 682, 16));
    QCOMPARE(inWindow(w.GroupBox_Time), QRect(574, 433, 106, 137));
    // Nothing of the blocks runs past the window or into the next block's band.
    for (QWidget *child : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            QVERIFY2(w.rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
}

void TestMainWindow::shutdownWritesTheFields_data()
{
    // Both ways of ending the program must write the same settings, and only once.
    QTest::addColumn<bool>("byF2");
    QTest::newRow("中止 answered はい") << true;
    QTest::newRow("close box") << false;
}

void TestMainWindow::shutdownWritesTheFields()
{
    QFETCH(bool, byF2);
    Fixture f;
    {
        // The start is expected to show no box; the block ends that script before the test's own.
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    w.Edit_G1->setText(u"りんご"_qs);
    w.ComboBox_SEL->setCurrentIndex(1);
    w.CheckBox_t3->setChecked(true);
    if (byF2) {
        // はい to the quit question closes the window as the close box does.
        Box boxes{Box::question(u"終了しますか?"_qs, Answer::Yes)};
        QTest::keyClick(w.Edit_G1, Qt::Key_F2);
    } else {
        Box noBoxes;
        w.close();
    }
    QVERIFY(!w.isVisible());
    QCOMPARE(f.settingsValue(u"E_G1"_qs), u"りんご"_qs);
    QCOMPARE(f.settingsValue(u"ComboBox_SEL"_qs), u"1"_qs);
    // The sender name on screen, from the tab-0 profile, is stored under OP023My as well.
    QCOMPARE(f.settingsValue(u"OP023My"_qs), u"佐藤 花子"_qs);
    // A checked time-slot box is not stored at all, so the default comes back.
    QCOMPARE(f.settingsValue(u"CheckBox_t3"_qs), u"<none>"_qs);
    // Once: the window's end does not write again.
    QVERIFY(QFile::remove(SettingsFile::path(f.dir.path())));
    // Destroying the window after its file was removed must not create the file again.
    f.form.reset();
    QVERIFY(!QFile::exists(SettingsFile::path(f.dir.path())));
}

// The desktop asks for a save before a logout it may still cancel: the fields are written and
// the program goes on, and its end writes what changed since.
void TestMainWindow::saveBeforeLogoutAndAgainAtTheEnd()
{
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    Box noBoxes;
    w.Edit_G1->setText(u"りんご"_qs);
    w.saveSettingsNow();
    QCOMPARE(f.settingsValue(u"E_G1"_qs), u"りんご"_qs);
    QVERIFY(w.isVisible());
    // A change made after the early save must still reach the file when the window closes.
    w.Edit_G1->setText(u"みかん"_qs);
    w.close();
    QCOMPARE(f.settingsValue(u"E_G1"_qs), u"みかん"_qs);
}

void TestMainWindow::focusOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // Keys are kept as int in the table and cast back to Qt::Key when sent.
    const int up = Qt::Key_Up, enter = Qt::Key_Return, tab = Qt::Key_Tab;
    QTest::newRow("Up in the postal code: nothing") << u"Edit_Zip"_qs << up << u"Edit_Zip"_qs;
    QTest::newRow("Enter in the postal code") << u"Edit_Zip"_qs << enter << u"Edit_Add1"_qs;
    QTest::newRow("keypad Enter too") << u"Edit_Add1"_qs << int(Qt::Key_Enter) << u"Edit_Add2"_qs;
    QTest::newRow("Up in address 1") << u"Edit_Add1"_qs << up << u"Edit_Zip"_qs;
    QTest::newRow("Enter in the phone lands on 日付") << u"Edit_tel"_qs << enter << u"CheckBox_Date_1"_qs;
    // Enter on the date check box, like Enter in the last item, leaves the focus where it is; Tab
    // goes on from there.
    QTest::newRow("Enter on 日付: nothing") << u"CheckBox_Date_1"_qs << enter << u"CheckBox_Date_1"_qs;
    QTest::newRow("Tab on 日付 to the picker") << u"CheckBox_Date_1"_qs << tab << u"DateTimePicker_1"_qs;
    QTest::newRow("Enter in the picker") << u"DateTimePicker_1"_qs << enter << u"Edit_de_date1"_qs;
    QTest::newRow("Up in the picker") << u"DateTimePicker_1"_qs << up << u"CheckBox_Date_1"_qs;
    QTest::newRow("Enter in date 3 to the first item") << u"Edit_de_date3"_qs << enter << u"Edit_G1"_qs;
    QTest::newRow("Enter in item 2") << u"Edit_G2"_qs << enter << u"Edit_G3"_qs;
    QTest::newRow("Enter in item 3: the focus stays") << u"Edit_G3"_qs << enter << u"Edit_G3"_qs;
    QTest::newRow("Tab in item 3 to the paper feed") << u"Edit_G3"_qs << tab << u"ComboBox_SEL"_qs;
    QTest::newRow("Up in the sender postal code") << u"Edit_MyZip"_qs << up << u"CheckBox_My"_qs;
    QTest::newRow("Enter in the sender phone") << u"Edit_MyTEL"_qs << enter << u"BitBtn_My"_qs;
    // The save button is last in the order, so Tab wraps to the first field.
    QTest::newRow("Tab from the save button wraps") << u"BitBtn_My"_qs << tab << u"Edit_Zip"_qs;
    const int backtab = Qt::Key_Backtab;
    // Tab and Shift+Tab each leave the picker and the digits-only date fields in a single press.
    QTest::newRow("one Tab leaves the picker") << u"DateTimePicker_1"_qs << tab << u"Edit_de_date1"_qs;
    QTest::newRow("one Shift+Tab leaves the picker") << u"DateTimePicker_1"_qs << backtab << u"CheckBox_Date_1"_qs;
    QTest::newRow("Tab leaves digits-only date 1") << u"Edit_de_date1"_qs << tab << u"Edit_de_date2"_qs;
    QTest::newRow("Shift+Tab leaves digits-only date 1") << u"Edit_de_date1"_qs << backtab << u"DateTimePicker_1"_qs;
    QTest::newRow("Tab leaves digits-only date 2") << u"Edit_de_date2"_qs << tab << u"Edit_de_date3"_qs;
    QTest::newRow("Shift+Tab leaves digits-only date 2") << u"Edit_de_date2"_qs << backtab << u"Edit_de_date1"_qs;
}

void TestMainWindow::focusOrder()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    QWidget *start = w.findChild<QWidget *>(from);
    start->setFocus(Qt::OtherFocusReason);
    QCOMPARE(focusedName(), from);
    // Text before the key, for line edits only, so the check below proves the key typed nothing.
    const QString before = qobject_cast<QLineEdit *>(start) ? qobject_cast<QLineEdit *>(start)->text() : QString();
    // Sent to the focus widget, which for the picker may be a child of it rather than the picker
    // itself.
    QTest::keyClick(focused(), Qt::Key(key));
    QCOMPARE(focusedName(), to);
    if (auto *edit = qobject_cast<QLineEdit *>(start))
        QCOMPARE(edit->text(), before);  // Enter is never typed
}

void TestMainWindow::f2No()
{
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    w.Edit_G2->setFocus();
    {
        Box boxes{Box::question(u"終了しますか?"_qs, Answer::No)};
        QTest::keyClick(w.Edit_G2, Qt::Key_F2);
    }
    // いいえ keeps the window, sends the focus to Edit_Zip and writes no settings file.
    QVERIFY(w.isVisible());
    QCOMPARE(focusedName(), u"Edit_Zip"_qs);
    QVERIFY(!QFile::exists(SettingsFile::path(f.dir.path())));
}

void TestMainWindow::f11InTheLastItem_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("printed");
    QTest::newRow("はい prints, the focus stays") << Answer::Yes << u"Edit_G3"_qs << true;
    QTest::newRow("いいえ goes to the first item") << Answer::No << u"Edit_G1"_qs << false;
}

void TestMainWindow::f11InTheLastItem()
{
    QFETCH(Answer, answer);
    QFETCH(QString, focus);
    QFETCH(bool, printed);
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    w.Edit_G3->setFocus();
    // Drops the start's printer calls, so the log holds only what F11 caused.
    f.printer.clearLog();
    {
        Box boxes{Box::question(u"印刷しますか?"_qs, answer)};
        QTest::keyClick(w.Edit_G3, Qt::Key_F11);
    }
    QCOMPARE(focusedName(), focus);
    // はい prints one slip: the log has its begin line and the sender's name exactly once.
    QCOMPARE(f.printer.log().contains(u"begin mivo_ZELBRA  "_qs), printed);
    QCOMPARE(f.printer.log().filter(u"佐藤 花子"_qs).size(), printed ? 1 : 0);
}

void TestMainWindow::keysElsewhereKeepTheirMeaning()
{
    Fixture f;
    Box noBoxes;  // F11 on a time-slot box asks nothing
    TForm_Main &w = f.start();
    w.CheckBox_t2->setFocus();
    // F11 and F2 outside the item fields neither print nor ask to quit, and the focus stays.
    QTest::keyClick(w.CheckBox_t2, Qt::Key_F11);
    QTest::keyClick(w.CheckBox_t2, Qt::Key_F2);
    QCOMPARE(focusedName(), u"CheckBox_t2"_qs);
    QVERIFY(f.printer.log().filter(u"begin"_qs).isEmpty());
    // Fields the input method must not compose in say so to it; the others leave it alone.
    QVERIFY(!w.Edit_Zip->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(w.Edit_Zip->inputMethodHints() & Qt::ImhSensitiveData);
    QCOMPARE(w.Edit_Zip->echoMode(), QLineEdit::Normal);
    QVERIFY(w.Edit_Custo1->testAttribute(Qt::WA_InputMethodEnabled));
}

void TestMainWindow::dateFilter()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    w.Edit_de_date1->setFocus();
    // Letters are refused; of all that is typed into the first date field only 1 and 2 remain.
    QTest::keyClicks(w.Edit_de_date1, u"a1"_qs);
    typeText(w.Edit_de_date1, u"２"_qs);
    QTest::keyClicks(w.Edit_de_date1, u"2x9"_qs);
    QCOMPARE(w.Edit_de_date1->text(), u"12"_qs);
    QTest::keyClick(w.Edit_de_date1, Qt::Key_Backspace);
    QCOMPARE(w.Edit_de_date1->text(), u"1"_qs);
    QApplication::clipboard()->setText(u"7"_qs);
    // A pasted digit is refused even with room left.
    QTest::keyClick(w.Edit_de_date1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.Edit_de_date1->text(), u"1"_qs);
    // The third field takes anything, up to two characters.
    w.Edit_de_date3->setFocus();
    typeText(w.Edit_de_date3, u"午前中"_qs);
    QCOMPARE(w.Edit_de_date3->text(), u"午前"_qs);
}

void TestMainWindow::typingLimits()
{
    Fixture f;
    // Thirty-five characters stored earlier load in full, past the typing limit.
    f.setting(u"E_G1"_qs, QString(35, u'品'));
    Box noBoxes;
    TForm_Main &w = f.start();
    QCOMPARE(w.Edit_G1->text().size(), 35);
    w.Edit_G2->setFocus();
    // Thirty characters fill Edit_G2; the thirty-first is refused.
    typeText(w.Edit_G2, QString(30, u'あ'));
    typeText(w.Edit_G2, u"い"_qs);
    QCOMPARE(w.Edit_G2->text(), QString(30, u'あ'));
    // A loaded value over the limit can be shortened, but not lengthened.
    w.Edit_G1->setFocus();
    QTest::keyClick(w.Edit_G1, Qt::Key_Backspace);
    QCOMPARE(w.Edit_G1->text().size(), 34);
    // At 34 characters the field is still over its limit, so typed text is refused.
    typeText(w.Edit_G1, u"xy"_qs);
    QCOMPARE(w.Edit_G1->text().size(), 34);
}

void TestMainWindow::slotExclusion()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    // Checking one time-slot box unchecks the one checked before it.
    QTest::mouseClick(w.CheckBox_t1, Qt::LeftButton);
    QTest::mouseClick(w.CheckBox_t2, Qt::LeftButton);
    QVERIFY(!w.CheckBox_t1->isChecked());
    QVERIFY(w.CheckBox_t2->isChecked());
    QTest::mouseClick(w.CheckBox_t5, Qt::LeftButton);
    QVERIFY(!w.CheckBox_t2->isChecked());
    QVERIFY(w.CheckBox_t5->isChecked());
    // Clicking the checked box clears it, so all five can be clear at once.
    QTest::mouseClick(w.CheckBox_t5, Qt::LeftButton);
    for (QCheckBox *b : {w.CheckBox_t1, w.CheckBox_t2, w.CheckBox_t3, w.CheckBox_t4, w.CheckBox_t5})
        QVERIFY(!b->isChecked());
}

void TestMainWindow::senderColouring()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    // The normal base colour, to compare with once the box is ticked again.
    const QColor window = w.Edit_My->palette().color(QPalette::Base);
    // CheckBox_My starts checked; this click clears it and greys the five sender fields, which
    // keep their text and stay enabled.
    QTest::mouseClick(w.CheckBox_My, Qt::LeftButton);
    for (EntryEdit *e : {w.Edit_MyZip, w.Edit_MyADD1, w.Edit_MyADD2, w.Edit_My, w.Edit_MyTEL})
        QCOMPARE(e->palette().color(QPalette::Base), QColor(128, 128, 128));
    QCOMPARE(w.Edit_My->text(), u"佐藤 花子"_qs);
    QVERIFY(w.Edit_My->isEnabled());
    QTest::mouseClick(w.CheckBox_My, Qt::LeftButton);
    QCOMPARE(w.Edit_MyTEL->palette().color(QPalette::Base), window);
    QCOMPARE(w.Edit_My->text(), u"佐藤 花子"_qs);
}

void TestMainWindow::tabChangeToANeverSavedTab()
{
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    {
        // Tab 3 has no saved profile, so switching to it reports the missing my3.txt and leaves
        // the previous tab's values in the fields.
        Box boxes{Box::error(u"my3.txt"_qs)};
        w.PageControl_My->setCurrentIndex(3);
    }
    QCOMPARE(w.PageControl_My->currentIndex(), 3);
    QCOMPARE(w.Edit_My->text(), u"佐藤 花子"_qs);
    w.Edit_My->setText(u"新しい依頼主"_qs);
    {
        // Saving asks first, then reports success, and writes the profile of tab 3.
        Box boxes{Box::question(u"ご依頼主を登録しますか?"_qs, Answer::Yes), Box::notice(u"ご依頼主を登録しました"_qs)};
        QTest::mouseClick(w.BitBtn_My, Qt::LeftButton);
    }
    // The four blanks give way at once to the guidance of the field the focus goes to.
    QCOMPARE(focusedName(), u"Edit_MyZip"_qs);
    QCOMPARE(w.Panel_HelpMess->text(), u"ご依頼主の郵便番号を入力して下さい"_qs);
    // Read back from the folder, apart from the window.
    TShipment loaded;
    SenderProfiles::load(f.dir.path(), 3, loaded);
    QCOMPARE(loaded.Edit_My, u"新しい依頼主"_qs);
    // Back to the first tab: its own profile comes back.
    {
        Box noBoxes;
        w.PageControl_My->setCurrentIndex(0);
    }
    QCOMPARE(w.Edit_My->text(), u"佐藤 花子"_qs);
}

void TestMainWindow::senderSaveFromTheKeyboard()
{
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    w.Edit_MyTEL->setFocus();
    // Enter in the sender phone moves to the save button; Enter on the button presses it, and いいえ
    // still sends the focus to the sender postal code.
    QTest::keyClick(w.Edit_MyTEL, Qt::Key_Return);
    QCOMPARE(focusedName(), u"BitBtn_My"_qs);
    Box boxes{Box::question(u"ご依頼主を登録しますか?"_qs, Answer::No)};
    QTest::keyClick(w.BitBtn_My, Qt::Key_Return);
    QCOMPARE(focusedName(), u"Edit_MyZip"_qs);
}

void TestMainWindow::transferIntoTheWindow()
{
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    // An empty memo has a grey base; any text changes it.
    QCOMPARE(w.Memo1->palette().color(QPalette::Base), QColor(192, 192, 192));
    w.Memo1->setFocus();
    QCOMPARE(w.Panel_HelpMess->text(), FieldRules::memoGuidance());
    // The 〒 mark, the 様 suffix, the phone label and the full-width digits and hyphens must not
    // survive into the parsed fields below.
    w.Memo1->setPlainText(u"お届け先\n〒１００－０００１ 東京都千代田区千代田１－１\n山田太郎様\n電話番号：０９０－１２３４－５６７８\n"_qs);
    QVERIFY(w.Memo1->palette().color(QPalette::Base) != QColor(192, 192, 192));
    // Set before the transfer, which must leave the items alone.
    w.Edit_G1->setText(u"残る"_qs);
    {
        Box noBoxes;
        QTest::mouseClick(w.BitBtn_1, Qt::LeftButton);
    }
    QCOMPARE(w.Edit_Zip->text(), u"100-0001"_qs);
    QCOMPARE(w.Edit_Add1->text(), u"東京都千代田区千代田1-1"_qs);
    QCOMPARE(w.Edit_Custo1->text(), u"山田太郎"_qs);
    QCOMPARE(w.Edit_tel->text(), u"090-1234-5678"_qs);
    QCOMPARE(w.Edit_G1->text(), u"残る"_qs);
    QCOMPARE(focusedName(), u"Edit_Zip"_qs);

    {
        // Clearing the recipient asks first.
        Box boxes{Box::question(u"お届け先をクリアますか?"_qs, Answer::Yes)};
        QTest::mouseClick(w.BitBtn_CLS, Qt::LeftButton);
    }
    QVERIFY(w.Edit_Zip->text().isEmpty());
    // The memo's own clear button asks nothing and brings back the grey of an empty memo.
    QTest::mouseClick(w.BitBtn_MemoCLS, Qt::LeftButton);
    QVERIFY(w.Memo1->toPlainText().isEmpty());
    QCOMPARE(w.Memo1->palette().color(QPalette::Base), QColor(192, 192, 192));
    {
        // A transfer from an empty memo only reports that there is nothing to transfer.
        Box boxes{Box::notice(u"転送テキストがありません"_qs)};
        QTest::mouseClick(w.BitBtn_1, Qt::LeftButton);
    }
}

void TestMainWindow::addressCheckOnEntry()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    w.Edit_Add1->setText(QString(40, u'あ'));
    // Edit_Add1 never had the focus, so moving it here checks nothing although the text is long.
    w.Edit_Add2->setFocus();
    QVERIFY(w.Label_Warning->text().isEmpty());
    w.Edit_Add1->setFocus();
    typeText(w.Edit_Add1, u"い"_qs);
    QVERIFY(w.Label_Warning->text().isEmpty());  // not while typing
    w.Edit_Add2->setFocus();
    // Leaving Edit_Add1 at 41 characters shows the warning, and the help line moves on to the
    // field entered.
    QCOMPARE(w.Label_Warning->text(), u"警告:おところ①の文字数が多すぎます。　おところ②へ分割してください"_qs);
    QCOMPARE(w.Panel_HelpMess->text(), u"お届け先のおところ②を入力して下さい"_qs);
}

void TestMainWindow::mailButton()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    QStringList opened;
    // Replaces the shell opener so nothing is launched; each request is recorded and reported as
    // opened.
    ShellOpen::setOpener([&](const QString &a) {
        opened << a;
        return true;
    });
    QTest::mouseClick(w.BitBtn_SendMail, Qt::LeftButton);
    w.BitBtn_SendMail->setFocus();
    // Enter on the focused button opens as a click does: two requests in all.
    QTest::keyClick(w.BitBtn_SendMail, Qt::Key_Return);
    // Reset before the checks, so a failing check leaves no recording opener for later tests.
    ShellOpen::setOpener({});
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0].startsWith(u"mailto:"_qs));
    QVERIFY(opened[0].endsWith(u"bcc=&"_qs));
}


// "余白調整" opens the one print position dialog on the window's offsets; a store there reaches
// the registration file and the window's offset labels.
void TestMainWindow::positionDialogFromTheWindow()
{
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    // The window's position dialog exists before it is first shown.
    TForm_SLIP97YPrn *dialog = w.positionDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), u"Form_SLIP97YPrn"_qs);
    QCOMPARE(w.Label_Prn_Top->text(), u"0"_qs);

    bool sawDialog = false;
    // The dialog is modal, so the click below returns only once it closes; this timer, tied to the
    // dialog, runs inside its loop and drives it.
    QTimer::singleShot(0, dialog, [&] {
        sawDialog = dialog->isVisible();
        // A picture of the dialog, saved in the build directory to look at.
        dialog->grab().save(QStringLiteral(MIVO_BUILD_DIR "/window_position_dialog.png"));
        dialog->SaNumEdit_TOP->setText(u"30"_qs);
        dialog->SaNumEdit_LEFT->setText(u"-12"_qs);
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
        // Storing with はい closes the dialog and passes the offsets to the window's labels and the
        // 手差し section of the registration file.
        QTest::mouseClick(dialog->BitBtn_MRGN, Qt::LeftButton);
    });
    {
        Box noBoxes;
        QTest::mouseClick(w.BitBtn_PrnSet2, Qt::LeftButton);
    }
    QVERIFY(sawDialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(w.Label_Prn_Top->text(), u"30"_qs);
    QCOMPARE(w.Label_Prn_Left->text(), u"-12"_qs);
    const ProfileFile registration(PrinterRegistration::path(f.dir.path()));
    QCOMPARE(registration.readString(u"手差し"_qs, u"mivoPrn_Top"_qs, QString()), u"30"_qs);
    QCOMPARE(registration.readString(u"手差し"_qs, u"mivoPrn_Left"_qs, QString()), u"-12"_qs);
}

// Each showing of the position dialog, the first among them, is 190 × 160 outside and centred
// on the main window.
void TestMainWindow::positionDialogShowingsAlike()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    TForm_SLIP97YPrn *dialog = w.positionDialog();
    QList<QRect> outer;
    for (int showing = 0; showing < 2; ++showing) {
        QTimer::singleShot(0, dialog, [&] {
            // The outer frame at each showing; closing ends the dialog's loop so the click
            // returns.
            outer << dialog->frameGeometry();
            dialog->close();
        });
        QTest::mouseClick(w.BitBtn_PrnSet2, Qt::LeftButton);
    }
    QCOMPARE(outer.size(), 2);
    QCOMPARE(outer[0], outer[1]);
    QCOMPARE(outer[0].size(), QSize(190, 160));
    const QPoint offCentre = outer[0].center() - w.frameGeometry().center();
    // Off-centre by at most two pixels summed over both axes; the message gives the offsets.
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(u"%1, %2"_qs.arg(offCentre.x()).arg(offCentre.y())));
}

namespace {

// The printer setup dialog cancelled: the registration keeps the printer selected before it.
class CancelledSetup : public TNkPrinterSetupDialog {
public:
    // Reports Cancel without touching the printer.
    bool execute(TNkPrinter &) override { return false; }
};

// What the window had done when it first painted itself.
struct PaintWatch : QObject {
    const RecordingPrinter *printer = nullptr;
    bool painted = false;
    QStringList printerCallsBefore;
    int positionDialogsBefore = -1;
    // Records only at the first Paint event and lets every event through; printer must be set
    // before the filter is installed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            printerCallsBefore = printer->log();
            // Position dialogs existing at that moment, found among the watched window's children.
            positionDialogsBefore = int(watched->findChildren<TForm_SLIP97YPrn *>().size());
        }
        return false;
    }
};

} // namespace

void TestMainWindow::printerLinesAreDisplays_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("action");
    QTest::newRow("typing into the printer line") << u"ComboBox1"_qs << u"type"_qs;
    QTest::newRow("arrow down in the printer line") << u"ComboBox1"_qs << u"down"_qs;
    QTest::newRow("a pick from the printer list") << u"ComboBox1"_qs << u"pick"_qs;
    QTest::newRow("typing into the paper-size line") << u"ComboBox2"_qs << u"type"_qs;
    QTest::newRow("arrow down in the paper-size line") << u"ComboBox2"_qs << u"down"_qs;
}

void TestMainWindow::printerLinesAreDisplays()
{
    QFETCH(QString, line);
    QFETCH(QString, action);
    Fixture f;
    RecordingPrinter::Device office{u"Office"_qs};
    office.paperSizes = QStringList{u"A4"_qs, u"B5"_qs};
    // Replaced before start(), so the window is built on these devices; Office gains paper sizes
    // so ComboBox2 has a current text.
    f.printer = RecordingPrinter{{office, RecordingPrinter::Device{u"Label"_qs}}};
    Box noBoxes;
    TForm_Main &w = f.start();
    CancelledSetup setup;
    w.setPrinterSetupDialog(&setup);
    auto *box = w.findChild<QComboBox *>(line);
    const QString before = box->currentText();
    QVERIFY(!before.isEmpty());
    box->setFocus(Qt::MouseFocusReason);
    if (action == u"type") {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), u"Other"_qs);
    } else if (action == u"down") {
        QTest::keyClick(box, Qt::Key_Down);
    } else {
        // A pick is simulated by changing the index and emitting activated as a user choice would;
        // the window must put back the text shown before.
        box->setCurrentIndex(1);
        emit box->activated(1);
    }
    QCOMPARE(box->currentText(), before);
    // With the setup cancelled, the registration keeps Office and the printer stays on device 0.
    QTest::mouseClick(w.BitBtn_PrnSet, Qt::LeftButton);
    const ProfileFile registration(PrinterRegistration::path(f.dir.path()));
    QCOMPARE(registration.readString(u"手差し"_qs, u"PrnName"_qs, QString()), u"Office"_qs);
    QCOMPARE(f.printer.printerIndex(), 0);
}

void TestMainWindow::programValuesShowFromTheStart_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("field");
    QTest::newRow("transfer") << u"transfer"_qs << u"Edit_Add1"_qs;
    QTest::newRow("sender tab") << u"tab"_qs << u"Edit_MyADD1"_qs;
    QTest::newRow("start") << u"start"_qs << u"Edit_Add2"_qs;
}

// A value wider than its field shows its beginning; only the field the focus enters has its
// caret at the end.
void TestMainWindow::programValuesShowFromTheStart()
{
    QFETCH(QString, source);
    QFETCH(QString, field);
    const QString longAddress = u"京都府京都市中京区烏丸通御池上る二条殿町五百五十二番地 グランドメゾン烏丸御池 千二百三号室"_qs;
    Fixture f;
    // Tab 1's profile carries the long address in its first address line, for the tab case.
    writeProfile(f.dir.path(), 1, {u"600-0000"_qs, longAddress, QString(), u"京都商店"_qs, u"075-000-0000"_qs});
    // Only the start case stores it in the settings, as the second recipient address line.
    if (source == u"start")
        f.setting(u"E_AD2"_qs, longAddress);
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    if (source == u"transfer") {
        w.Memo1->setPlainText(u"〒604-0000\n"_qs + longAddress + u"\n山田太郎様\n075-123-4567\n"_qs);
        Box noBoxes;
        QTest::mouseClick(w.BitBtn_1, Qt::LeftButton);
    } else if (source == u"tab") {
        Box noBoxes;
        w.PageControl_My->setCurrentIndex(1);
    }
    auto *edit = w.findChild<EntryEdit *>(field);
    QCOMPARE(edit->text(), longAddress);
    // Wider than the field, so a caret at the end would scroll its beginning out of view.
    QVERIFY(edit->fontMetrics().horizontalAdvance(longAddress) > edit->width());
    QVERIFY(!edit->hasFocus());
    // Caret at 0, showing the beginning, while the field has no focus.
    QCOMPARE(edit->cursorPosition(), 0);
    // Entering it puts the caret after the last character, as for every field.
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->cursorPosition(), longAddress.size());
}

void TestMainWindow::typingKeepsTheCaret()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    w.Edit_Add1->setFocus();
    typeText(w.Edit_Add1, u"東京都千代田区"_qs);
    // Caret after 東京都, where the extra 都 goes in.
    w.Edit_Add1->setCursorPosition(3);
    typeText(w.Edit_Add1, u"都"_qs);
    // Any handler reads the fields and writes them back; what the user typed stays as typed.
    QTest::mouseClick(w.CheckBox_t2, Qt::LeftButton);
    w.Edit_Add1->setFocus();
    QCOMPARE(w.Edit_Add1->text(), u"東京都都千代田区"_qs);
    // A full-width digit in the postal code is converted where it was typed.
    w.Edit_Zip->setFocus();
    // Seven half-width digits, then a full-width hyphen typed after the third: it becomes - in
    // place, and the caret ends just past it, at 4.
    QTest::keyClicks(w.Edit_Zip, u"1000001"_qs);
    w.Edit_Zip->setCursorPosition(3);
    typeText(w.Edit_Zip, u"－"_qs);
    QCOMPARE(w.Edit_Zip->text(), u"100-0001"_qs);
    QCOMPARE(w.Edit_Zip->cursorPosition(), 4);
}

// The start sequence fails at its last step on a first start; the box stands over a window that
// shows what the steps before it set.
void TestMainWindow::startUpBoxStandsOverTheLoadedWindow()
{
    Fixture f(false);
    f.setting(u"E_G1"_qs, u"りんご"_qs);
    f.setting(u"ComboBox_SEL"_qs, u"1"_qs);
    ProfileFile(f.dir.filePath(u"mivo_a500.ini"_qs)).writeString(u"連続(４インチ)", u"mivoPrn_Top", u"25");
    QStringList behind;
    // Each box is recorded with the window's state at the moment it shows: its text and six
    // values, seven strings a box.
    MessageBox::setPresenter([&](MessageBox::Kind, const QString &text) {
        const TForm_Main &w = *f.form;
        behind << text << w.DateTimePicker_1->date().toString(Qt::ISODate) << w.ComboBox1->currentText()
               << w.ComboBox2->currentText() << w.ComboBox_SEL->currentText() << w.Label_Prn_Top->text()
               << w.Edit_G1->text();
        return MessageBox::Answer::Ok;
    });
    // Restores the default presenter however the test leaves.
    const auto restore = qScopeGuard([] { MessageBox::setPresenter({}); });
    f.start();
    // Seven strings: exactly one box was shown.
    QCOMPARE(behind.size(), 7);
    QVERIFY2(behind[0].contains(u"my0.txt"_qs), qPrintable(behind[0]));
    // The fixed date, the first printer, its paper size, the feed from index 1, that feed's offset
    // 25 from mivo_a500.ini and the stored item.
    QCOMPARE(behind.mid(1), (QStringList{u"2026-12-14"_qs, u"Office"_qs, u"A4"_qs, u"連続(４インチ)"_qs, u"25"_qs,
                                         u"りんご"_qs}));
}

void TestMainWindow::registrationWriteFailureSaysWrite_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::newRow("a folder where the file goes") << u"folder"_qs;
    QTest::newRow("a file over the size limit") << u"large"_qs;
    QTest::newRow("a FIFO where the file goes") << u"fifo"_qs;
}

// Offsets that cannot be stored: the box says the file could not be written, naming it, and
// what stands in the file's place is left as it is.
void TestMainWindow::registrationWriteFailureSaysWrite()
{
    QFETCH(QString, inTheWay);
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    // Each row puts something at this path that cannot be written as a file.
    const QString path = PrinterRegistration::path(f.dir.path());
    if (inTheWay == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (inTheWay == u"fifo") {
        // A named pipe made with POSIX mkfifo, readable and writable by the owner only.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte past the size FileIo accepts.
        QVERIFY(big.resize(FileIo::kMaxSize + 1));
    }
    TForm_SLIP97YPrn *dialog = w.positionDialog();
    bool stayedOpen = false;
    QTimer::singleShot(0, dialog, [&] {
        {
            // はい to storing, then an error naming the path with native separators.
            Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes),
                      Box::error(QDir::toNativeSeparators(path) + u" に書き込めません"_qs)};
            QTest::mouseClick(dialog->BitBtn_MRGN, Qt::LeftButton);
        }
        // Checked after the failure, before closing the dialog so the click below returns.
        stayedOpen = dialog->isVisible();
        dialog->close();
    });
    QTest::mouseClick(w.BitBtn_PrnSet2, Qt::LeftButton);
    QVERIFY(stayedOpen);
    const QFileInfo info(path);
    // The folder is still a folder and the large file keeps its size: nothing in the way was
    // removed or truncated.
    QCOMPARE(info.isDir(), inTheWay == u"folder");
    if (inTheWay == u"large")
        QCOMPARE(info.size(), FileIo::kMaxSize + 1);
}

void TestMainWindow::smallScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("scrolls");
    // In the window's own pixels: a screen at 125 % has 4/5 of its pixels for the window.
    const QMargins assumed(4, 32, 4, 4);
    // 768 less a 40-pixel panel leaves 728 rows, enough for 682, so nothing scrolls.
    QTest::newRow("1366×768 at 100 % with a panel") << QRect(0, 0, 1366, 728) << assumed << false;
    // At 125 % 1366 × 768 becomes 1093 × 614; less a 32-pixel panel, 582 rows, under 682.
    QTest::newRow("1366×768 at 125 % with a panel") << QRect(0, 0, 1093, 582) << assumed << true;
    // The same panel above: 26 + 588 = 614, with the area starting at y 26.
    QTest::newRow("1366×768 at 125 %, panel on top") << QRect(0, 26, 1093, 588) << assumed << true;
    // A 52-pixel title bar: 646 + 53 exceeds 614 even with no panel.
    QTest::newRow("1366×768 at 125 %, a window manager's tall frame")
        << QRect(0, 0, 1093, 614) << QMargins(1, 52, 1, 1) << true;
    // 600 is narrower than the 690 outer width.
    QTest::newRow("a narrow screen as well") << QRect(0, 0, 600, 500) << assumed << true;
}

// Where the screen is smaller than the window, the whole window is on it and every control can
// be reached: the page scrolls to the field the focus goes to.
void TestMainWindow::smallScreen()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(bool, scrolls);
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    w.placeOnScreen(available, frame);
    // A move places the frame's corner; the frame is the window manager's, not the test
    // platform's.
    const QRect outer(w.pos(), w.size().grownBy(frame));
    // The whole outer rectangle must lie in the available area; on failure the message gives it.
    QVERIFY2(available.contains(outer),
             qPrintable(u"%1,%2 %3×%4"_qs.arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
    if (!scrolls) {
        // Without scrolling the window keeps its fixed size.
        QCOMPARE(w.size(), QSize(682, 646));
        return;
    }
    QVERIFY(w.height() < 646);
    // The guidance line and the function keys stay under the scrolled page.
    QCOMPARE(w.Panel_HelpMess->mapTo(&w, QPoint(0, 0)).y(), w.height() - 74);
    auto *viewport = w.findChild<QScrollArea *>()->viewport();
    // True when the control's whole rectangle lies in the scroll area's visible viewport.
    const auto inView = [&](QWidget *control) {
        const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
        return viewport->rect().contains(shown);
    };
    QVERIFY(inView(w.Edit_Zip));
    w.DateTimePicker_1->setFocus();
    // Six Enters: picker, three date fields, first and second item, ending in Edit_G3, whose Enter
    // keeps the focus.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(focusedName(), u"Edit_G3"_qs);
    QVERIFY(inView(w.Edit_G3));
    w.Edit_MyTEL->setFocus();
    QTest::keyClick(w.Edit_MyTEL, Qt::Key_Return);
    QVERIFY(inView(w.BitBtn_My));
    w.BitBtn_My->setFocus();
    // Tab from the save button wraps to Edit_Zip, so the page must scroll back to the top.
    QTest::keyClick(w.BitBtn_My, Qt::Key_Tab);
    QCOMPARE(focusedName(), u"Edit_Zip"_qs);
    QVERIFY(inView(w.Edit_Zip));
}

// The first paint comes before anything asks the printer (a slow print service must not keep
// the window off the screen); the position dialog and the start sequence follow at once.
void TestMainWindow::startsAfterItsFirstPaint()
{
    Fixture f;
    Box noBoxes;
    // Built without Fixture::start(): FormShow is not called directly, and the start must follow
    // the showing on its own.
    TForm_Main form(f.printer);
    form.setStartDirectory(f.dir.path());
    PaintWatch watch;
    watch.printer = &f.printer;
    // Installed before show() so the first Paint event is caught.
    form.installEventFilter(&watch);
    form.show();
    // Waits up to five seconds for the start sequence to finish.
    QVERIFY(QTest::qWaitFor([&] { return form.session().started(); }, 5000));
    QVERIFY(watch.painted);
    // Before the first paint: no printer call and no position dialog.
    QCOMPARE(watch.printerCallsBefore, QStringList());
    QCOMPARE(watch.positionDialogsBefore, 0);
    // After it: device 0 selected, one position dialog, and the tab-0 profile loaded.
    QVERIFY(f.printer.log().contains(u"select 0"_qs));
    QCOMPARE(form.findChildren<TForm_SLIP97YPrn *>().size(), 1);
    QCOMPARE(form.Edit_MyZip->text(), kProfile[0]);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
