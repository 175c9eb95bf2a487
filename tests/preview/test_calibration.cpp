// Millimetres read off the calibration sheet, turned into a feed's offsets in printer dots and
// stored as the position dialog stores them.

#include "session/CalibrationSession.h"
#include "print/CalibrationSheet.h"
#include "print/Millimetres.h"
#include "print/PrinterRegistration.h"
#include "shipment/Shipment.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "tests/support/BoxScript.h"
#include "tests/support/RecordingPrinter.h"

#include "tests/files/FailingDevice.h"
#include "tests/files/FileBytes.h"

#include <QTemporaryDir>
#include <QTest>

#include <variant>

using namespace mivo;

namespace {

// Builds a printer with a single device named "Printer A" at the given resolutions; shipmentIn
// selects that same name and index, so the session works in this device's dots on each axis.
RecordingPrinter printerAt(int xDpi, int yDpi)
{
    RecordingPrinter::Device d;
    d.name = QStringLiteral("Printer A");
    d.xDpi = xDpi;
    d.yDpi = yDpi;
    return RecordingPrinter({d});
}

// Offsets are held as text in printer dots, as the position dialog stores them; an empty dir is
// enough for tests that never write the registration file.
TShipment shipmentIn(const QString &dir, const QString &top, const QString &left)
{
    TShipment s;
    s.Label_CurrentDir = dir;
    s.ComboBox_SEL = 0;
    s.ComboBox1.text = QStringLiteral("Printer A");
    s.Label_PrinterIndex = QStringLiteral("0");
    s.Label_Prn_Top = top;
    s.Label_Prn_Left = left;
    return s;
}

} // namespace

class TestCalibration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::failTestOnBoxScript(); }
    void parse_data();
    void parse();
    void toDots_data();
    void toDots();
    void propose_data();
    void propose();
    void refused_data();
    void refused();
    void storeThroughTheRegistrationWrite();
    void failedWriteKeepsOffsets();
    void refusedEntryAsksNothing();
    void sheetWithABadOffsetPrintsNothing();
};

// Accepted entries come back as whole hundredths of a millimetre, so "1.5" is 150; a refused entry
// returns a message, and the error column holds a piece of it.
void TestCalibration::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hundredths");  // when accepted
    QTest::addColumn<QString>("error");   // a part of the message when refused

    QTest::newRow("one decimal") << "1.5" << 150 << "";
    QTest::newRow("negative") << "-0.5" << -50 << "";
    QTest::newRow("plus sign") << "+2" << 200 << "";
    QTest::newRow("no leading zero") << ".5" << 50 << "";
    QTest::newRow("two decimals") << "0.25" << 25 << "";
    QTest::newRow("blanks around") << " 2 " << 200 << "";
    // An empty field means no shift and reads as 0, not as an error.
    QTest::newRow("empty is no shift") << "" << 0 << "";
    // Full-width digits, the full-width point and the input method's minus sign are read as their
    // ASCII forms.
    QTest::newRow("full-width digits and point") << "１．５" << 150 << "";
    QTest::newRow("minus sign of an input method") << "−1.5" << -150 << "";
    // A comma is refused with its own message rather than being taken as a decimal point.
    QTest::newRow("comma decimal") << "1,5" << 0 << "カンマ";
    QTest::newRow("full-width comma") << "1，5" << 0 << "カンマ";
    QTest::newRow("letters") << "abc" << 0 << "数値ではありません";
    QTest::newRow("unit typed") << "1.5mm" << 0 << "数値ではありません";
    QTest::newRow("sign alone") << "-" << 0 << "数値ではありません";
    QTest::newRow("two points") << "1.2.3" << 0 << "数値ではありません";
    // A third decimal cannot be held in hundredths, so it is refused rather than rounded away.
    QTest::newRow("three decimals") << "1.234" << 0 << "2桁";
    QTest::newRow("seven digits") << "1234567" << 0 << "大きすぎます";
}

void TestCalibration::parse()
{
    QFETCH(QString, text);
    QFETCH(int, hundredths);
    QFETCH(QString, error);

    // parseHundredths returns a variant that holds either the int or a QString message; get_if
    // gives null when the int is held.
    const auto parsed = Millimetres::parseHundredths(text);
    const QString *message = std::get_if<QString>(&parsed);
    if (error.isEmpty()) {
        // Comparing against an empty string, rather than asserting null, prints any unexpected
        // message in the failure output.
        QCOMPARE(message ? *message : QString(), QString());
        QCOMPARE(std::get<int>(parsed), hundredths);
    } else {
        QVERIFY(message);
        QVERIFY2(message->contains(error), qPrintable(*message));
        // The message quotes what was typed, so the user sees which entry is meant.
        QVERIFY(message->contains(text));
    }
}

