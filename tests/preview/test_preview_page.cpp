// The slip on screen: the same words at the same places as on the printed page, scaled; and a
// scan of the form that cannot be trusted leaves a white page with a note, never a hang or the
// machine's memory gone.

#include "print/PreviewPicture.h"
#include "print/PreviewScan.h"
#include "print/PrintCommand.h"
#include "print/SlipPreviewPage.h"
#include "shipment/Shipment.h"
#include "platform/FontSubstitutes.h"
#include "platform/printers/PdfFilePrinter.h"
#include "tests/support/RecordingPrinter.h"

#include "tests/support/PdfWords.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cmath>

using namespace mivo;

namespace {

// CRC-32 as PNG chunks use it: reflected polynomial 0xEDB88320, start at all ones, invert at the
// end. 0u − (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
// XORed only in that case.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A small PNG whose header claims width × height: the size check must refuse it before the
// decoder would reserve that memory.
QByteArray pngClaiming(int width, int height)
{
    // Starting from a real 8 × 8 PNG keeps every byte valid except the size written into IHDR.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray png = encoded(small, "png");
    // Signature (8), chunk length (4), "IHDR" (4), then the width and height.
    QByteArray ihdr = png.mid(12, 17);
    auto put = [&ihdr](int at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            ihdr[at + k] = char((v >> (24 - 8 * k)) & 0xFF);
    };
    put(4, quint32(width));
    put(8, quint32(height));
    png.replace(12, 17, ihdr);
    // The CRC covers the type and data, the 17 bytes, and sits at offsets 29 to 32. Rewriting it
    // keeps the header consistent, so the file is refused for its size, not for a bad checksum.
    const quint32 crc = crc32(ihdr);
    for (int k = 0; k < 4; ++k)
        png[29 + k] = char((crc >> (24 - 8 * k)) & 0xFF);
    return png;
}

// A fill of 200 is the grey checked at the centre of scaled scans.
QByteArray greyPng(QSize size)
{
    QImage grey(size, QImage::Format_Grayscale8);
    grey.fill(200);
    return encoded(grey, "png");
}

// 300 × 200 pixels with a light box and a black frame, so the encoded picture is not a single
// colour.
QImage scan()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(40, 40, 100, 60, QColor(200, 220, 240));
    p.drawRect(10, 10, 280, 180);
    return image;
}

// QVERIFY and QCOMPARE inside this helper return only from the helper; the failure is still
// recorded for the test.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The offsets 30 and −12 are whole dots, so printing and previewing both accept them.
TShipment sample()
{
    TShipment s;
    s.Edit_de_date1 = QStringLiteral("12");
    s.Edit_de_date2 = QStringLiteral("20");
    s.Edit_G1 = QStringLiteral("手作りジャム");
    s.Edit_G2 = QStringLiteral("焼き菓子");
    s.Edit_tel = QStringLiteral("03-1234-5678");
    s.Edit_Zip = QStringLiteral("100-0001");
    s.Edit_Add1 = QStringLiteral("東京都千代田区千代田1-1");
    s.Edit_Add2 = QStringLiteral("千代田ビル3階");
    s.Edit_Custo1 = QStringLiteral("山田太郎");
    s.CheckBox_My = true;
    s.Edit_MyTEL = QStringLiteral("06-9876-5432");
    s.Edit_MyZip = QStringLiteral("530-0001");
    s.Edit_MyADD1 = QStringLiteral("大阪府大阪市北区梅田2-2");
    s.Edit_My = QStringLiteral("佐藤花子");
    s.CheckBox_t2 = true;
    s.Label_Prn_Top = QStringLiteral("30");
    s.Label_Prn_Left = QStringLiteral("-12");
    return s;
}

// The box of the dark pixels inside area, empty when there is none.
QRect inkIn(const QImage &image, const QRect &area)
{
    // Grey below 140 counts as ink, so light fringes are ignored. Uniting with the null rect
    // starts the box at the first dark pixel, and the result stays empty when none is found.
    QRect box;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (qGray(image.pixel(x, y)) < 140)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace

class TestPreviewPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }
    void hostilePictures_data();
    void hostilePictures();
    void goodPictures_data();
    void goodPictures();
    void sameWordsAsThePrintedPage_data();
    void sameWordsAsThePrintedPage();
    void nonSquarePrinterAtTrueSize_data();
    void nonSquarePrinterAtTrueSize();
    void scanUnderTheText();
    void badOffsetRaisesAsAPrint();
    void keptScanFollowsItsFile();
    void scanAtTheScreensScale_data();
    void scanAtTheScreensScale();
};

