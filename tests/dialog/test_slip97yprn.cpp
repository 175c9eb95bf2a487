/*
 * Shows the TForm_SLIP97YPrn dialog for real on a shipment in a temporary folder and drives it
 * with keys and clicks, checking its layout, the offsets it shows, its focus moves and what a
 * store does. Fixture ties together the shipment, the PositionAdjustment built on it and the
 * dialog built on that, so a test changes the shipment, opens the dialog and reads the
 * registration file back through stored(). The confirmation question and error box are answered by
 * scripted boxes, and a counter records any beep from the two number fields. Each showing reloads
 * the fields from the shipment, and only a Yes that writes the file closes the dialog and changes
 * the shipment.
 */
#include "app/SLIP97YPrnUnit.h"
#include "print/PrinterRegistration.h"
#include "shipment/Shipment.h"
#include "controls/SaNumEdit.h"
#include "platform/Cp932Codec.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"

#include "tests/support/BoxScript.h"
#include "../files/FileBytes.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace mivo;
using Box = testing::BoxScript;
using Answer = MessageBox::Answer;

namespace {

// The dialog on a shipment whose offsets the main window would hold, in a folder of its own.
struct Fixture {
    // Member order matters: shipment is built before adjustment, which is built on it, and dialog
    // after both; destruction runs in the reverse order.
    QTemporaryDir dir;
    TShipment shipment;
    PositionAdjustment adjustment{shipment};
    std::unique_ptr<TForm_SLIP97YPrn> dialog;
    // Counts beeps from either number field; most tests expect none.
    int beeps = 0;

    // The shipment is filled before the dialog is made, with printer index 1 and the given offset
    // texts; mainWindow, when given, is passed to the dialog, which centers on it (checked in
    // controls()).
    Fixture(const QString &top, const QString &left, QWidget *mainWindow = nullptr)
    {
        shipment.Label_CurrentDir = dir.path();
        shipment.ComboBox1.text = QStringLiteral("Printer A");
        shipment.Label_PrinterIndex = QStringLiteral("1");
        shipment.Label_Prn_Top = top;
        shipment.Label_Prn_Left = left;
        dialog = std::make_unique<TForm_SLIP97YPrn>(adjustment, mainWindow);
        for (TSaNumEdit *field : {dialog->SaNumEdit_TOP, dialog->SaNumEdit_LEFT})
            field->setBeepFunction([this] { ++beeps; });
    }

    // Returns false when the window is never exposed or never becomes active, so callers wrap it
    // in QVERIFY; keys sent before activation could miss the dialog.
    bool open()
    {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return false;
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog.get());
    }

    QString path() const { return PrinterRegistration::path(dir.path()); }
    QString stored(const QString &key) const
    {
        return ProfileFile(path()).readString(shipment.paperFeedText(), key, QStringLiteral("<none>"));
    }
    // Enter to whatever has the focus, as the user presses it.
    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
};

} // namespace

class TestSlip97YPrn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once, before any dialog is made.
        installFontSubstitutes();
        testing::failTestOnBoxScript();
    }
    void controls();
    void showsStoredOffsets_data();
    void showsStoredOffsets();
    void typedNumberIsStoredPlain();
    void fourEntersStore();
    void loneSignIsStoredEmpty();
    void upMovesBack();
    void pointKeyDoesNothing_data();
    void pointKeyDoesNothing();
    void escapeDoesNotClose();
    void unitIsShownAndEscapeCloses();
    void closeBoxChangesNothingAndNextShowingReloads();
    void noLeavesFileAndDialog();
    void failedStoreStaysOpen();
    void modalShowingStoresAndReturns();
    void screenshot();
};

