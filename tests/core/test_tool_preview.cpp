// `mivo_tool preview`: the slip as PNG, each text where `mivo_tool layout` puts it at the same
// resolution. Every file these tests aim at is made inside their own temporary folder.

#include "tests/support/RunProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using Run = mivo::testing::ProcessRun;

// Every run goes to the built mivo_tool binary; the result carries the exit code, standard output
// and standard error the tests read.
Run tool(const QStringList &args, const QByteArray &input)
{
    return mivo::testing::runProcess(QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool"), args, input);
}

// Starts from the sample shipment and overwrites or adds each key in changes, so a row alters only
// the fields it names; an unreadable sample gives an empty object, and the test then fails on the
// tool's answer.
QJsonObject sample(const QJsonObject &changes = {})
{
    QFile file(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QByteArray json(const QJsonObject &object)
{
    // Serializes to the indented JSON that the tool reads on standard input.
    return QJsonDocument(object).toJson();
}

bool dark(QRgb pixel)
{
    // A pixel counts as ink when its gray level is below 128, the midpoint of 0 to 255, so light
    // antialiased edges are ignored.
    return qGray(pixel) < 128;
}

// The box of the dark pixels inside area, empty when there is none.
QRect darkBox(const QImage &image, const QRect &area)
{
    QRect box;
    // The area is clipped to the image first, so an area reaching past an edge, such as x - em
    // near the left margin, never reads outside it.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (dark(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestToolPreview : public QObject {
    Q_OBJECT
private slots:
    void drawsEachTextAtItsLayoutPosition_data();
    void drawsEachTextAtItsLayoutPosition();
    void writesThePngToStandardOutput();
    void refuses_data();
    void refuses();
};

void TestToolPreview::drawsEachTextAtItsLayoutPosition_data()
{
    QTest::addColumn<QStringList>("dpiArgs");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    // Each row pairs the --dpi arguments with the resolution expected back and the offsets put
    // into the shipment; without --dpi the tool uses 300.
    QTest::newRow("default 300 dpi") << QStringList{} << 300 << u"0"_qs << u"0"_qs;
    QTest::newRow("203 dpi with offsets") << QStringList{u"--dpi"_qs, u"203"_qs} << 203 << u"25"_qs << u"-12"_qs;
    QTest::newRow("600 dpi") << QStringList{u"--dpi"_qs, u"600"_qs} << 600 << u"0"_qs << u"40"_qs;
}

// Each text's ink starts at its layout position: at the left of the cell, and a little below
// its top (the cell holds the font's ascent above the glyphs).
void TestToolPreview::drawsEachTextAtItsLayoutPosition()
{
    QFETCH(QStringList, dpiArgs);
    QFETCH(int, dpi);
    QFETCH(QString, top);
    QFETCH(QString, left);
    // The PNG goes into a temporary folder that is removed at the end of the test.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"slip.png"_qs);
    const QJsonObject shipment = sample({{u"Label_Prn_Top"_qs, top}, {u"Label_Prn_Left"_qs, left}});

    // --png names the output file, and standard output then carries a JSON object describing it.
    const Run preview = tool(QStringList{u"preview"_qs, u"--png"_qs, file} + dpiArgs, json(shipment));
    QVERIFY2(preview.exitCode == 0, preview.err.constData());
    const QJsonObject result = QJsonDocument::fromJson(preview.out).object();
    QCOMPARE(result[u"file"_qs].toString(), file);
    QCOMPARE(result[u"dpi"_qs].toInt(), dpi);

    QImage image(file);
    QVERIFY(!image.isNull());
    // The slip is 8.5 by 4 inches: at 203 dpi that is qRound(1725.5) = 1726 by 812 pixels, and at
    // 300 dpi 2550 by 1200.
    QCOMPARE(image.size(), QSize(qRound(8.5 * dpi), 4 * dpi));
    // The PNG stores dots per meter; multiplying by 0.0254 m per inch gives the dpi back, rounded
    // since the stored value is whole: 11811 dots/m × 0.0254 = 299.9994, which rounds to 300.
    QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), dpi);
    QCOMPARE(result[u"width"_qs].toInt(), image.width());
    QVERIFY(!darkBox(image, image.rect()).isEmpty());
    // Some ink must exist while the bottom-right corner stays white, so the slip is not simply
    // filled.
    QVERIFY(image.pixel(image.width() - 1, image.height() - 1) == qRgb(255, 255, 255));

    // The layout run gets the preview's resolution in both directions, so its dot coordinates
    // equal pixel coordinates in the image.
    QJsonObject atDpi = shipment;
    atDpi.insert(u"Label_dpix"_qs, QString::number(dpi));
    atDpi.insert(u"Label_dpiy"_qs, QString::number(dpi));
    const Run layout = tool({u"layout"_qs}, json(atDpi));
    QCOMPARE(layout.exitCode, 0);
    // The name, a Mincho text, and the first group of the postal code, a figure text.
    for (const int no : {16, 12}) {
        QJsonObject p;
        // Scans the whole array for the entry number; if several matched, the last would win.
        for (const QJsonValue &v : QJsonDocument::fromJson(layout.out).array()) {
            if (v.toObject()[u"no"_qs].toInt() == no)
                p = v.toObject();
        }
        QVERIFY(!p.isEmpty());
        const int x = p[u"dotX"_qs].toInt();
        const int y = p[u"dotY"_qs].toInt();
        // The font size in points becomes pixels at 72 points per inch: size 10 at 600 dpi gives
        // 6000 / 72 = 83 in integer division.
        const int em = p[u"size"_qs].toInt() * dpi / 72;
        // Around the cell, wide enough for its text, clear of its neighbours on the form.
        const QRect area(x - em, y - em / 2, em * int(p[u"text"_qs].toString().size() + 1), 2 * em);
        const QRect ink = darkBox(image, area);
        // The message shows the cell and the ink found, so a failing row tells how far off it was.
        const QString where = QStringLiteral("entry %1 at %2, %3: ink %4, %5 %6×%7")
                                  .arg(no).arg(x).arg(y).arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height());
        QVERIFY2(!ink.isEmpty(), qPrintable(where));
        // The ink may start at most a fifth of an em right of x, 16 pixels for em 83, and at most
        // half an em below y.
        QVERIFY2(ink.left() >= x && ink.left() <= x + em / 5, qPrintable(where));
        QVERIFY2(ink.top() >= y && ink.top() <= y + em / 2, qPrintable(where));
    }
}