// 20000 × 20000 claims 400 million pixels and 8000 × 8000 claims 64 million, both from a file of a
// few hundred bytes.
void TestPreviewPage::hostilePictures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("dpi");

    QTest::newRow("20000 × 20000 PNG") << "huge" << "20000 × 20000 画素は大きすぎます" << 300;
    QTest::newRow("8000 × 8000 PNG, past the cap") << "over cap" << "大きすぎます" << 300;
    QTest::newRow("truncated PNG") << "truncated png" << "途中で切れています" << 300;
    QTest::newRow("truncated JPEG") << "truncated jpeg" << "途中で切れています" << 300;
    QTest::newRow("PNG with a damaged body") << "damaged png" << "壊れています" << 300;
    QTest::newRow("text") << "text" << "PNG か JPEG の画像ではありません" << 300;
    QTest::newRow("BMP") << "bmp" << "PNG か JPEG の画像ではありません" << 300;
    QTest::newRow("empty file") << "empty" << "PNG か JPEG の画像ではありません" << 300;
    QTest::newRow("FIFO") << "fifo" << "通常のファイルではありません" << 300;
    QTest::newRow("link to a FIFO") << "link to fifo" << "通常のファイルではありません" << 300;
    QTest::newRow("folder") << "folder" << "通常のファイルではありません" << 300;
    // 4960 / 50 = 99.2 inches = 2519.7 mm, shown as 2520; 7016 / 50 = 140.32 inches = 3564.1 mm,
    // shown as 3564.
    QTest::newRow("A4 at 600 dpi registered as 50 dpi")
        << "a4" << "4960 × 7016 画素は 50 dpi で 2520 × 3564 mm になり、用紙として大きすぎます" << 50;
    QTest::newRow("missing") << "missing" << "ファイルがありません" << 300;
    QTest::newRow("dangling link") << "dangling" << "ファイルがありません" << 300;
}

void TestPreviewPage::hostilePictures()
{
    QFETCH(QString, kind);
    QFETCH(QString, note);
    QFETCH(int, dpi);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan"));
    const QByteArray png = encoded(scan(), "png");
    // Every kind puts something different at the same extensionless path "scan", so the loader
    // must tell them apart.
    if (kind == QLatin1String("huge")) {
        write(path, pngClaiming(20000, 20000));
    } else if (kind == QLatin1String("over cap")) {
        write(path, pngClaiming(8000, 8000));
    } else if (kind == QLatin1String("truncated png")) {
        write(path, png.left(png.size() / 2));
    } else if (kind == QLatin1String("truncated jpeg")) {
        const QByteArray jpeg = encoded(scan(), "jpeg");
        write(path, jpeg.left(jpeg.size() * 2 / 3));
    } else if (kind == QLatin1String("damaged png")) {
        // Complete to its end, but the compressed pixels are noise.
        QByteArray broken = png;
        // IDAT + 4 is the first data byte. The two zlib header bytes are kept and the next 38
        // bytes overwritten, so the file is complete but its pixels cannot be inflated.
        const qsizetype data = broken.indexOf("IDAT") + 4;
        for (qsizetype k = data + 2; k < data + 40; ++k)
            broken[k] = char(k * 7);
        write(path, broken);
    } else if (kind == QLatin1String("text")) {
        write(path, "not a picture\n");
    } else if (kind == QLatin1String("bmp")) {
        write(path, encoded(scan(), "bmp"));
    } else if (kind == QLatin1String("empty")) {
        write(path, QByteArray());
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("link to fifo")) {
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The link itself is valid; what it points to is not a regular file, so it is refused like
        // the FIFO.
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("scan")));
    } else if (kind == QLatin1String("dangling")) {
        // A link to a file that does not exist is reported as a missing file.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.png")), path));
    } else if (kind == QLatin1String("a4")) {
        write(path, greyPng(QSize(4960, 7016)));
    }

    // Each refusal yields a null image and a note that names the path.
    const PreviewPicture::Loaded loaded = PreviewPicture::load(path, dpi);
    QVERIFY(loaded.image.isNull());
    QVERIFY2(loaded.note.contains(note), qPrintable(loaded.note));
    QVERIFY(loaded.note.contains(path));
}

