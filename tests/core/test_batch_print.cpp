/*
 * Checks BatchPrint::run against a RecordingPrinter that logs its calls as text lines. A good run
 * has to produce a single job whose pages are exactly what PrintCommand::run draws for each
 * shipment on its own, separated by page lines. Errors found before any output must start no job,
 * and failures during output must leave the job unended. shipments() gives each shipment its own
 * top offset and stale dpi labels, so the tests can see offsets applied and labels rewritten.
 */
#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "tests/support/RecordingPrinter.h"
#include "print/BatchPrint.h"
#include "print/PrintCommand.h"

#include <QTest>

using namespace mivo;

namespace {

// One test printer; scale is set as both the x and the y scale.
RecordingPrinter::Device device(int dpi = 600, int scale = 100)
{
    RecordingPrinter::Device d;
    d.name = u"Office"_qs;
    d.xDpi = dpi;
    d.yDpi = dpi;
    d.xScale = scale;
    d.yScale = scale;
    return d;
}

// Shipment i gets customer number i + 1 and a top offset of i × 10, so 0, 10 and 20 for three; the
// dpi labels start as "old" so a run can be seen to overwrite them.
std::vector<TShipment> shipments(int count)
{
    std::vector<TShipment> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TShipment &s = list[size_t(i)];
        s.Edit_Custo1 = QStringLiteral("お客様 %1").arg(i + 1);
        s.Edit_Add1 = QStringLiteral("東京都千代田区%1丁目").arg(i + 1);
        s.Edit_Zip = QStringLiteral("100-000%1").arg(i + 1);
        s.Label_Prn_Top = QString::number(i * 10);
        s.Label_dpix = u"old"_qs;
        s.Label_dpiy = u"old"_qs;
    }
    return list;
}

// The canvas calls of a single print of the shipment, between its begin and its end.
QStringList singlePage(TShipment shipment, const RecordingPrinter::Device &d)
{
    RecordingPrinter printer({d});
    PrintCommand::run(shipment, printer);
    QStringList log = printer.log();
    // For an n-line log, mid(1, n − 2) keeps entries 1 to n − 2.
    return log.mid(1, log.size() - 2);
}

} // namespace

class TestBatchPrint : public QObject {
    Q_OBJECT
private slots:
    void onePagePerShipmentInOrder();
    void emptyListStartsNoJob();
    void failuresPrintNothing_data();
    void failuresPrintNothing();
};

// Each page is what the single print of its shipment draws, in the list's order, all in one
// job under the single print's title; the single print itself breaks no page.
void TestBatchPrint::onePagePerShipmentInOrder()
{
    const RecordingPrinter::Device d = device(600, 50);
    std::vector<TShipment> list = shipments(3);
    QList<std::pair<int, int>> progress;
    RecordingPrinter printer({d});

    // The progress callback has to be called once per page, with the 1-based page number and the
    // total.
    QCOMPARE(BatchPrint::run(list, printer, [&](int page, int pages) { progress.append({page, pages}); }).slips.size(), std::size_t(3));

    QStringList expected{u"begin mivo_ZELBRA  "_qs};
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            expected << u"page"_qs;
        // A fresh shipments(3) gives the input as it was before the batch, since the run rewrote
        // the labels in list.
        const QStringList page = singlePage(shipments(3)[i], d);
        QVERIFY(!page.contains(u"page"_qs));
        // The customer line moves down by 10 for each shipment, following the offsets set by
        // shipments().
        QVERIFY(page.contains(QStringLiteral("text 1575 %1 お客様 %2").arg(3938 + i * 10).arg(i + 1)));
        expected << page;
    }
    expected << u"end"_qs;
    QCOMPARE(printer.log(), expected);
    QVERIFY(!printer.docOpen());
    QCOMPARE(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    for (const TShipment &s : list) {
        // At 600 dpi and scale 50 the expected label is 1200, that is 600 × 100 ÷ 50.
        QCOMPARE(s.Label_dpix, u"1200"_qs);
        QCOMPARE(s.Label_dpiy, u"1200"_qs);
    }
}

// An empty list returns no slips and logs nothing, not even a begin.
void TestBatchPrint::emptyListStartsNoJob()
{
    std::vector<TShipment> none;
    RecordingPrinter printer({device()});
    QVERIFY(BatchPrint::run(none, printer).slips.empty());
    QCOMPARE(printer.log(), QStringList());
}

// The first three rows are caught before printing: a second-row offset that is not a whole number
// or is too large, or a scale of 0, and the message must contain the row's text. The last three
// fail after the job has begun: a drawing call, opening page 2, or ending the job.
void TestBatchPrint::failuresPrintNothing_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("secondTop");
    QTest::addColumn<int>("failAtSecondPageCall");  // canvas call of page 2 that fails, 0 for none
    QTest::addColumn<int>("failAtPage");
    QTest::addColumn<bool>("failEnd");
    QTest::addColumn<bool>("jobBegun");
    QTest::addColumn<QString>("message");
    QTest::newRow("offset of row 2 no number: no job") << 100 << u"1.5"_qs << 0 << 0 << false << false << u"2 枚目"_qs;
    QTest::newRow("offset of row 2 out of range: no job")
        << 100 << u"2147483000"_qs << 0 << 0 << false << false << u"2 枚目"_qs;
    QTest::newRow("scale 0: no job") << 0 << u"0"_qs << 0 << 0 << false << false << u"0%"_qs;
    QTest::newRow("drawing fails on page 2: job aborted") << 100 << u"0"_qs << 3 << 0 << false << true << QString();
    QTest::newRow("page 2 cannot be opened: job aborted") << 100 << u"0"_qs << 0 << 2 << false << true << QString();
    QTest::newRow("job cannot be handed over") << 100 << u"0"_qs << 0 << 0 << true << true << QString();
}

void TestBatchPrint::failuresPrintNothing()
{
    QFETCH(int, scale);
    QFETCH(QString, secondTop);
    QFETCH(int, failAtSecondPageCall);
    QFETCH(int, failAtPage);
    QFETCH(bool, failEnd);
    QFETCH(bool, jobBegun);
    QFETCH(QString, message);
    std::vector<TShipment> list = shipments(3);
    list[1].Label_Prn_Top = secondTop;
    RecordingPrinter printer({device(600, scale)});
    // The failing call number is page 1's canvas call count plus the row's value, so that value
    // counts calls within page 2.
    if (failAtSecondPageCall > 0)
        printer.failAtCanvasCall(int(singlePage(list[0], device()).size()) + failAtSecondPageCall);
    printer.failAtPage(failAtPage);
    printer.failEndDoc(failEnd);

    QString raised;
    try {
        BatchPrint::run(list, printer);
    } catch (const Exception &e) {
        raised = e.message();
    }
    // Each row has to raise an Exception with a non-empty message.
    QVERIFY(!raised.isEmpty());
    QVERIFY2(raised.contains(message), qPrintable(raised));
    QVERIFY(!printer.log().contains(u"end"_qs));
    QVERIFY(!printer.docOpen());
    // A begun job shows its begin line first and, unless the failure was in ending it, an abort
    // line last; otherwise the log stays empty.
    if (jobBegun) {
        QCOMPARE(printer.log().first(), u"begin mivo_ZELBRA  "_qs);
        if (!failEnd)
            QCOMPARE(printer.log().last(), u"abort"_qs);
    } else {
        QCOMPARE(printer.log(), QStringList());
    }
}

QTEST_GUILESS_MAIN(TestBatchPrint)
#include "test_batch_print.moc"