void TestSlip97YPrn::controls()
{
    // A shown main window gives the dialog something to center on.
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 600, 400);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    Fixture f(u"0"_qs, u"0"_qs, &mainWindow);
    TForm_SLIP97YPrn &d = *f.dialog;
    // Before showing, both fields are empty and set for whole numbers of up to 9 digits, with a
    // sign, grouping comma, selection on entry and no error beep.
    for (TSaNumEdit *field : {d.SaNumEdit_TOP, d.SaNumEdit_LEFT}) {
        QCOMPARE(field->errorBeep(), false);
        QCOMPARE(field->decimalLength(), 0);
        QCOMPARE(field->minus(), true);
        QCOMPARE(field->integerLength(), 9);
        QCOMPARE(field->comma(), true);
        QCOMPARE(field->autoSelect(), true);
        QCOMPARE(field->text(), QString());
    }

    QVERIFY(f.open());
    QCOMPARE(d.windowTitle(), u"印字位置調整"_qs);
    // The outer frame, not just the client area, is 190 × 160, and equal minimum and maximum sizes
    // keep it fixed.
    QCOMPARE(d.frameGeometry().size(), QSize(190, 160));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.frameGeometry().center(), mainWindow.frameGeometry().center());
    QCOMPARE(d.font().pixelSize(), 12);
    QCOMPARE(d.findChild<QGroupBox *>(u"GroupBox1"_qs)->title(), u"印字位置調整セット"_qs);
    QCOMPARE(d.GroupBox1->geometry(), QRect(20, 20, 142, 71));
    QCOMPARE(d.findChild<TSaNumEdit *>(u"SaNumEdit_TOP"_qs)->geometry(), QRect(82, 15, 50, 20));
    QCOMPARE(d.findChild<TSaNumEdit *>(u"SaNumEdit_LEFT"_qs)->geometry(), QRect(82, 39, 50, 20));
    QCOMPARE(d.findChild<QPushButton *>(u"BitBtn_MRGN"_qs)->geometry(), QRect(30, 98, 122, 25));
    QCOMPARE(d.BitBtn_MRGN->text(), u"印字位置登録"_qs);
    for (QLabel *label : {d.Label1, d.Label2}) {
        QCOMPARE(label->font().pixelSize(), 13);
        // Only the horizontal part of the alignment is checked.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(label->x(), 6);
        QCOMPARE(label->width(), 72);
    }
    QCOMPARE(d.Label1->text(), u"TOPﾏｰｼﾞﾝ"_qs);
    QCOMPARE(d.Label1->y(), 17);
    QCOMPARE(d.Label2->text(), u"LEFTﾏｰｼﾞﾝ"_qs);
    QCOMPARE(d.Label2->y(), 41);

    // Tab order, and no default button at any point of it.
    QCOMPARE(QApplication::focusWidget(), d.SaNumEdit_TOP);
    // Tab walks from top to left to the button and back to top.
    QTest::keyClick(d.SaNumEdit_TOP, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.SaNumEdit_LEFT);
    QTest::keyClick(d.SaNumEdit_LEFT, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.BitBtn_MRGN);
    QTest::keyClick(d.BitBtn_MRGN, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.SaNumEdit_TOP);
    // In a QDialog a default button would take Enter, while fourEntersStore needs Enter in a field
    // to move the focus on.
    QVERIFY(!d.BitBtn_MRGN->isDefault());
}

void TestSlip97YPrn::showsStoredOffsets_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("30") << "30" << "30" << "30";
    QTest::newRow("-12") << "-12" << "-12" << "-12";
    // text() holds the plain digits while valText() shows the grouping: "1234" against "1,234".
    QTest::newRow("1234 with its comma") << "1234" << "1234" << "1,234";
    QTest::newRow("0012") << "0012" << "12" << "12";
    QTest::newRow("1.5") << "1.5" << "1" << "1";
    // "x1" is not a number, so both texts are empty.
    QTest::newRow("not a number") << "x1" << "" << "";
}

void TestSlip97YPrn::showsStoredOffsets()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    Fixture f(stored, stored);
    QVERIFY(f.open());
    QCOMPARE(f.dialog->SaNumEdit_TOP->text(), text);
    QCOMPARE(f.dialog->SaNumEdit_TOP->valText(), shown);
    QCOMPARE(f.dialog->SaNumEdit_LEFT->valText(), shown);
    // The top field has the focus with its whole text selected, so typing replaces it.
    QCOMPARE(QApplication::focusWidget(), f.dialog->SaNumEdit_TOP);
    // The selection covers the shown text, comma included: five characters for "1,234".
    QCOMPARE(f.dialog->SaNumEdit_TOP->selLength(), shown.size());
}