// Dots are hundredths × dpi / 2540, since an inch is 2540 hundredths; for example 150 × 180 / 2540
// = 10.63, which rounds to 11.
void TestCalibration::toDots_data()
{
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("dots");

    // 1.5 mm at each resolution: 10.63, 11.99, 17.72, 21.26, 35.43 dots.
    QTest::newRow("1.5 mm at 180 dpi") << 150 << 180 << 11;
    QTest::newRow("1.5 mm at 203 dpi") << 150 << 203 << 12;
    QTest::newRow("1.5 mm at 300 dpi") << 150 << 300 << 18;
    QTest::newRow("1.5 mm at 360 dpi") << 150 << 360 << 21;
    QTest::newRow("1.5 mm at 600 dpi") << 150 << 600 << 35;
    QTest::newRow("-1.5 mm at 600 dpi") << -150 << 600 << -35;
    QTest::newRow("0.5 mm at 203 dpi") << 50 << 203 << 4;
    // 0.1 mm at 180 dpi is 0.71 dots, giving 1; 0.05 mm is 0.35 dots, giving 0.
    QTest::newRow("0.1 mm at 180 dpi rounds to a dot") << 10 << 180 << 1;
    QTest::newRow("0.05 mm at 180 dpi rounds to none") << 5 << 180 << 0;
    // 2540 hundredths is 25.4 mm, one inch, so the result equals the resolution exactly, with no
    // rounding.
    QTest::newRow("an inch is the resolution at 203 dpi") << 2540 << 203 << 203;
    QTest::newRow("an inch is the resolution at 360 dpi") << 2540 << 360 << 360;
    // 0.1 mm at 127 dpi is exactly half a dot.
    QTest::newRow("half a dot away from zero") << 10 << 127 << 1;
    // 10 × 127 / 2540 is exactly 0.5; it gives 1 and −1, so halves round away from zero and not
    // always upward.
    QTest::newRow("minus half a dot away from zero") << -10 << 127 << -1;
}

void TestCalibration::toDots()
{
    QFETCH(int, hundredths);
    QFETCH(int, dpi);
    QFETCH(int, dots);
    QCOMPARE(Millimetres::toDots(hundredths, dpi), qint64(dots));
}

// Each new offset is the stored offset minus the reading in that axis's dots. Row one: 1.5 mm at
// 600 dpi is 35.43 dots, rounded to 35, and 30 − 35 = −5; −0.5 mm is −11.81, rounded to −12, and
// −12 − (−12) = 0.
void TestCalibration::propose_data()
{
    QTest::addColumn<int>("xDpi");
    QTest::addColumn<int>("yDpi");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("tooLow");
    QTest::addColumn<QString>("tooRight");
    QTest::addColumn<int>("newTop");
    QTest::addColumn<int>("newLeft");

    // Crosses too low move the print up; too far left move it right.
    QTest::newRow("600 dpi, 1.5 low and 0.5 left") << 600 << 600 << "30" << "-12" << "1.5" << "-0.5" << -5 << 0;
    // At 300 dpi, 1.5 mm is 17.72 dots, rounded to 18, so top = −18; −0.5 mm is −5.91, rounded to
    // −6, so left = 0 + 6 = 6.
    QTest::newRow("300 dpi") << 300 << 300 << "0" << "0" << "1.5" << "-0.5" << -18 << 6;
    QTest::newRow("203 dpi") << 203 << 203 << "0" << "0" << "1.5" << "1.5" << -12 << -12;
    // Negative readings raise the offsets: −1.5 mm at 180 dpi is −11 dots, so 10 − (−11) = 21 on
    // both axes.
    QTest::newRow("180 dpi") << 180 << 180 << "10" << "10" << "-1.5" << "-1.5" << 21 << 21;
    QTest::newRow("360 dpi") << 360 << 360 << "0" << "0" << "1.5" << "0" << -21 << 0;
    // Each axis in its own dots: a millimetre is 12 dots across and 24 down.
    QTest::newRow("300 × 600 dpi") << 300 << 600 << "0" << "0" << "1" << "1" << -24 << -12;
    QTest::newRow("600 × 300 dpi") << 600 << 300 << "0" << "0" << "1" << "1" << -12 << -24;
    // Empty readings count as 0 dots, so the stored 30 and −12 come back unchanged.
    QTest::newRow("nothing read keeps the offsets") << 600 << 600 << "30" << "-12" << "" << "" << 30 << -12;
    QTest::newRow("empty stored offsets count as 0") << 600 << 600 << "" << "" << "1" << "" << -24 << 0;
    // At 600 dpi the first field's top is 191 dots down, so 8.1 mm (191 dots) is the most.
    QTest::newRow("up to the top of the form") << 600 << 600 << "0" << "0" << "8.1" << "0" << -191 << 0;
}