// The same PNG, byte for byte, without --png.
void TestToolPreview::writesThePngToStandardOutput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"slip.png"_qs);
    const QByteArray input = json(sample());
    // Both runs use 100 dpi and the same input, so their PNGs can be compared byte for byte.
    const Run toFile = tool({u"preview"_qs, u"--dpi"_qs, u"100"_qs, u"--png"_qs, file}, input);
    QVERIFY2(toFile.exitCode == 0, toFile.err.constData());
    const Run toStdout = tool({u"preview"_qs, u"--dpi"_qs, u"100"_qs}, input);
    QVERIFY2(toStdout.exitCode == 0, toStdout.err.constData());
    // \x89PNG opens the PNG signature; with the byte comparison below, standard output holds the
    // image alone and no JSON description.
    QVERIFY(toStdout.out.startsWith("\x89PNG"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(toStdout.out, written.readAll());
}

void TestToolPreview::refuses_data()
{
    QTest::addColumn<QStringList>("args");  // "TARGET" stands for the target in the test's folder
    QTest::addColumn<QString>("target");    // what the target is before: none, fifo, folder, link
    QTest::addColumn<QByteArray>("input");
    // Argument and input errors expect exit code 2, problems with the target exit code 1.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QByteArray good = json(sample());
    const QStringList toTarget{u"preview"_qs, u"--png"_qs, u"TARGET"_qs};
    QTest::newRow("dpi in letters") << QStringList{u"preview"_qs, u"--dpi"_qs, u"abc"_qs} << u"none"_qs << good << 2 << u"abc"_qs;
    // The accepted dpi range is 50 to 1200; 49 and 1201 lie just outside it, and the low one must
    // appear quoted in the message.
    QTest::newRow("dpi below 50") << QStringList{u"preview"_qs, u"--dpi"_qs, u"49"_qs} << u"none"_qs << good << 2 << u"'49'"_qs;
    QTest::newRow("dpi above 1200") << QStringList{u"preview"_qs, u"--dpi"_qs, u"1201"_qs} << u"none"_qs << good << 2 << u"1201"_qs;
    QTest::newRow("dpi without a value") << QStringList{u"preview"_qs, u"--dpi"_qs} << u"none"_qs << good << 2 << u"--dpi"_qs;
    // --png given twice, even for the same target, is refused with a message containing "once".
    QTest::newRow("png twice") << toTarget + QStringList{u"--png"_qs, u"TARGET"_qs} << u"none"_qs << good << 2 << u"once"_qs;
    QTest::newRow("unknown argument") << QStringList{u"preview"_qs, u"--pdf"_qs, u"x"_qs} << u"none"_qs << good << 2 << u"--pdf"_qs;
    QTest::newRow("not JSON") << toTarget << u"none"_qs << QByteArray("{") << 2 << u"JSON"_qs;
    QTest::newRow("offset 1.5") << toTarget << u"none"_qs << json(sample({{u"Label_Prn_Top"_qs, u"1.5"_qs}})) << 2
                                << u"Label_Prn_Top"_qs;
    // The target rows expect the message to name the target, whose TARGET placeholder refuses()
    // replaces with the real path.
    QTest::newRow("target a FIFO") << toTarget << u"fifo"_qs << good << 1 << u"TARGET"_qs;
    QTest::newRow("target a folder") << toTarget << u"folder"_qs << good << 1 << u"TARGET"_qs;
    QTest::newRow("target a link") << toTarget << u"link"_qs << good << 1 << u"TARGET"_qs;
}

// Nothing is written, and a target that is no regular file stays what it was.
void TestToolPreview::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, target);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"slip.png"_qs);
    const QString other = dir.filePath(u"other.txt"_qs);
    QFile otherFile(other);
    // other.txt holds 7 bytes that must survive; the link row points the target at it, so a write
    // through the link would change them.
    QVERIFY(otherFile.open(QIODevice::WriteOnly) && otherFile.write("keep me") == 7);
    otherFile.close();
    if (target == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (target == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (target == QLatin1String("link"))
        QVERIFY(QFile::link(other, path));
    // The listing, hidden and system entries included, is taken after the target is set up, so a
    // leftover temporary file or a replaced entry shows as a difference.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    // replaceInStrings swaps every TARGET argument for the path, both of them in the png-twice
    // row.
    args.replaceInStrings(u"TARGET"_qs, path);
    message.replace(u"TARGET"_qs, path);

    const Run run = tool(args, input);

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    const QString err = QString::fromUtf8(run.err);
    // Every error line starts with the program name and a colon.
    QVERIFY2(err.startsWith(QLatin1String("mivo_tool: ")) && err.contains(message), qPrintable(err));
    // The same entries before and after: nothing was created, and the FIFO, folder or link was not
    // replaced by a file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    QVERIFY(otherFile.open(QIODevice::ReadOnly));
    QCOMPARE(otherFile.readAll(), QByteArray("keep me"));
}

QTEST_GUILESS_MAIN(TestToolPreview)
#include "test_tool_preview.moc"