void TestPreviewPage::goodPictures_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("PNG") << "png" << false;
    QTest::newRow("JPEG") << "jpeg" << false;
    QTest::newRow("link to a PNG") << "png" << true;
}

// At 100 dpi the 300 × 200 scan is 3 × 2 inches. It loads at full size with no note, including
// through a symbolic link.
void TestPreviewPage::goodPictures()
{
    QFETCH(QString, format);
    QFETCH(bool, throughLink);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scan.") + format);
    write(file, encoded(scan(), qPrintable(format)));
    QString path = file;
    if (throughLink) {
        path = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(file, path));
    }
    const PreviewPicture::Loaded loaded = PreviewPicture::load(path, 100);
    QCOMPARE(loaded.note, QString());
    QCOMPARE(loaded.image.size(), QSize(300, 200));
}

void TestPreviewPage::sameWordsAsThePrintedPage_data()
{
    QTest::addColumn<double>("pixelsPerInch");

    QTest::newRow("scale 1 on a 96 dpi screen") << 96.0;
    QTest::newRow("scale 2 on a 96 dpi screen") << 192.0;
    QTest::newRow("a 141 dpi screen") << 141.0;
}

void TestPreviewPage::sameWordsAsThePrintedPage()
{
    QFETCH(double, pixelsPerInch);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    TShipment printed = sample();
    PdfFilePrinter file(pdf);
    PrintCommand::run(printed, file);
    const QList<testing::PdfWord> words = testing::pdfWords(pdf);
    // At least 15 words are required, so the position check cannot pass on an almost empty page.
    QVERIFY(words.size() >= 15);

    // The preview stands for a printer of the PDF's resolution.
    RecordingPrinter::Device device;
    device.name = QStringLiteral("Printer A");
    device.xDpi = device.yDpi = PdfFilePrinter::kDpi;
    RecordingPrinter printer({device});
    const TShipment shown = sample();
    // pageInches with a null image and 0 dpi gives the form's own 8.5 × 4 inches, with no scan
    // underneath.
    const QImage page = SlipPreviewPage::render(shown, printer, pixelsPerInch,
                                                SlipPreviewPage::pageInches(QImage(), 0), QImage());
    QCOMPARE(page.width(), int(std::lround(8.5 * pixelsPerInch)));
    // A look changes nothing the next print reads.
    QCOMPARE(shown.Label_dpix, QString());

    // The printed page as the PDF viewer draws it at the same scale: each word's ink must
    // start and end where the preview's does.
    const QString raster = dir.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    // pdftoppm renders the PDF at the same pixels per inch; -singlefile writes raster + ".png"
    // with no page suffix.
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(pixelsPerInch), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, raster});
    QVERIFY(pdftoppm.waitForFinished(60000));
    QCOMPARE(pdftoppm.exitCode(), 0);
    const QImage paper(raster + QStringLiteral(".png"));
    QVERIFY(!paper.isNull());

    // pdfWords gives boxes in PDF points, 72 per inch; k converts them to pixels, for example 96 /
    // 72 = 1.333.
    const double k = pixelsPerInch / 72.0;
    const int tolerance = 2;
    for (const testing::PdfWord &w : words) {
        // The box is floored and ceiled outward, then grown by 3 pixels, so each word's ink lies
        // inside it in both images.
        const QRect box = QRect(QPoint(int(std::floor(w.xMin * k)), int(std::floor(w.yMin * k))),
                                QPoint(int(std::ceil(w.xMax * k)), int(std::ceil(w.yMax * k))))
                              .adjusted(-3, -3, 3, 3);
        const QRect expected = inkIn(paper, box);
        const QRect ink = inkIn(page, box);
        const QString where = QStringLiteral("\"%1\": preview ink %2,%3 to %4,%5, printed %6,%7 to %8,%9")
                                  .arg(w.text)
                                  .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())
                                  .arg(expected.left()).arg(expected.top()).arg(expected.right()).arg(expected.bottom());
        QVERIFY2(!expected.isEmpty() && !ink.isEmpty(), qPrintable(where));
        // Each of the four ink edges must lie within 2 pixels of the printed one.
        QVERIFY2(std::abs(ink.left() - expected.left()) <= tolerance && std::abs(ink.top() - expected.top()) <= tolerance
                     && std::abs(ink.right() - expected.right()) <= tolerance
                     && std::abs(ink.bottom() - expected.bottom()) <= tolerance,
                 qPrintable(where));
    }
}

