/*
 * Tests the print command behind the F11 button: a scripted yes/no box decides whether anything
 * prints, a recording printer logs each job, and the shipment's resolution labels show whether the
 * command got far enough to read the device. The command either finishes a job or raises an
 * exception, and no job is ever left open.
 */
#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "tests/support/RecordingPrinter.h"
#include "print/PrintCommand.h"
#include "session/MainSession.h"
#include "tests/support/BoxScript.h"

#include <QTest>

using namespace mivo;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

// Registering the answer type lets it be stored in a test data column and read back with QFETCH.
Q_DECLARE_METATYPE(MessageBox::Answer)

namespace {

// By default the device has 600 dpi on both axes and a scale of 100, so the expected resolution
// labels read "600".
RecordingPrinter::Device device(int xDpi = 600, int yDpi = 600, int xScale = 100, int yScale = 100)
{
    RecordingPrinter::Device d;
    d.name = u"Office"_qs;
    d.xDpi = xDpi;
    d.yDpi = yDpi;
    d.xScale = xScale;
    d.yScale = yScale;
    return d;
}

// Both resolution labels start as "old", so a test can tell whether the command overwrote them.
TShipment shipment()
{
    TShipment s;
    s.Edit_Custo1 = u"山田 太郎"_qs;
    s.Label_dpix = u"old"_qs;
    s.Label_dpiy = u"old"_qs;
    return s;
}

} // namespace

class TestPrintCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::failTestOnBoxScript(); }
    void answersOtherThanYesPrintNothing_data();
    void answersOtherThanYesPrintNothing();
    void yesPrintsOnePageUnderTheTitle();
    void effectiveResolution_data();
    void effectiveResolution();
    void failures_data();
    void failures();
};

void TestPrintCommand::answersOtherThanYesPrintNothing_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("no") << Answer::No;
    QTest::newRow("box closed") << Answer::Closed;
}

void TestPrintCommand::answersOtherThanYesPrintNothing()
{
    QFETCH(Answer, answer);
    RecordingPrinter printer({device()});
    MainSession session(printer);
    TShipment &s = session.shipment();
    s = shipment();
    {
        Box boxes{Box::question(u"印刷しますか?"_qs, answer)};
        QCOMPARE(session.SpeedButton_F11Click(), Focus::Edit_G1);
    }
    QCOMPARE(printer.log(), QStringList());
    QCOMPARE(s.Label_dpix, u"old"_qs);
    QCOMPARE(s.Label_dpiy, u"old"_qs);
}

void TestPrintCommand::yesPrintsOnePageUnderTheTitle()
{
    RecordingPrinter printer({device()});
    MainSession session(printer);
    session.shipment() = shipment();
    {
        Box boxes{Box::question(u"印刷しますか?"_qs, Answer::Yes)};
        QCOMPARE(session.SpeedButton_F11Click(), Focus::Stay);
    }
    const QStringList log = printer.log();
    // The job title carries two trailing spaces, and the first and last entries frame the whole
    // job.
    QCOMPARE(log.first(), u"begin mivo_ZELBRA  "_qs);
    QCOMPARE(log.last(), u"end"_qs);
    // The customer name is drawn at x 788, y 1969 in the printer's units.
    QVERIFY(log.contains(u"text 788 1969 山田 太郎"_qs));
    // A single begin means one job, which the command returns from with the focus kept where it
    // was.
    QCOMPARE(log.count(u"begin mivo_ZELBRA  "_qs), 1);
    QVERIFY(!printer.docOpen());
}

void TestPrintCommand::effectiveResolution_data()
{
    QTest::addColumn<int>("xDpi");
    QTest::addColumn<int>("yDpi");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("dpix");
    QTest::addColumn<QString>("dpiy");
    QTest::newRow("scale 100 keeps the resolution") << 600 << 600 << 100 << u"600"_qs << u"600"_qs;
    QTest::newRow("scale 50 doubles it") << 600 << 600 << 50 << u"1200"_qs << u"1200"_qs;
    // All the expected labels match dpi × 100 / scale with the remainder dropped: 600 × 100 / 96 =
    // 625, and 360 × 100 / 70 = 514.28, which becomes 514.
    QTest::newRow("scale 96") << 600 << 600 << 96 << u"625"_qs << u"625"_qs;
    QTest::newRow("scale 70 drops the remainder") << 360 << 360 << 70 << u"514"_qs << u"514"_qs;
    QTest::newRow("axes differ") << 600 << 300 << 100 << u"600"_qs << u"300"_qs;
}

void TestPrintCommand::effectiveResolution()
{
    QFETCH(int, xDpi);
    QFETCH(int, yDpi);
    QFETCH(int, scale);
    QFETCH(QString, dpix);
    QFETCH(QString, dpiy);
    RecordingPrinter printer({device(xDpi, yDpi, scale, scale)});
    TShipment s = shipment();
    PrintCommand::run(s, printer);
    QCOMPARE(s.Label_dpix, dpix);
    QCOMPARE(s.Label_dpiy, dpiy);
}

void TestPrintCommand::failures_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("failAtCanvasCall");
    QTest::addColumn<bool>("failBegin");
    QTest::addColumn<bool>("noPrinter");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::addColumn<bool>("labelsSet");
    const QStringList aborted = {u"begin mivo_ZELBRA  "_qs, u"abort"_qs};
    // With a scale of 0 the command throws before any job begins and leaves the labels alone; the
    // other rows show that the labels are written before the job starts.
    QTest::newRow("scale 0: no job, labels kept") << 0 << u"0"_qs << 0 << false << false << QStringList() << false;
    // A top offset of "1.5" fails only after the job has begun, so the log shows one begin
    // followed by an abort and nothing drawn.
    QTest::newRow("offset 1.5: job aborted before anything is drawn") << 100 << u"1.5"_qs << 0 << false << false << aborted << true;
    QTest::newRow("canvas fails on its first call: job aborted") << 100 << u"0"_qs << 1 << false << false << aborted << true;
    // A begin that fails leaves the log empty, but the labels are already set.
    QTest::newRow("job cannot begin: nothing left open") << 100 << u"0"_qs << 0 << true << false << QStringList() << true;
    QTest::newRow("no printer: nothing left open") << 100 << u"0"_qs << 0 << false << true << QStringList() << false;
}

void TestPrintCommand::failures()
{
    QFETCH(int, scale);
    QFETCH(QString, top);
    QFETCH(int, failAtCanvasCall);
    QFETCH(bool, failBegin);
    QFETCH(bool, noPrinter);
    QFETCH(QStringList, expectedLog);
    QFETCH(bool, labelsSet);
    // An empty device list stands for a machine with no printer, where the labels stay "old".
    RecordingPrinter printer(noPrinter ? std::vector<RecordingPrinter::Device>{}
                                       : std::vector<RecordingPrinter::Device>{device(600, 600, scale, scale)});
    printer.failAtCanvasCall(failAtCanvasCall);
    printer.failBeginDoc(failBegin);
    TShipment s = shipment();
    s.Label_Prn_Top = top;
    bool threw = false;
    try {
        PrintCommand::run(s, printer);
    } catch (const Exception &e) {
        threw = true;
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(threw);
    QCOMPARE(printer.log(), expectedLog);
    QVERIFY(!printer.docOpen());
    // Only the x label is checked; 600 comes from the device's 600 dpi at scale 100.
    QCOMPARE(s.Label_dpix, labelsSet ? u"600"_qs : u"old"_qs);
}

QTEST_GUILESS_MAIN(TestPrintCommand)
#include "test_print_command.moc"
