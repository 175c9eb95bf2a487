// "印刷確認" and the millimetre dialog on the offscreen platform, with scripted boxes and a
// recording printer.

#include "app/CalibrationDialog.h"
#include "app/SlipPreviewDialog.h"
#include "session/MainSession.h"
#include "print/PreviewBackground.h"
#include "print/PositionAdjustment.h"
#include "print/PrintCommand.h"
#include "print/PrinterRegistration.h"
#include "shipment/Shipment.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"
#include "tests/support/RecordingPrinter.h"

#include "tests/support/BoxScript.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cmath>

using namespace mivo;
using Box = testing::BoxScript;

namespace {

// Only the name is set; the resolution is whatever RecordingPrinter::Device holds by default.
RecordingPrinter recordingPrinter()
{
    RecordingPrinter::Device d;
    d.name = QStringLiteral("Printer A");
    return RecordingPrinter({d});
}

// The offsets 30 and −12 match the calibration tests, so the dialog results here can be compared
// with the proposals worked there.
void fill(TShipment &s, const QString &dir)
{
    s.Label_CurrentDir = dir;
    s.ComboBox_SEL = 0;
    s.ComboBox1.text = QStringLiteral("Printer A");
    s.Label_PrinterIndex = QStringLiteral("0");
    s.Label_Prn_Top = QStringLiteral("30");
    s.Label_Prn_Left = QStringLiteral("-12");
    s.Edit_G1 = QStringLiteral("手作りジャム");
    s.Edit_tel = QStringLiteral("03-1234-5678");
    s.Edit_Zip = QStringLiteral("100-0001");
    s.Edit_Add1 = QStringLiteral("東京都千代田区千代田1-1");
    s.Edit_Custo1 = QStringLiteral("山田太郎");
    s.CheckBox_My = true;
    s.Edit_MyTEL = QStringLiteral("06-9876-5432");
    s.Edit_MyZip = QStringLiteral("530-0001");
    s.Edit_MyADD1 = QStringLiteral("大阪府大阪市北区梅田2-2");
    s.Edit_My = QStringLiteral("佐藤花子");
    s.CheckBox_t2 = true;
}

// A scan of an empty form: boxes where the fields go, at 150 dpi.
QString writeScan(const QString &dir)
{
    // 1275 × 600 pixels at 150 dpi is 8.5 × 4 inches, the size of the form, so the scan covers the
    // page exactly at true size.
    QImage form(1275, 600, QImage::Format_RGB32);
    form.fill(QColor(255, 250, 240));
    QPainter p(&form);
    p.setPen(QPen(QColor(220, 60, 60), 2));
    for (const QRect &r : {QRect(190, 140, 420, 60), QRect(190, 300, 420, 90), QRect(660, 300, 420, 90),
                           QRect(190, 480, 420, 40), QRect(660, 480, 420, 40)})
        p.drawRect(r);
    p.end();
    const QString path = dir + QStringLiteral("/form.png");
    form.save(path);
    return path;
}

} // namespace

class TestPreviewDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testing::failTestOnBoxScript();
        installFontSubstitutes();
    }
    void trueSizeAndZoomSteps();
    void arrowsScrollAndEscCloses();
    void f11PrintsWithTheQuestion_data();
    void f11PrintsWithTheQuestion();
    void unusablePictureLeavesAWhitePage_data();
    void unusablePictureLeavesAWhitePage();
    void badOffsetIsSaidInTheStatusLine();
    void calibrationSheetThenStore();
    void failedSheetOpensNoDialog();
    void millimetreDialogRefusesAndNamesTheLimit_data();
    void millimetreDialogRefusesAndNamesTheLimit();
    void screenshots();
};