void TestPreviewPage::nonSquarePrinterAtTrueSize_data()
{
    QTest::addColumn<int>("xDpi");
    QTest::addColumn<int>("yDpi");

    QTest::newRow("300 × 600") << 300 << 600;
    QTest::newRow("600 × 300") << 600 << 300;
    QTest::newRow("203 × 203") << 203 << 203;
}

// At 192 pixels per inch the page is 1632 × 768, cut into a 4 × 4 grid of 408 × 192 regions. Each
// region must hold ink in both pages or in neither, starting at nearly the same pixel.
void TestPreviewPage::nonSquarePrinterAtTrueSize()
{
    QFETCH(int, xDpi);
    QFETCH(int, yDpi);

    // Each axis in its own dots, the same inches on screen: every region of the page holds its
    // ink where a 600 dpi printer's page does, to a dot of the coarser axis.
    auto pageFor = [](int x, int y) {
        RecordingPrinter::Device d;
        d.name = QStringLiteral("Printer A");
        d.xDpi = x;
        d.yDpi = y;
        RecordingPrinter printer({d});
        TShipment s = sample();
        // Zero offsets, so the resolution is the only difference between the two pages.
        s.Label_Prn_Top = s.Label_Prn_Left = QStringLiteral("0");
        return SlipPreviewPage::render(s, printer, 192, QSizeF(8.5, 4.0), QImage());
    };
    const QImage square = pageFor(600, 600);
    const QImage other = pageFor(xDpi, yDpi);
    QCOMPARE(other.size(), square.size());
    const int w = square.width() / 4;
    const int h = square.height() / 4;
    // One dot at 300 dpi is 192 / 300 = 0.64 screen pixels, so the allowance is 2.14; at 203 dpi
    // it is 0.95 + 1.5 = 2.45.
    const double tolerance = 192.0 / std::min(xDpi, yDpi) + 1.5;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QRect area(column * w, row * h, w, h);
            const QRect a = inkIn(square, area);
            const QRect b = inkIn(other, area);
            QCOMPARE(a.isEmpty(), b.isEmpty());
            if (a.isEmpty())
                continue;
            QVERIFY2(std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance,
                     qPrintable(QStringLiteral("region %1,%2: ink at %3,%4 against %5,%6")
                                    .arg(column).arg(row).arg(b.left()).arg(b.top()).arg(a.left()).arg(a.top())));
        }
    }
}