void TestCalibration::propose()
{
    QFETCH(int, xDpi);
    QFETCH(int, yDpi);
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QString, tooLow);
    QFETCH(QString, tooRight);
    QFETCH(int, newTop);
    QFETCH(int, newLeft);

    RecordingPrinter printer = printerAt(xDpi, yDpi);
    TShipment s = shipmentIn(QString(), top, left);
    // The Proposal carries the error text, the new offsets and the resolutions it used; the
    // session is a temporary built over the shipment and printer.
    const CalibrationSession::Proposal p = CalibrationSession(s, printer).propose(tooLow, tooRight);
    QCOMPARE(p.error, QString());
    QCOMPARE(p.top, newTop);
    QCOMPARE(p.left, newLeft);
    QCOMPARE(p.xDpi, xDpi);
    QCOMPARE(p.yDpi, yDpi);
}

// At 600 dpi, 191 dots of room above is 8.09 mm and is named 8.0; the 2400 − 1969 = 431 dots below
// are 18.25 mm, named −18.2. Across, 788 dots on the left are 33.36 mm, named 33.3, and 5100 −
// 4556 = 544 on the right are 23.03 mm, named −23.0.
void TestCalibration::refused_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("tooLow");
    QTest::addColumn<QString>("tooRight");
    QTest::addColumn<QString>("error");

    // 600 dpi: the fields span dots 191 to 1969 down and 788 to 4556 across on a form of
    // 2400 × 5100 dots; the range named is what keeps them all on it.
    QTest::newRow("past the top") << "0" << "0" << "8.2" << "0" << "下へのずれは -18.2 mm から 8.0 mm まで";
    QTest::newRow("past the bottom") << "0" << "0" << "-20" << "0" << "下へのずれは -18.2 mm から 8.0 mm まで";
    // A stored left of −12 already moves the fields 12 dots left. That leaves 776 dots on the left
    // (32.85 mm, named 32.8) and 556 on the right (23.54 mm, named −23.5).
    QTest::newRow("past the left edge with an offset") << "0" << "-12" << "0" << "33"
                                                       << "右へのずれは -23.5 mm から 32.8 mm まで";
    QTest::newRow("past the right edge") << "0" << "0" << "0" << "-30" << "右へのずれは -23.0 mm から 33.3 mm まで";
    // Parse errors are prefixed with the field's label and quote the entry in 「」.
    QTest::newRow("letters name their field") << "0" << "0" << "abc" << "0" << "下へのずれ: 「abc」は数値ではありません";
    QTest::newRow("comma decimal names its field") << "0" << "0" << "0" << "0,5" << "右へのずれ: 「0,5」: 小数点はカンマ";
}

void TestCalibration::refused()
{
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QString, tooLow);
    QFETCH(QString, tooRight);
    QFETCH(QString, error);

    RecordingPrinter printer = printerAt(600, 600);
    TShipment s = shipmentIn(QString(), top, left);
    const CalibrationSession::Proposal p = CalibrationSession(s, printer).propose(tooLow, tooRight);
    // Only the start is checked, so the message may go on after the part that names the range.
    QVERIFY2(p.error.startsWith(error), qPrintable(p.error));
}

