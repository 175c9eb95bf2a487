// Many slips in one PDF: the batch print through the PDF file printer, each page read back with
// pdftotext and its words checked against the single-slip layout of its own row. No print
// service is needed.

#include "shipment/Shipment.h"
#include "tests/support/SlipOnPage.h"
#include "platform/FontSubstitutes.h"
#include "platform/printers/PdfFilePrinter.h"
#include "print/BatchPrint.h"
#include "print/Nk_d97Y_DotUnit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

namespace {

using Word = testing::PdfWord;

TShipment row(int n)
{
    TShipment s;
    s.Edit_Zip = QStringLiteral("10%1-000%1").arg(n);
    s.Edit_Add1 = QStringLiteral("東京都千代田区%1番地").arg(n);
    s.Edit_Add2 = QStringLiteral("ビル%1階").arg(n);
    s.Edit_Custo1 = QStringLiteral("顧客%1 様").arg(n);
    s.Edit_tel = QStringLiteral("03-0000-000%1").arg(n);
    s.Edit_G1 = QStringLiteral("品物%1").arg(n);
    s.Edit_MyZip = QStringLiteral("530-0001");
    s.Edit_MyADD1 = QStringLiteral("大阪府大阪市北区梅田2-2");
    s.Edit_My = QStringLiteral("佐藤 花子");
    s.CheckBox_Date_1 = true;
    s.DateTimePicker_1 = QDate(2026, 12, 10 + n);
    s.CheckBox_t1 = n == 2;
    // Each row at other offsets, so that a page drawn at another row's place shows.
    s.Label_Prn_Top = QString::number(30 * n);
    s.Label_Prn_Left = QString::number(-12 * n);
    return s;
}

} // namespace

class TestBatchPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }

    void eachPageHoldsItsRowAtTheSingleSlipPositions()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("batch.pdf"));
        std::vector<TShipment> rows{row(1), row(2), row(3)};
        PdfFilePrinter printer(file);
        QCOMPARE(BatchPrint::run(rows, printer).slips.size(), std::size_t(3));

        const QList<QList<Word>> pages = testing::pdfPages(file);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The single slip's layout of the row, at the resolution the batch fixed into it.
            const TShipment &shipment = rows[size_t(i)];
            QCOMPARE(shipment.Label_dpix, QString::number(PdfFilePrinter::kDpi));
            const testing::SlipOnPage check = testing::checkSlipOnPage(pages[i], shipment, PdfFilePrinter::kDpi);
            QVERIFY2(check.missing.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(i + 1) + check.missing));
            QCOMPARE(check.found, i == 1 ? 15 : 14);  // the time-slot mark on row 2 only
            // Nothing of another row on the page.
            for (const Word &w : pages[i]) {
                for (int other = 1; other <= 3; ++other) {
                    if (other != i + 1)
                        QVERIFY2(w.text != QStringLiteral("顧客%1").arg(other), qPrintable(w.text));
                }
            }
        }
    }
};

QTEST_MAIN(TestBatchPdf)
#include "test_batch_pdf.moc"