void TestSlip97YPrn::typedNumberIsStoredPlain()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    // Typing replaces the "30" that autoSelect selected when the field took the focus.
    QTest::keyClicks(f.dialog->SaNumEdit_TOP, u"1234"_qs);
    QCOMPARE(f.dialog->SaNumEdit_TOP->valText(), u"1,234"_qs);

    {
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
        QTest::mouseClick(f.dialog->BitBtn_MRGN, Qt::LeftButton);
    }
    // A Yes that stores hides the dialog.
    QVERIFY(!f.dialog->isVisible());
    // The file keeps the plain "1234", not the shown "1,234".
    QCOMPARE(f.stored(u"mivoPrn_Top"_qs), u"1234"_qs);
    QCOMPARE(f.stored(u"mivoPrn_Left"_qs), u"-12"_qs);
    QCOMPARE(f.stored(u"PrnName"_qs), u"Printer A"_qs);
    QCOMPARE(f.stored(u"PrnNoIndex"_qs), u"1"_qs);
    QCOMPARE(f.shipment.Label_Prn_Top, u"1234"_qs);
    QCOMPARE(f.shipment.Label_Prn_Left, u"-12"_qs);
}

void TestSlip97YPrn::fourEntersStore()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    {
        // An empty script: no box may appear during these two Enters.
        Box noBoxes;
        f.enter();
        QCOMPARE(QApplication::focusWidget(), f.dialog->SaNumEdit_LEFT);
        // "-12" is three characters, all selected.
        QCOMPARE(f.dialog->SaNumEdit_LEFT->selLength(), 3); // entered by Enter like by Tab
        f.enter();
        QCOMPARE(QApplication::focusWidget(), f.dialog->BitBtn_MRGN);
    }
    // The third Enter presses the button; the fourth is the question's default answer.
    {
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
        f.enter();
    }
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.stored(u"mivoPrn_Top"_qs), u"30"_qs);
    QCOMPARE(f.stored(u"mivoPrn_Left"_qs), u"-12"_qs);
    QCOMPARE(f.beeps, 0);
}

void TestSlip97YPrn::loneSignIsStoredEmpty()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    QTest::keyClicks(f.dialog->SaNumEdit_TOP, u"-"_qs);
    // A sign with no digits stays in the field as typed.
    QCOMPARE(f.dialog->SaNumEdit_TOP->text(), u"-"_qs);
    {
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
        QTest::mouseClick(f.dialog->BitBtn_MRGN, Qt::LeftButton);
    }
    QCOMPARE(f.stored(u"mivoPrn_Top"_qs), QString());
    QCOMPARE(f.shipment.Label_Prn_Top, QString());
}

void TestSlip97YPrn::upMovesBack()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    // Up in the first field stays there; in the second it moves back to the first, and neither
    // changes any text.
    QTest::keyClick(f.dialog->SaNumEdit_TOP, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f.dialog->SaNumEdit_TOP);
    f.dialog->SaNumEdit_LEFT->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.dialog->SaNumEdit_LEFT, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f.dialog->SaNumEdit_TOP);
    QCOMPARE(f.dialog->SaNumEdit_TOP->text(), u"30"_qs);
    QCOMPARE(f.dialog->SaNumEdit_LEFT->text(), u"-12"_qs);
}

void TestSlip97YPrn::pointKeyDoesNothing_data()
{
    QTest::addColumn<bool>("top");
    QTest::newRow("top field") << true;
    QTest::newRow("left field") << false;
}

