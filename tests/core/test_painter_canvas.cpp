// Text on a page: what the slip's font lacks still prints, borrowed from another font, and text
// the font has whole lands where it always did.

#include "platform/FontSubstitutes.h"
#include "platform/printers/PdfFilePrinter.h"
#include "platform/printers/PrinterCanvas.h"
#include "tests/support/PdfWords.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace Qt::StringLiterals;

class TestPainterCanvas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }
    void textWithAndWithoutBorrowedCharacters_data();
    void textWithAndWithoutBorrowedCharacters();
};

void TestPainterCanvas::textWithAndWithoutBorrowedCharacters_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::newRow("all in the font") << u"ＭＳ Ｐ明朝"_s << u"山田太郎"_s;
    // The chess king is in DejaVu Sans, not in the IPA fonts.
    QTest::newRow("one character from another font") << u"ＭＳ Ｐ明朝"_s << u"王手♔"_s;
    QTest::newRow("digits face") << u"Lucida Sans Unicode"_s << u"100-0001"_s;
}

void TestPainterCanvas::textWithAndWithoutBorrowedCharacters()
{
    QFETCH(QString, face);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"page.pdf"_s);
    PdfFilePrinter printer(pdf);
    printer.beginDoc(u"canvas"_s);
    PrinterCanvas &canvas = printer.canvas();
    canvas.setFontName(face);
    canvas.setFontSize(12);
    canvas.textOut(300, 600, text);
    printer.endDoc();
    const QList<testing::PdfWord> words = testing::pdfWords(pdf);
    QCOMPARE(words.size(), 1);
    QCOMPARE(words[0].text, text);
    const double left = 300 * 72.0 / PdfFilePrinter::kDpi;
    QVERIFY2(qAbs(words[0].xMin - left) < 1.0, qPrintable(QString::number(words[0].xMin)));
}

QTEST_MAIN(TestPainterCanvas)
#include "test_painter_canvas.moc"
