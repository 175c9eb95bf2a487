#include "app/EntryEdit.h"
#include "app/SLIP97YPrnUnit.h"
#include "app/mivo_dprintUnit.h"
#include "session/FieldRules.h"
#include "session/ShellOpen.h"
#include "print/PrinterRegistration.h"
#include "controls/SaNumEdit.h"
#include "platform/Clock.h"
#include "platform/Cp932Codec.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "platform/RecordingPrinter.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"

#include "BoxScriptFailure.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace mivo;
using Answer = MessageBox::Answer;
using Box = MessageBox::Script;

namespace {

const QDate kToday(2026, 12, 14);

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

const QStringList kProfile = {u"530-0001"_qs, u"大阪府大阪市北区梅田2-2"_qs, u"梅田商店"_qs, u"佐藤 花子"_qs,
                              u"06-9876-5432"_qs};

// A window on a recording printer in its own start folder, shown and active.
struct Fixture {
    QTemporaryDir dir;
    Clock::Fixed today{kToday};
    RecordingPrinter printer{{RecordingPrinter::Device{u"Office"_qs}, RecordingPrinter::Device{u"Label"_qs}}};
    std::unique_ptr<TForm_Main> form;

    explicit Fixture(bool profile = true)
    {
        if (profile)
            writeProfile(dir.path(), 0, kProfile);
    }
    void setting(const QString &key, const QString &value)
    {
        ProfileFile(SettingsFile::path(dir.path())).writeString(SettingsFile::section(), key, value);
    }
    // Starts the window; the boxes the start sequence shows are expected by the caller's script.
    TForm_Main &start()
    {
        form = std::make_unique<TForm_Main>(printer);
        form->setStartDirectory(dir.path());
        form->show();
        form->FormShow();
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

QWidget *focused()
{
    return QApplication::focusWidget();
}

QString focusedName()
{
    QWidget *w = focused();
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
    void startWithAnOutOfRangeFeed();
    void startWithoutAProfile();
    void namesAndLayout();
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
};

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
    QCOMPARE(w.StatusBar1->findChild<QLabel *>()->text(), u"  "_qs);
}

void TestMainWindow::startWithAnOutOfRangeFeed()
{
    Fixture f;
    f.setting(u"ComboBox_SEL"_qs, u"5"_qs);
    f.setting(u"E_ZIP"_qs, u"12345678901234567890"_qs);
    ProfileFile(f.dir.filePath(u"mivo_a500.ini"_qs)).writeString(u"手差し", u"mivoPrn_Top", u"30");
    Box noBoxes;
    TForm_Main &w = f.start();
    QCOMPARE(w.ComboBox_SEL->currentText(), u"手差し"_qs);
    // The lookup ran before the first entry was chosen, with no feed name.
    QCOMPARE(w.Label_Prn_Top->text(), u"0"_qs);
    QCOMPARE(w.Edit_Zip->text(), u"12345678901234567890"_qs);
    QCOMPARE(w.Edit_My->text(), u"佐藤 花子"_qs);
    QCOMPARE(focusedName(), u"Edit_Zip"_qs);
    QCOMPARE(w.Panel_HelpMess->text(), u"お届け先の郵便番号を入力して下さい"_qs);
    QCOMPARE(w.Edit_Zip->cursorPosition(), 20);
    QVERIFY(!w.Edit_Zip->hasSelectedText());
}

void TestMainWindow::startWithoutAProfile()
{
    Fixture f(false);
    f.setting(u"OP023My"_qs, u"設定の名前"_qs);
    Box boxes{Box::error(u"my0.txt"_qs)};
    TForm_Main &w = f.start();
    QCOMPARE(w.Edit_My->text(), u"設定の名前"_qs);
}

void TestMainWindow::namesAndLayout()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    QCOMPARE(w.size(), QSize(682, 646));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    for (QLatin1StringView name : FieldRules::focusOrder())
        QVERIFY2(w.findChild<QWidget *>(QString(name)), name.data());
    QCOMPARE(w.Memo1->size(), QSize(474, 108));
    QCOMPARE(w.Edit_Add1->width(), 440);
    QCOMPARE(w.Edit_G3->width(), 270);
    QCOMPARE(w.PageControl_My->count(), 10);
    QCOMPARE(w.PageControl_My->tabText(9), u"依頼主10"_qs);
    QCOMPARE(w.Panel_HelpMess->geometry(), QRect(0, 572, 682, 30));
    QCOMPARE(w.StatusBar1->geometry(), QRect(0, 630, 682, 16));
    // Nothing of the blocks runs past the window or into the next block's band.
    for (QWidget *child : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            QVERIFY2(w.rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
}

void TestMainWindow::shutdownWritesTheFields_data()
{
    QTest::addColumn<bool>("byF2");
    QTest::newRow("中止 answered はい") << true;
    QTest::newRow("close box") << false;
}

void TestMainWindow::shutdownWritesTheFields()
{
    QFETCH(bool, byF2);
    Fixture f;
    {
        Box noBoxes;
        f.start();
    }
    TForm_Main &w = *f.form;
    w.Edit_G1->setText(u"りんご"_qs);
    w.ComboBox_SEL->setCurrentIndex(1);
    w.CheckBox_t3->setChecked(true);
    if (byF2) {
        Box boxes{Box::question(u"終了しますか?"_qs, Answer::Yes)};
        QTest::keyClick(w.Edit_G1, Qt::Key_F2);
    } else {
        Box noBoxes;
        w.close();
    }
    QVERIFY(!w.isVisible());
    QCOMPARE(f.settingsValue(u"E_G1"_qs), u"りんご"_qs);
    QCOMPARE(f.settingsValue(u"ComboBox_SEL"_qs), u"1"_qs);
    QCOMPARE(f.settingsValue(u"OP023My"_qs), u"佐藤 花子"_qs);
    QCOMPARE(f.settingsValue(u"CheckBox_t3"_qs), u"<none>"_qs);
    // Once: the window's end does not write again.
    QVERIFY(QFile::remove(SettingsFile::path(f.dir.path())));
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
    w.Edit_G1->setText(u"みかん"_qs);
    w.close();
    QCOMPARE(f.settingsValue(u"E_G1"_qs), u"みかん"_qs);
}

void TestMainWindow::focusOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    const int up = Qt::Key_Up, enter = Qt::Key_Return, tab = Qt::Key_Tab;
    QTest::newRow("Up in the postal code: nothing") << u"Edit_Zip"_qs << up << u"Edit_Zip"_qs;
    QTest::newRow("Enter in the postal code") << u"Edit_Zip"_qs << enter << u"Edit_Add1"_qs;
    QTest::newRow("keypad Enter too") << u"Edit_Add1"_qs << int(Qt::Key_Enter) << u"Edit_Add2"_qs;
    QTest::newRow("Up in address 1") << u"Edit_Add1"_qs << up << u"Edit_Zip"_qs;
    QTest::newRow("Enter in the phone lands on 日付") << u"Edit_tel"_qs << enter << u"CheckBox_Date_1"_qs;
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
    QTest::newRow("Tab from the save button wraps") << u"BitBtn_My"_qs << tab << u"Edit_Zip"_qs;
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
    const QString before = qobject_cast<QLineEdit *>(start) ? qobject_cast<QLineEdit *>(start)->text() : QString();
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
    f.printer.clearLog();
    {
        Box boxes{Box::question(u"印刷しますか?"_qs, answer)};
        QTest::keyClick(w.Edit_G3, Qt::Key_F11);
    }
    QCOMPARE(focusedName(), focus);
    QCOMPARE(f.printer.log().contains(u"begin mivo_ZELBRA  "_qs), printed);
    QCOMPARE(f.printer.log().filter(u"佐藤 花子"_qs).size(), printed ? 1 : 0);
}

void TestMainWindow::keysElsewhereKeepTheirMeaning()
{
    Fixture f;
    Box noBoxes;  // F11 on a time-slot box asks nothing
    TForm_Main &w = f.start();
    w.CheckBox_t2->setFocus();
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
    QTest::keyClicks(w.Edit_de_date1, u"a1"_qs);
    typeText(w.Edit_de_date1, u"２"_qs);
    QTest::keyClicks(w.Edit_de_date1, u"2x9"_qs);
    QCOMPARE(w.Edit_de_date1->text(), u"12"_qs);
    QTest::keyClick(w.Edit_de_date1, Qt::Key_Backspace);
    QCOMPARE(w.Edit_de_date1->text(), u"1"_qs);
    QApplication::clipboard()->setText(u"7"_qs);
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
    f.setting(u"E_G1"_qs, QString(35, u'品'));
    Box noBoxes;
    TForm_Main &w = f.start();
    QCOMPARE(w.Edit_G1->text().size(), 35);
    w.Edit_G2->setFocus();
    typeText(w.Edit_G2, QString(30, u'あ'));
    typeText(w.Edit_G2, u"い"_qs);
    QCOMPARE(w.Edit_G2->text(), QString(30, u'あ'));
    // A loaded value over the limit can be shortened, but not lengthened.
    w.Edit_G1->setFocus();
    QTest::keyClick(w.Edit_G1, Qt::Key_Backspace);
    QCOMPARE(w.Edit_G1->text().size(), 34);
    typeText(w.Edit_G1, u"xy"_qs);
    QCOMPARE(w.Edit_G1->text().size(), 34);
}

void TestMainWindow::slotExclusion()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    QTest::mouseClick(w.CheckBox_t1, Qt::LeftButton);
    QTest::mouseClick(w.CheckBox_t2, Qt::LeftButton);
    QVERIFY(!w.CheckBox_t1->isChecked());
    QVERIFY(w.CheckBox_t2->isChecked());
    QTest::mouseClick(w.CheckBox_t5, Qt::LeftButton);
    QVERIFY(!w.CheckBox_t2->isChecked());
    QVERIFY(w.CheckBox_t5->isChecked());
    QTest::mouseClick(w.CheckBox_t5, Qt::LeftButton);
    for (QCheckBox *b : {w.CheckBox_t1, w.CheckBox_t2, w.CheckBox_t3, w.CheckBox_t4, w.CheckBox_t5})
        QVERIFY(!b->isChecked());
}

void TestMainWindow::senderColouring()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    const QColor window = w.Edit_My->palette().color(QPalette::Base);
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
        Box boxes{Box::error(u"my3.txt"_qs)};
        w.PageControl_My->setCurrentIndex(3);
    }
    QCOMPARE(w.PageControl_My->currentIndex(), 3);
    QCOMPARE(w.Edit_My->text(), u"佐藤 花子"_qs);
    w.Edit_My->setText(u"新しい依頼主"_qs);
    {
        Box boxes{Box::question(u"ご依頼主を登録しますか?"_qs, Answer::Yes), Box::notice(u"ご依頼主を登録しました"_qs)};
        QTest::mouseClick(w.BitBtn_My, Qt::LeftButton);
    }
    // The four blanks give way at once to the guidance of the field the focus goes to.
    QCOMPARE(focusedName(), u"Edit_MyZip"_qs);
    QCOMPARE(w.Panel_HelpMess->text(), u"ご依頼主の郵便番号を入力して下さい"_qs);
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
    QCOMPARE(w.Memo1->palette().color(QPalette::Base), QColor(192, 192, 192));
    w.Memo1->setFocus();
    QCOMPARE(w.Panel_HelpMess->text(), FieldRules::memoGuidance());
    w.Memo1->setPlainText(u"お届け先\n〒１００－０００１ 東京都千代田区千代田１－１\n山田太郎様\n電話番号：０９０－１２３４－５６７８\n"_qs);
    QVERIFY(w.Memo1->palette().color(QPalette::Base) != QColor(192, 192, 192));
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
        Box boxes{Box::question(u"お届け先をクリアますか?"_qs, Answer::Yes)};
        QTest::mouseClick(w.BitBtn_CLS, Qt::LeftButton);
    }
    QVERIFY(w.Edit_Zip->text().isEmpty());
    QTest::mouseClick(w.BitBtn_MemoCLS, Qt::LeftButton);
    QVERIFY(w.Memo1->toPlainText().isEmpty());
    QCOMPARE(w.Memo1->palette().color(QPalette::Base), QColor(192, 192, 192));
    {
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
    w.Edit_Add2->setFocus();
    QVERIFY(w.Label_Warning->text().isEmpty());
    w.Edit_Add1->setFocus();
    typeText(w.Edit_Add1, u"い"_qs);
    QVERIFY(w.Label_Warning->text().isEmpty());  // not while typing
    w.Edit_Add2->setFocus();
    QCOMPARE(w.Label_Warning->text(), u"警告:おところ①の文字数が多すぎます。　おところ②へ分割してください"_qs);
    QCOMPARE(w.Panel_HelpMess->text(), u"お届け先のおところ②を入力して下さい"_qs);
}

void TestMainWindow::mailButton()
{
    Fixture f;
    Box noBoxes;
    TForm_Main &w = f.start();
    QStringList opened;
    ShellOpen::setOpener([&](const QString &a) { opened << a; });
    QTest::mouseClick(w.BitBtn_SendMail, Qt::LeftButton);
    w.BitBtn_SendMail->setFocus();
    QTest::keyClick(w.BitBtn_SendMail, Qt::Key_Return);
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
    TForm_SLIP97YPrn *dialog = w.positionDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), u"Form_SLIP97YPrn"_qs);
    QCOMPARE(w.Label_Prn_Top->text(), u"0"_qs);

    bool sawDialog = false;
    QTimer::singleShot(0, dialog, [&] {
        sawDialog = dialog->isVisible();
        dialog->grab().save(QStringLiteral(MIVO_BUILD_DIR "/window_position_dialog.png"));
        dialog->SaNumEdit_TOP->setText(u"30"_qs);
        dialog->SaNumEdit_LEFT->setText(u"-12"_qs);
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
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

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