void TestSlip97YPrn::pointKeyDoesNothing()
{
    QFETCH(bool, top);

    Fixture f(u"0"_qs, u"0"_qs);
    QVERIFY(f.open());
    TSaNumEdit *field = top ? f.dialog->SaNumEdit_TOP : f.dialog->SaNumEdit_LEFT;
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, u"12"_qs);
    // Both the main and the keypad period are ignored, as decimalLength is 0, with no beep.
    QTest::keyClick(field, Qt::Key_Period, Qt::NoModifier);
    QTest::keyClick(field, Qt::Key_Period, Qt::KeypadModifier);
    QCOMPARE(field->text(), u"12"_qs);
    QTest::keyClicks(field, u"5"_qs);
    // Digits typed after the periods still append.
    QCOMPARE(field->text(), u"125"_qs);
    QCOMPARE(f.beeps, 0);
}

void TestSlip97YPrn::escapeDoesNotClose()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    // Esc goes to a field, to the button and to the dialog itself; the dialog stays and no beep
    // sounds.
    QTest::keyClick(f.dialog->SaNumEdit_TOP, Qt::Key_Escape);
    QVERIFY(f.dialog->isVisible());
    f.dialog->BitBtn_MRGN->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.dialog->BitBtn_MRGN, Qt::Key_Escape);
    QVERIFY(f.dialog->isVisible());
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.beeps, 0);
}

// The extended mode's dialog says what a dot is on this printer, follows what is typed, and
// lets Esc leave it unstored.
void TestSlip97YPrn::unitIsShownAndEscapeCloses()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    // showUnit is called before showing, with 600 dpi in both directions.
    f.dialog->showUnit(600, 600);
    QVERIFY(f.open());
    // 30 dots at 600 dpi is 30 / 600 × 25.4 = 1.27 mm, and -12 gives -0.508, shown as -0.51.
    QCOMPARE(f.dialog->Label_Unit->text(), u"単位: プリンタのドット (600 dpi)\n上 1.27 mm / 左 -0.51 mm"_qs);
    QTest::keyClicks(f.dialog->SaNumEdit_TOP, u"600"_qs);
    // The label follows typing: 600 replaces 30, and 600 / 600 × 25.4 = 25.40 mm.
    QCOMPARE(f.dialog->Label_Unit->text(), u"単位: プリンタのドット (600 dpi)\n上 25.40 mm / 左 -0.51 mm"_qs);
    QTest::keyClick(f.dialog->SaNumEdit_TOP, Qt::Key_Escape);
    QVERIFY(!f.dialog->isVisible());
    // Esc closes without storing, so the shipment still holds 30.
    QCOMPARE(f.shipment.Label_Prn_Top, u"30"_qs);
    QVERIFY(f.open());
    f.dialog->BitBtn_MRGN->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.dialog->BitBtn_MRGN, Qt::Key_Escape);
    QVERIFY(!f.dialog->isVisible());
    f.dialog->showUnit(0, 0);
    // With resolution 0 the label names the unit alone, with no dpi and no millimetres.
    QCOMPARE(f.dialog->Label_Unit->text(), u"単位: プリンタのドット"_qs);
}

void TestSlip97YPrn::closeBoxChangesNothingAndNextShowingReloads()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    QTest::keyClicks(f.dialog->SaNumEdit_TOP, u"99"_qs);
    f.dialog->SaNumEdit_LEFT->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.dialog->SaNumEdit_LEFT, u"77"_qs);
    // close() returns true: the close goes through with no question asked.
    QVERIFY(f.dialog->close());
    QVERIFY(!f.dialog->isVisible());
    // No file was created.
    QCOMPARE(readBytes(f.path()), QByteArray("<missing>"));
    QCOMPARE(f.shipment.Label_Prn_Top, u"30"_qs);
    QCOMPARE(f.shipment.Label_Prn_Left, u"-12"_qs);

    QVERIFY(f.open());
    QCOMPARE(f.dialog->SaNumEdit_TOP->text(), u"30"_qs);
    QCOMPARE(f.dialog->SaNumEdit_LEFT->text(), u"-12"_qs);
    QCOMPARE(QApplication::focusWidget(), f.dialog->SaNumEdit_TOP);
    // Reopening shows the shipment's values, not the typed 99 and 77, with the whole "30"
    // selected.
    QCOMPARE(f.dialog->SaNumEdit_TOP->selLength(), 2);

    // Another feed chosen in the main window between two showings: its offsets are shown.
    f.dialog->hide();
    f.shipment.Label_Prn_Top = u"8"_qs;
    f.shipment.Label_Prn_Left = u"9"_qs;
    QVERIFY(f.open());
    // The next showing reads the changed texts from the shipment.
    QCOMPARE(f.dialog->SaNumEdit_TOP->text(), u"8"_qs);
    QCOMPARE(f.dialog->SaNumEdit_LEFT->text(), u"9"_qs);
}