void TestPreviewPage::scanUnderTheText()
{
    RecordingPrinter printer({RecordingPrinter::Device{QStringLiteral("Printer A")}});
    TShipment s = sample();
    s.Label_Prn_Top = s.Label_Prn_Left = QStringLiteral("0");
    // A scan of 2 × 1 inches at 150 dpi, dark grey where the name field starts.
    QImage form(300, 150, QImage::Format_RGB32);
    form.fill(Qt::white);
    // 300 × 150 pixels at 150 dpi is 2 × 1 inches, smaller than the form, so the page keeps the
    // form's 8.5 × 4 inches, 816 × 384 at 96.
    const double ppi = 96;
    const QSizeF inches = SlipPreviewPage::pageInches(form, 150);
    QCOMPARE(inches, QSizeF(8.5, 4.0));
    const QImage page = SlipPreviewPage::render(s, printer, ppi, inches,
                                                SlipPreviewPage::scaledBackground(QString(), form, 150, ppi, inches).image);
    QCOMPARE(page.size(), QSize(816, 384));

    // A scan larger than the form makes the page larger, at the scan's physical size; on a page
    // of the form alone (the tool's), only the part of the scan under it is scaled.
    QImage a4(2480, 3508, QImage::Format_RGB32);
    a4.fill(Qt::white);
    // 2480 × 3508 at 300 dpi is 8.27 × 11.69 inches. The page takes the form's wider 8.5 and the
    // scan's taller 11.69; toSize compares both rounded.
    const QSizeF a4Page = SlipPreviewPage::pageInches(a4, 300);
    QCOMPARE(a4Page.toSize(), QSizeF(8.5, 3508 / 300.0).toSize());
    // 2480 / 300 × 96 = 793.6, rounded to 794, and 3508 / 300 × 96 = 1122.6, rounded to 1123.
    QCOMPARE(SlipPreviewPage::scaledBackground(QString(), a4, 300, 96, a4Page).image.size(), QSize(794, 1123));
    // On a form-only page the height is cut to 4 × 96 = 384, while the width stays the scan's 794.
    QCOMPARE(SlipPreviewPage::scaledBackground(QString(), a4, 300, 96, QSizeF(8.5, 4.0)).image.size(), QSize(794, 384));

    // Multiplied, not pasted: the scan's grey stays under white text backgrounds, black stays.
    QImage top(4, 1, QImage::Format_RGB32);
    top.setPixel(0, 0, qRgb(255, 255, 255));
    top.setPixel(1, 0, qRgb(0, 0, 0));
    top.setPixel(2, 0, qRgb(255, 255, 255));
    top.setPixel(3, 0, qRgb(0, 0, 0));
    QImage under(4, 1, QImage::Format_RGB32);
    under.fill(qRgb(128, 128, 128));
    under.setPixel(2, 0, qRgb(255, 255, 255));
    // Each result is top × under / 255: white over grey 128 gives 128, black stays 0 and white
    // over white stays 255.
    SlipPreviewPage::multiply(top, under);
    QCOMPARE(qGray(top.pixel(0, 0)), 128);
    QCOMPARE(qGray(top.pixel(1, 0)), 0);
    QCOMPARE(qGray(top.pixel(2, 0)), 255);
    QCOMPARE(qGray(top.pixel(3, 0)), 0);
}

void TestPreviewPage::badOffsetRaisesAsAPrint()
{
    RecordingPrinter printer({RecordingPrinter::Device{QStringLiteral("Printer A")}});
    TShipment s = sample();
    s.Label_Prn_Top = QStringLiteral("1.5");
    // A top offset of "1.5" is not whole dots, and the preview throws the same EConvertError a
    // print would.
    QVERIFY_THROWS_EXCEPTION(EConvertError, SlipPreviewPage::render(s, printer, 96, QSizeF(8.5, 4), QImage()));
}