// The page is 8.5 × 4 inches at the screen's resolution times the zoom. At 96 dpi and 100 % that
// is 816 × 384 pixels.
void TestPreviewDialog::trueSizeAndZoomSteps()
{
    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    SlipPreviewDialog dialog(session);
    const double dpi = dialog.zoom().screenDpi();

    // 100 %: an inch of paper is an inch of screen.
    QCOMPARE(dialog.page().width(), int(std::lround(8.5 * dpi)));
    QCOMPARE(dialog.page().height(), int(std::lround(4.0 * dpi)));
    QVERIFY(dialog.Label_Status->text().startsWith(QStringLiteral("100 %")));

    // + goes from 100 % to 150 %, and two presses of − go 150 → 100 → 75, so 75, 100 and 150 are
    // adjacent steps.
    QTest::keyClick(&dialog, Qt::Key_Plus);
    QCOMPARE(dialog.page().width(), int(std::lround(8.5 * dpi * 1.5)));
    QTest::keyClick(&dialog, Qt::Key_Minus);
    QTest::keyClick(&dialog, Qt::Key_Minus);
    QCOMPARE(dialog.page().width(), int(std::lround(8.5 * dpi * 0.75)));
    dialog.Button_200->click();
    QCOMPARE(dialog.page().width(), int(std::lround(8.5 * dpi * 2)));
    QVERIFY(dialog.Label_Status->text().startsWith(QStringLiteral("200 %")));
    // Past the largest step, + changes nothing.
    for (int k = 0; k < 5; ++k)
        QTest::keyClick(&dialog, Qt::Key_Plus);
    // After 200 %, five presses of + end at 4 × the true width, so 400 % is the largest step and
    // further presses stay there.
    QCOMPARE(dialog.page().width(), int(std::lround(8.5 * dpi * 4)));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(700, 500);
    QApplication::processEvents();
    // Fit scales the page to the viewport. Growing the window to 1100 wide then refits it beyond
    // 700 pixels, more than the old viewport could show.
    dialog.Button_Fit->click();
    QVERIFY(dialog.page().width() <= dialog.ScrollBox->viewport()->width());
    QVERIFY(dialog.page().height() <= dialog.ScrollBox->viewport()->height());
    // The fitted page follows the window.
    dialog.resize(1100, 700);
    QApplication::processEvents();
    QVERIFY(dialog.page().width() > 700);
    // A look prints nothing and leaves the record as it was.
    QCOMPARE(printer.log().filter(QStringLiteral("begin")).size(), 0);
    // Label_dpix stays empty because drawing the preview must not write the printer resolution
    // that a print records.
    QCOMPARE(session.shipment().Label_dpix, QString());
}

// At 200 % the page is larger than the window, so both scroll bars have a range and each arrow key
// moves them.
void TestPreviewDialog::arrowsScrollAndEscCloses()
{
    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    SlipPreviewDialog dialog(session);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.Button_200->click();
    QScrollBar *h = dialog.ScrollBox->horizontalScrollBar();
    QScrollBar *v = dialog.ScrollBox->verticalScrollBar();
    QCOMPARE(h->value(), 0);
    QTest::keyClick(&dialog, Qt::Key_Right);
    QTest::keyClick(&dialog, Qt::Key_Down);
    QVERIFY(h->value() > 0);
    QVERIFY(v->value() > 0);
    QTest::keyClick(&dialog, Qt::Key_Left);
    QTest::keyClick(&dialog, Qt::Key_Up);
    // One Left and one Up undo one Right and one Down exactly, back to 0.
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // Escape rejects the dialog rather than accepting it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestPreviewDialog::f11PrintsWithTheQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes prints and closes") << true;
    QTest::newRow("no keeps the preview") << false;
}

// F11 asks PrintCommand's question. Yes prints and closes the preview; No leaves it open and
// prints nothing.
void TestPreviewDialog::f11PrintsWithTheQuestion()
{
    QFETCH(bool, yes);

    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    SlipPreviewDialog dialog(session);
    dialog.show();
    {
        Box script{Box::question(PrintCommand::question(), yes ? MessageBox::Answer::Yes : MessageBox::Answer::No)};
        QTest::keyClick(&dialog, Qt::Key_F11);
    }
    QCOMPARE(dialog.isVisible(), !yes);
    // 776 and 1999 equal 788 − 12 and 1969 + 30, the 600 dpi field edges named in the calibration
    // tests moved by fill's offsets.
    QCOMPARE(printer.log().contains(QStringLiteral("text 776 1999 山田太郎")), yes);
}

// 1240 × 1754 pixels at 50 dpi is 24.8 × 35.08 inches. At 400 % of a 96 dpi screen (384 pixels per
// inch) that is about 9523 × 13471 pixels, some 128 million.
void TestPreviewDialog::unusablePictureLeavesAWhitePage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("note");

    QTest::newRow("FIFO") << "fifo" << 300 << "通常のファイルではありません";
    // A page of 25 × 35 inches, at 400 % half a gigabyte of pixels twice over.
    QTest::newRow("A4 at 150 dpi registered as 50 dpi") << "a4" << 50 << "読み取り解像度を確かめてください";
}

