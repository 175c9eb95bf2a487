// `mivo_tool calibrate`: the sheet's crosses where the slip's fields land with the feed's
// offsets, read back from the PDF; and `mivo_tool preview --background`. Every file is made in
// the test's own temporary folder.

#include "print/CalibrationSheet.h"
#include "print/Millimetres.h"
#include "print/Nk_d97Y_DotUnit.h"

#include "tests/support/PdfWords.h"
#include "tests/support/RunProcess.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

using namespace mivo;

namespace {

// Dots per inch of the PDF target. The tests also use it to turn dots into points at 72 per inch,
// so 1 dot is 0.12 pt and 600 dots are 72 pt.
constexpr int kDpi = 600;  // the PDF target's

// Runs the built mivo_tool with these arguments and feeds `input` to its standard input. The
// result carries the exit code and the captured standard output and error.
testing::ProcessRun tool(const QStringList &args, const QByteArray &input = {})
{
    return testing::runProcess(QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool"), args, input);
}

// Writes the bytes exactly as given, so the section name keeps its code-page-932 bytes and the
// CRLF line ends. The tests point `--start-dir` at this same folder. A failed open records the
// failure but returns only from this helper.
void writeRegistration(const QString &dir, const QByteArray &section)
{
    QFile f(dir + QStringLiteral("/mivo_a500.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(section);
}

// Gives the shipment that the preview runs read from standard input. If the file cannot be opened
// it gives an empty array, and those runs then fail on their own checks.
QByteArray sampleShipment()
{
    QFile f(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestToolCalibrate : public QObject {
    Q_OBJECT
private slots:
    void marksAtTheirLayoutPositions_data();
    void marksAtTheirLayoutPositions();
    void refused_data();
    void refused();
    void previewOverAScan();
    void previewWithAnUnusableScan_data();
    void previewWithAnUnusableScan();
    void previewBackgroundArguments_data();
    void previewBackgroundArguments();
};

// Each row is the top and left offsets written into the registration. The last row checks that
// large negative values also reach the sheet.
void TestToolCalibrate::marksAtTheirLayoutPositions_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");

    QTest::newRow("no offsets") << 0 << 0;
    QTest::newRow("30 down, 12 left") << 30 << -12;
    QTest::newRow("large negative") << -150 << -300;
}

void TestToolCalibrate::marksAtTheirLayoutPositions()
{
    QFETCH(int, top);
    QFETCH(int, left);

    // Everything written here goes away with the folder when the test ends.
    QTemporaryDir dir;
    // The section "手差し" in code page 932, as the program writes it.
    writeRegistration(dir.path(), QByteArray("[\x8e\xe8\x8d\xb7\x82\xb5]\r\nPrnNoIndex=0\r\nmivoPrn_Top=")
                                      + QByteArray::number(top) + "\r\nmivoPrn_Left=" + QByteArray::number(left) + "\r\n");
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const testing::ProcessRun run = tool({QStringLiteral("calibrate"), QStringLiteral("--pdf"), pdf,
                                          QStringLiteral("--start-dir"), dir.path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Standard output must be one JSON object. Output that does not parse gives an empty object,
    // and the comparisons below then fail.
    const QJsonObject out = QJsonDocument::fromJson(run.out).object();
    // The offset comes back as a string equal to the number written into the registration.
    QCOMPARE(out.value(QStringLiteral("Label_Prn_Top")).toString(), QString::number(top));
    QCOMPARE(out.value(QStringLiteral("feed")).toString(), QStringLiteral("手差し"));

    const QList<QList<testing::PdfWord>> pages = testing::pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QList<testing::PdfWord> &words = pages.front();
    // Each mark's layout coordinate becomes dots through a SlipMapping built with the same
    // offsets. It is then shifted by labelGap dots and scaled by 72/600 into points. For example,
    // 1200 dots land at 144 pt.
    const SlipMapping mapping(kDpi, kDpi, top, left);
    const int gap = CalibrationSheet::labelGap(kDpi);
    for (const CalibrationSheet::Mark &m : CalibrationSheet::marks()) {
        const double x = (mapping.toDotX(m.X) + gap) * 72.0 / kDpi;
        const double y = (mapping.toDotY(m.Y) + gap) * 72.0 / kDpi;
        // The label must start within 0.5 pt (about 4 dots) of the expected x and within 2 pt
        // (about 17 dots) of the expected y.
        const bool there = std::any_of(words.begin(), words.end(), [&](const testing::PdfWord &w) {
            return w.text == m.label && std::abs(w.xMin - x) <= 0.5 && std::abs(w.yMin - y) <= 2.0;
        });
        QVERIFY2(there, qPrintable(QStringLiteral("%1 not at %2, %3 pt").arg(m.label).arg(x).arg(y)));
    }
    // The rulers do not move with the offsets: their centimetre numbers stay at the edge.
    for (int mm : {10, 50, 200}) {
        // The expected x depends only on `mm` and kDpi, never on top or left. A ruler that moved
        // with the offsets would fail the "30 down, 12 left" and "large negative" rows.
        const double x = (Millimetres::toDots(mm * 100, kDpi) + Millimetres::toDots(40, kDpi)) * 72.0 / kDpi;
        const bool there = std::any_of(words.begin(), words.end(), [&](const testing::PdfWord &w) {
            // yMin below 20 pt means the number sits within about 7 mm of the page's top edge.
            return w.text == QString::number(mm) && std::abs(w.xMin - x) <= 0.5 && w.yMin < 20;
        });
        QVERIFY2(there, qPrintable(QStringLiteral("ruler %1 not at %2 pt").arg(mm).arg(x)));
    }
}

// `OUT` and `DIR` in the arguments stand for the sheet's path and the temporary folder; refused()
// substitutes them. The message is a piece that standard error must contain.
void TestToolCalibrate::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("registration");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // A registration that is otherwise usable, so each row fails only for its own reason.
    const QByteArray sound = "[\x8e\xe8\x8d\xb7\x82\xb5]\r\nmivoPrn_Top=0\r\n";
    QTest::newRow("printer and pdf") << QStringList{"--printer", "x", "--pdf", "OUT"} << sound << 2 << "either";
    QTest::newRow("unknown argument") << QStringList{"--png", "OUT"} << sound << 2 << "unknown argument";
    QTest::newRow("missing value") << QStringList{"--pdf"} << sound << 2 << "needs a value";
    QTest::newRow("start dir no folder") << QStringList{"--pdf", "OUT", "--start-dir", "OUT"} << sound << 2 << "no folder";
    // 手差し with an offset that is no whole number: refused as a print refuses it.
    QTest::newRow("offset not whole") << QStringList{"--pdf", "OUT"} << QByteArray("[\x8e\xe8\x8d\xb7\x82\xb5]\r\nmivoPrn_Top=1.5\r\n") << 2
                                      << "1.5";
    // A folder as the PDF path ends with exit code 1, unlike the exit code 2 of the other rows.
    QTest::newRow("pdf target a folder") << QStringList{"--pdf", "DIR"} << sound << 1 << "";
}

void TestToolCalibrate::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, registration);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeRegistration(dir.path(), registration);
    const QString out = dir.filePath(QStringLiteral("sheet.pdf"));
    for (QString &a : args)
        a = a == QLatin1String("OUT") ? out : a == QLatin1String("DIR") ? dir.path() : a;
    // Without this, the tool would read whatever registration lies outside the test's folder. A
    // row that gives its own `--start-dir` keeps it.
    if (!args.contains(QStringLiteral("--start-dir")))
        args << QStringLiteral("--start-dir") << dir.path();
    const testing::ProcessRun run = tool(QStringList{QStringLiteral("calibrate")} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // A refused run must leave no sheet behind, not even a partial one.
    QVERIFY(!QFile::exists(out));
}

void TestToolCalibrate::previewOverAScan()
{
    QTemporaryDir dir;
    // A grey scan of 2 × 1 inches at 100 dpi.
    QImage scan(200, 100, QImage::Format_RGB32);
    scan.fill(qRgb(128, 128, 128));
    const QString picture = dir.filePath(QStringLiteral("form.png"));
    QVERIFY(scan.save(picture));
    const QString png = dir.filePath(QStringLiteral("slip.png"));
    const testing::ProcessRun run = tool({QStringLiteral("preview"), QStringLiteral("--png"), png, QStringLiteral("--dpi"),
                                          QStringLiteral("200"), QStringLiteral("--background"), picture,
                                          QStringLiteral("--background-dpi"), QStringLiteral("100")},
                                         sampleShipment());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // A usable scan produces no note on standard error.
    QCOMPARE(run.err, QByteArray());
    const QImage page(png);
    // 1700 × 800 pixels at 200 dpi is an 8.5 × 4 inch page.
    QCOMPARE(page.size(), QSize(1700, 800));
    // The scan covers 400 × 200 pixels of the page at 200 dpi, and only those.
    QCOMPARE(qGray(page.pixel(2, 2)), 128);
    QCOMPARE(qGray(page.pixel(398, 198)), 128);
    QCOMPARE(qGray(page.pixel(402, 2)), 255);
    QCOMPARE(qGray(page.pixel(2, 202)), 255);
}

void TestToolCalibrate::previewWithAnUnusableScan_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("dpi");
    QTest::addColumn<QString>("note");

    QTest::newRow("FIFO") << "fifo" << "300" << "通常のファイルではありません";
    // 1240 × 1754 pixels declared at 50 dpi comes to about 24.8 × 35 inches, far larger than the
    // page.
    QTest::newRow("A4 at 150 dpi registered as 50 dpi") << "a4" << "50" << "読み取り解像度を確かめてください";
}

// The slip is drawn on a white page, and standard error says why the scan is not under it.
void TestToolCalibrate::previewWithAnUnusableScan()
{
    QFETCH(QString, kind);
    QFETCH(QString, dpi);
    QFETCH(QString, note);

    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("form.png"));
    if (kind == QLatin1String("fifo")) {
        // A named pipe stands at the picture's path in place of a file.
        QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
    } else {
        QImage grey(1240, 1754, QImage::Format_Grayscale8);
        grey.fill(128);
        QVERIFY(grey.save(picture));
    }
    const QString png = dir.filePath(QStringLiteral("slip.png"));
    const testing::ProcessRun run = tool({QStringLiteral("preview"), QStringLiteral("--png"), png, QStringLiteral("--background"),
                                          picture, QStringLiteral("--background-dpi"), dpi},
                                         sampleShipment());
    // An unusable scan does not fail the preview: the exit code stays 0 and the note goes to
    // standard error.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QString::fromUtf8(run.err).contains(note), run.err.constData());
    const QImage page(png);
    // Without `--dpi` the page comes out at 2550 × 1200, the same 8.5 × 4 inches at 300 dpi.
    QCOMPARE(page.size(), QSize(2550, 1200));
    // The top-left corner stays white because no scan was drawn under the slip.
    QCOMPARE(qGray(page.pixel(2, 2)), 255);
}

void TestToolCalibrate::previewBackgroundArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("picture without its resolution") << QStringList{"--background", "x.png"} << "together";
    QTest::newRow("resolution without a picture") << QStringList{"--background-dpi", "300"} << "together";
    QTest::newRow("resolution not a number") << QStringList{"--background", "x.png", "--background-dpi", "abc"} << "abc";
    // 9600 is refused, and the message names 2400.
    QTest::newRow("resolution too fine") << QStringList{"--background", "x.png", "--background-dpi", "9600"} << "2400";
    QTest::newRow("picture twice")
        << QStringList{"--background", "x.png", "--background", "y.png", "--background-dpi", "300"} << "once";
    QTest::newRow("no value") << QStringList{"--background"} << "needs a value";
}

void TestToolCalibrate::previewBackgroundArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("slip.png"));
    // The background arguments are appended after a valid `--png`, so only they can cause the
    // refusal with exit code 2 and an unwritten PNG.
    const testing::ProcessRun run = tool(QStringList{QStringLiteral("preview"), QStringLiteral("--png"), png} + args, sampleShipment());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(!QFile::exists(png));
}

// Builds a main without a GUI application; QImage does not need one to load, fill or save
// pictures.
QTEST_GUILESS_MAIN(TestToolCalibrate)
#include "test_tool_calibrate.moc"