void TestPreviewPage::keptScanFollowsItsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.png"));
    QImage grey(200, 100, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    write(path, encoded(grey, "png"));
    const QDateTime stamp = QFileInfo(path).lastModified();
    // Clearing the kept scans means pictures from earlier tests cannot answer for this path.
    PreviewScan::clearKept();

    PreviewScan first;
    first.setSource(path, 100);
    // 200 × 100 at 100 dpi is 2 × 1 inches, so the page stays the form's size.
    QCOMPARE(first.pageInches(), QSizeF(8.5, 4.0));
    QCOMPARE(qGray(first.scaledFor(100).pixel(1, 1)), 128);

    // Opened again at the same scale, the kept picture is shown as long as the file is the same.
    PreviewScan again;
    again.setSource(path, 100);
    // A second PreviewScan for the same path and dpi gets the 200 × 100 picture at 100 pixels per
    // inch.
    QCOMPARE(again.scaledFor(100).size(), QSize(200, 100));

    // The same name, new content: read afresh, and what is wrong with it is said.
    QByteArray cut = encoded(grey, "png");
    write(path, cut.left(cut.size() / 2));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Moving the modification time 5 seconds on makes the rewritten file differ in time from the
    // kept one, even when both writes fall in the same second.
    QVERIFY(file.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    PreviewScan changed;
    changed.setSource(path, 100);
    QVERIFY2(changed.note().contains(QStringLiteral("途中で切れています")), qPrintable(changed.note()));
    QVERIFY(changed.scaledFor(100).isNull());
    // The truncated file gives a null picture and a note, and no picture is held.
    QVERIFY(!changed.hasPicture());

    // Another resolution for the same file is another page size.
    write(path, encoded(QImage(1600, 1000, QImage::Format_RGB32), "png"));
    PreviewScan large;
    large.setSource(path, 100);
    // 1600 × 1000 at 100 dpi is 16 × 10 inches, larger than the form, so the page grows to the
    // scan.
    QCOMPARE(large.pageInches(), QSizeF(16.0, 10.0));
}

// The scaled column holds the expected size at pixelsPerInch, 0 × 0 when nothing is shown. The
// refused column says whether the file is refused at any scale, 96 included.
void TestPreviewPage::scanAtTheScreensScale_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("pixelsPerInch");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QSizeF>("pageInches");
    QTest::addColumn<QSize>("scaled");  // 0 × 0: not shown
    QTest::addColumn<bool>("refused");  // at every scale

    // 400 % of a 96 dpi screen.
    QTest::newRow("A4 at 600 dpi registered as 50 dpi, at 400 %")
        << QSize(4960, 7016) << 50 << 384.0 << "読み取り解像度を確かめてください" << QSizeF(8.5, 4.0) << QSize(0, 0) << true;
    // 827 × 1169 at 100 dpi is 8.27 × 11.69 inches, so the page is 8.5 wide. At 384 pixels per
    // inch, 827 × 3.84 = 3175.7, rounded to 3176, and 1169 × 3.84 = 4489.0, giving 4489.
    QTest::newRow("A4 at its own 100 dpi, at 400 %")
        << QSize(827, 1169) << 100 << 384.0 << "" << QSizeF(8.5, 11.69) << QSize(3176, 4489) << false;
    // 1710 pixels at 100 dpi is 17.1 inches, 434.3 mm, just past the 432 mm limit, so the file is
    // refused at every scale.
    QTest::newRow("just past the largest sheet")
        << QSize(1710, 1000) << 100 << 96.0 << "一辺 432 mm まで" << QSizeF(8.5, 4.0) << QSize(0, 0) << true;
    // At 1000 pixels per inch the same A4 would be 8270 × 11690 pixels and is left out, but only
    // at this scale, so refused is false.
    QTest::newRow("A4 scaled past the cap")
        << QSize(827, 1169) << 100 << 1000.0 << "この倍率では 8270 × 11690 画素になり大きすぎます" << QSizeF(8.5, 11.69)
        << QSize(0, 0) << false;
}

// The page and the scan under it stay within bounds at any scale, and what is left out is said.
void TestPreviewPage::scanAtTheScreensScale()
{
    QFETCH(QSize, pixels);
    QFETCH(int, dpi);
    QFETCH(double, pixelsPerInch);
    QFETCH(QString, note);
    QFETCH(QSizeF, pageInches);
    QFETCH(QSize, scaled);
    QFETCH(bool, refused);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.png"));
    write(path, greyPng(pixels));
    PreviewScan::clearKept();
    PreviewScan scan;
    scan.setSource(path, dpi);
    // Before anything is scaled: the page's size decides what the rest costs.
    QCOMPARE(scan.pageInches().width(), pageInches.width());
    // The height is compared within 0.01 because 1169 / 100 is not held exactly.
    QVERIFY(std::abs(scan.pageInches().height() - pageInches.height()) < 0.01);
    const QImage &shown = scan.scaledFor(pixelsPerInch);
    QCOMPARE(shown.size(), scaled);
    QVERIFY2(note.isEmpty() ? scan.note().isEmpty() : scan.note().contains(note), qPrintable(scan.note()));
    if (!note.isEmpty())
        QVERIFY(scan.note().contains(path));
    if (!scaled.isEmpty())
        QCOMPARE(qGray(shown.pixel(shown.width() / 2, shown.height() / 2)), 200);

    // At the size of the screen the scan shows, unless the file itself is refused.
    QCOMPARE(scan.scaledFor(96).isNull(), refused);
    QCOMPARE(scan.note().isEmpty(), !refused);
}

QTEST_MAIN(TestPreviewPage)
#include "test_preview_page.moc"