void TestPreviewDialog::unusablePictureLeavesAWhitePage()
{
    QFETCH(QString, kind);
    QFETCH(int, dpi);
    QFETCH(QString, note);

    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    const QString picture = dir.filePath(QStringLiteral("scan.png"));
    if (kind == QLatin1String("fifo")) {
        // Opening a named pipe for reading blocks until a writer appears, so the picture must be
        // refused by its file type, with the status saying it is not a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
    } else {
        // 1240 × 1754 is A4 at 150 dpi.
        QImage grey(1240, 1754, QImage::Format_Grayscale8);
        grey.fill(200);
        QVERIFY(grey.save(picture));
    }
    SlipPreviewDialog dialog(session);
    dialog.setBackground(picture, dpi);

    // Registered for the feed in a file of its own, whatever the picture is.
    const PreviewBackground::Entry stored = PreviewBackground::read(dir.path(), QStringLiteral("手差し"));
    QCOMPARE(stored.picture, picture);
    QCOMPARE(stored.dpi, dpi);
    QVERIFY(!QFile::exists(PrinterRegistration::path(dir.path())));
    // The form alone, white where no text is, at every zoom step.
    const double screen = dialog.zoom().screenDpi();
    // At both zooms the refused picture leaves the page at the form's 8.5 × 4 inches, with the
    // note in the status line and white in an empty corner.
    for (int percent : {100, 400}) {
        dialog.zoom().setPercent(percent);
        dialog.refresh();
        QVERIFY2(dialog.Label_Status->text().contains(note), qPrintable(dialog.Label_Status->text()));
        QCOMPARE(dialog.page().size(), QSize(int(std::lround(8.5 * screen * percent / 100)),
                                             int(std::lround(4.0 * screen * percent / 100))));
        QCOMPARE(dialog.page().pixel(5, dialog.page().height() - 5), qRgb(255, 255, 255));
    }

    // Another feed has no picture of its own.
    session.shipment().ComboBox_SEL = 1;
    SlipPreviewDialog other(session);
    QVERIFY(!other.Label_Status->text().contains(QStringLiteral("背景")));
}

// A left offset of "abc" is not a number; the status quotes it, yet a page is still drawn rather
// than leaving the view empty.
void TestPreviewDialog::badOffsetIsSaidInTheStatusLine()
{
    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    session.shipment().Label_Prn_Left = QStringLiteral("abc");
    SlipPreviewDialog dialog(session);
    QVERIFY2(dialog.Label_Status->text().contains(QStringLiteral("abc")), qPrintable(dialog.Label_Status->text()));
    QVERIFY(!dialog.page().isNull());
}

// Button_Calibrate asks calibrationQuestion, prints the sheet and opens the modal
// CalibrationDialog. The 0 ms timer fires inside that dialog's event loop, where activeModalWidget
// finds it. If there is no such dialog the lambda returns, typed stays false and the check at the
// end fails.
void TestPreviewDialog::calibrationSheetThenStore()
{
    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    SlipPreviewDialog dialog(session);
    dialog.show();

    bool typed = false;
    QTimer::singleShot(0, this, [&] {
        auto *calibration = qobject_cast<CalibrationDialog *>(QApplication::activeModalWidget());
        if (!calibration)
            return;
        typed = true;
        calibration->Edit_Down->setText(QStringLiteral("1.5"));
        calibration->Edit_Right->setText(QStringLiteral("-0.5"));
        // −5 and 0 are what propose gives at 600 dpi for readings 1.5 and −0.5 with stored offsets
        // 30 and −12.
        QCOMPARE(calibration->Label_New->text(), QStringLiteral("新しい余白: 上 -5 / 左 0 ドット"));
        calibration->Button_Store->click();
    });
    {
        // The two answers are used in order: first the question before the sheet, then
        // PositionAdjustment's question on Store.
        Box script{Box::question(MainSession::calibrationQuestion(), MessageBox::Answer::Yes),
                   Box::question(PositionAdjustment::questionText(), MessageBox::Answer::Yes)};
        dialog.Button_Calibrate->click();
    }
    QVERIFY(typed);
    // The sheet was one job with crosses, with the offsets of the time.
    QCOMPARE(printer.log().filter(QStringLiteral("begin")).size(), 1);
    QVERIFY(printer.log().filter(QStringLiteral("line ")).size() > 100);
    QVERIFY(printer.log().contains(QStringLiteral("end")));
    // What was typed is stored and shown.
    QCOMPARE(session.shipment().Label_Prn_Top, QStringLiteral("-5"));
    QCOMPARE(session.shipment().Label_Prn_Left, QStringLiteral("0"));
    // The status line shows the new offsets once they are stored.
    QVERIFY(dialog.Label_Status->text().contains(QStringLiteral("上 -5 / 左 0")));
    QVERIFY(QFile::exists(PrinterRegistration::path(dir.path())));
}