void TestSlip97YPrn::noLeavesFileAndDialog()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    QTest::keyClicks(f.dialog->SaNumEdit_TOP, u"45"_qs);
    {
        // No leaves everything: the dialog open, the typed 45 kept, no file and the shipment at
        // 30.
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::No)};
        QTest::mouseClick(f.dialog->BitBtn_MRGN, Qt::LeftButton);
    }
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.dialog->SaNumEdit_TOP->text(), u"45"_qs);
    QCOMPARE(readBytes(f.path()), QByteArray("<missing>"));
    QCOMPARE(f.shipment.Label_Prn_Top, u"30"_qs);
}

void TestSlip97YPrn::failedStoreStaysOpen()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    // Pointing the folder at a missing subfolder makes the write fail.
    f.shipment.Label_CurrentDir = f.dir.filePath(u"gone"_qs);
    QVERIFY(f.open());
    QTest::keyClicks(f.dialog->SaNumEdit_TOP, u"45"_qs);
    {
        // The question, then the error box naming the file.
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes),
                  Box::error(PrinterRegistration::path(f.shipment.Label_CurrentDir))};
        QTest::mouseClick(f.dialog->BitBtn_MRGN, Qt::LeftButton);
    }
    // After the error box the dialog stays open with 45 typed and the shipment keeps both old
    // offsets.
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.dialog->SaNumEdit_TOP->text(), u"45"_qs);
    QCOMPARE(f.shipment.Label_Prn_Top, u"30"_qs);
    QCOMPARE(f.shipment.Label_Prn_Left, u"-12"_qs);
}

void TestSlip97YPrn::modalShowingStoresAndReturns()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QString shown;
    // A zero-delay timer fires only once ShowModal's event loop runs, so it sees the dialog shown
    // with its loaded values.
    QTimer::singleShot(0, f.dialog.get(), [&f, &shown] {
        shown = f.dialog->SaNumEdit_TOP->valText() + u' ' + f.dialog->SaNumEdit_LEFT->valText();
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
        QTest::mouseClick(f.dialog->BitBtn_MRGN, Qt::LeftButton);
    });
    // Should the store not close the dialog, the test fails instead of waiting for ever.
    QTimer::singleShot(5000, f.dialog.get(), [&f] { f.dialog->done(-1); });
    // Accepted only comes from the store; the fallback's done(-1) would make ShowModal return -1
    // and this comparison fail.
    QCOMPARE(f.dialog->ShowModal(), int(QDialog::Accepted));
    // The values the dialog showed while it was modal.
    QCOMPARE(shown, u"30 -12"_qs);
    QCOMPARE(f.stored(u"mivoPrn_Top"_qs), u"30"_qs);
    QCOMPARE(f.shipment.Label_Prn_Left, u"-12"_qs);
}

void TestSlip97YPrn::screenshot()
{
    Fixture f(u"30"_qs, u"-12"_qs);
    QVERIFY(f.open());
    QTest::keyClicks(f.dialog->SaNumEdit_TOP, u"1234"_qs);
    f.dialog->SaNumEdit_LEFT->setFocus(Qt::TabFocusReason);
    const QString path = QStringLiteral(MIVO_BUILD_DIR "/slip97yprn.png");
    // Grabs the dialog at twice its size into the build folder for a look by eye; only the save is
    // checked.
    QVERIFY(f.dialog->grab().scaled(f.dialog->size() * 2).save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

// QTEST_MAIN sets up a full QApplication, which the widgets need.
QTEST_MAIN(TestSlip97YPrn)
#include "test_slip97yprn.moc"