// On a Yes to questionText, store writes the registration file under Label_CurrentDir in CP932
// with CRLF lines and the feed's section. It then copies the new offsets into the shipment and
// returns Close.
void TestCalibration::storeThroughTheRegistrationWrite()
{
    QTemporaryDir dir;
    RecordingPrinter printer = printerAt(600, 600);
    TShipment s = shipmentIn(dir.path(), QStringLiteral("30"), QStringLiteral("-12"));
    {
        // The script supplies the answer to the one question store is expected to ask; the block
        // limits the script to that call.
        testing::BoxScript boxes{testing::BoxScript::question(PositionAdjustment::questionText(), MessageBox::Answer::Yes)};
        QCOMPARE(CalibrationSession(s, printer).store(QStringLiteral("1.5"), QStringLiteral("-0.5")),
                 PositionAdjustment::Result::Close);
    }
    QCOMPARE(Cp932Codec::decode(readBytes(PrinterRegistration::path(dir.path()))),
             QStringLiteral("[手差し]\r\nPrnName=Printer A\r\nPrnNoIndex=0\r\nmivoPrn_Top=-5\r\nmivoPrn_Left=0\r\n"));
    QCOMPARE(s.Label_Prn_Top, QStringLiteral("-5"));
    QCOMPARE(s.Label_Prn_Left, QStringLiteral("0"));

    // Another answer than Yes leaves file and offsets as they are.
    {
        testing::BoxScript boxes{testing::BoxScript::question(PositionAdjustment::questionText(), MessageBox::Answer::No)};
        // The readings 1 and 1 would change both offsets if stored, so the unchanged top shows
        // that No stored nothing and kept the dialog open.
        QCOMPARE(CalibrationSession(s, printer).store(QStringLiteral("1"), QStringLiteral("1")),
                 PositionAdjustment::Result::StayOpen);
    }
    QCOMPARE(s.Label_Prn_Top, QStringLiteral("-5"));
}

// The registration file already exists, and the session's writes go through devices from
// FailingDevice::factory. store must throw EInOutError naming the path, leave the file's bytes as
// they were and leave the shipment's offsets unchanged.
void TestCalibration::failedWriteKeepsOffsets()
{
    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    const QByteArray before = "[手差し]\r\nmivoPrn_Top=30\r\n";
    writeBytes(path, before);
    RecordingPrinter printer = printerAt(600, 600);
    TShipment s = shipmentIn(dir.path(), QStringLiteral("30"), QStringLiteral("-12"));
    qint64 budget = 0;
    CalibrationSession session(s, printer, FailingDevice::factory(budget));
    testing::BoxScript boxes{testing::BoxScript::question(PositionAdjustment::questionText(), MessageBox::Answer::Yes)};
    try {
        session.store(QStringLiteral("1.5"), QStringLiteral("0"));
        // Reached only if store returned normally instead of throwing.
        QFAIL("the offsets were stored");
    } catch (const EInOutError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    QCOMPARE(readBytes(path), before);
    QCOMPARE(s.Label_Prn_Top, QStringLiteral("30"));
    QCOMPARE(s.Label_Prn_Left, QStringLiteral("-12"));
}

// A comma entry fails to parse, so store throws EConvertError before any question is shown.
// Nothing is written: the empty script records no boxes, and the registration file is still
// absent.
void TestCalibration::refusedEntryAsksNothing()
{
    QTemporaryDir dir;
    RecordingPrinter printer = printerAt(600, 600);
    TShipment s = shipmentIn(dir.path(), QStringLiteral("30"), QStringLiteral("-12"));
    testing::BoxScript noBoxes;
    QVERIFY_THROWS_EXCEPTION(EConvertError, CalibrationSession(s, printer).store(QStringLiteral("1,5"), QString()));
    QCOMPARE(noBoxes.shown(), QStringList());
    QCOMPARE(readBytes(PrinterRegistration::path(dir.path())), QByteArray("<missing>"));
    QCOMPARE(s.Label_Prn_Top, QStringLiteral("30"));
}

// A stored top of "1.5" is not a whole number of dots, so printing the sheet throws EConvertError.
// No document is left open and no line is drawn, and the log shows the job was aborted.
void TestCalibration::sheetWithABadOffsetPrintsNothing()
{
    RecordingPrinter printer = printerAt(600, 600);
    TShipment s = shipmentIn(QString(), QStringLiteral("1.5"), QStringLiteral("0"));
    QVERIFY_THROWS_EXCEPTION(EConvertError, CalibrationSheet::print(s, printer));
    QVERIFY(!printer.docOpen());
    QVERIFY(!printer.log().join(u'\n').contains(QStringLiteral("line ")));
    QVERIFY(printer.log().join(u'\n').contains(QStringLiteral("abort")));
}

QTEST_GUILESS_MAIN(TestCalibration)
#include "test_calibration.moc"