// The recording printer is set to fail at its fifth canvas call, while the sheet is being drawn.
void TestPreviewDialog::failedSheetOpensNoDialog()
{
    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    printer.failAtCanvasCall(5);
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    SlipPreviewDialog dialog(session);
    dialog.show();

    bool opened = false;
    // If a calibration dialog were opened, the timer records it and rejects it, so the failure
    // shows at the check instead of leaving the modal dialog waiting.
    QTimer::singleShot(0, this, [&] {
        if (auto *calibration = qobject_cast<CalibrationDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            calibration->reject();
        }
    });
    {
        // After the Yes, an error box is expected for the failed sheet.
        Box script{Box::question(MainSession::calibrationQuestion(), MessageBox::Answer::Yes), Box::error()};
        dialog.Button_Calibrate->click();
    }
    QVERIFY(!opened);
    // Nothing half drawn went out.
    QVERIFY(printer.log().contains(QStringLiteral("abort")));
    QVERIFY(!printer.log().contains(QStringLiteral("end")));
    // With the sheet failed, no store happened and the top offset is still 30.
    QCOMPARE(session.shipment().Label_Prn_Top, QStringLiteral("30"));
}

// With fill's left offset of −12, 40 mm to the right exceeds 32.8 mm, the same range refused_data
// reports for that offset.
void TestPreviewDialog::millimetreDialogRefusesAndNamesTheLimit_data()
{
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("error");

    QTest::newRow("letters") << "abc" << "" << "数値ではありません";
    QTest::newRow("comma decimal") << "1,5" << "" << "カンマ";
    QTest::newRow("off the form") << "0" << "40" << "右へのずれは -23.5 mm から 32.8 mm まで";
    QTest::newRow("sound") << "1.5" << "-0.5" << "";
}

void TestPreviewDialog::millimetreDialogRefusesAndNamesTheLimit()
{
    QFETCH(QString, down);
    QFETCH(QString, right);
    QFETCH(QString, error);

    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    TShipment s;
    fill(s, dir.path());
    CalibrationDialog dialog(s, printer);
    dialog.Edit_Down->setText(down);
    dialog.Edit_Right->setText(right);
    // The dialog checks the fields as text is set, with no click: Store is enabled exactly when no
    // error is shown.
    QCOMPARE(dialog.Button_Store->isEnabled(), error.isEmpty());
    if (error.isEmpty())
        QCOMPARE(dialog.Label_Error->text(), QString());
    else
        QVERIFY2(dialog.Label_Error->text().contains(error), qPrintable(dialog.Label_Error->text()));
}

// The scan is 8.5 × 4 inches at 150 dpi. Scales 1 and 2 give 100 % and 200 %, saved to the build
// directory, with no comparison made.
void TestPreviewDialog::screenshots()
{
    // Pictures for a human look, kept in the build folder.
    QTemporaryDir dir;
    RecordingPrinter printer = recordingPrinter();
    MainSession session(printer);
    fill(session.shipment(), dir.path());
    SlipPreviewDialog dialog(session);
    dialog.setBackground(writeScan(dir.path()), 150);
    dialog.resize(1000, 520);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int scale : {1, 2}) {
        dialog.zoom().setPercent(100 * scale);
        dialog.refresh();
        QApplication::processEvents();
        const QString file = QStringLiteral(MIVO_BUILD_DIR "/preview_scale%1.png").arg(scale);
        QVERIFY(dialog.grab().save(file));
    }
}

QTEST_MAIN(TestPreviewDialog)
#include "test_preview_dialog.moc"
