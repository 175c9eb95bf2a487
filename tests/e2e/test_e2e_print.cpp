// The slip through the real print service: a local PDF queue of a CUPS scheduler (started
// here when none runs), the real printer backend behind mivo_tool print, and the positions
// read back from the PDF the queue produced. What this test adds to the machine it removes
// again, whatever the outcome.

#include "platform/printers/CupsPrinter.h"
#include "app/CupsPrinterSetupDialog.h"
#include "platform/Exceptions.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PdfPage.h"
#include "print/BatchPrint.h"
#include "shipment/Shipment.h"
#include "tests/support/PdfWords.h"
#include "tests/support/RunProcess.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <unistd.h>

namespace {

// Helper script for everything the test does to the print service: its subcommands used below
// start and stop a scheduler, register a watcher, add and remove queues, wait for a queue's jobs
// and find a job's PDF.
const QString kPrintService = QStringLiteral(MIVO_SOURCE_DIR "/scripts/print-service");
const QString kTool = QStringLiteral(MIVO_TOOL);

using Run = mivo::testing::ProcessRun;
// Defaults give no input, a 60 s timeout and no extra environment, which most calls below use.
Run run(const QString &program, const QStringList &args, const QByteArray &input = {}, int timeoutMs = 60000,
        const QStringList &environment = {})
{
    return mivo::testing::runProcess(program, args, input, timeoutMs, environment);
}

using Word = mivo::testing::PdfWord;

// The corner of the printable area of the queue's default paper, in points from the top-left
// of the page, as the queue's PPD gives it (PostScript measures from the bottom).
QPointF printableOrigin(const QString &queue)
{
    // Each queue's PPD is read by its queue name; when it cannot be read, a NaN point tells the
    // caller, which checks qIsNaN.
    QFile ppd(QStringLiteral("/etc/cups/ppd/%1.ppd").arg(queue));
    if (!ppd.open(QIODevice::ReadOnly))
        return {qQNaN(), qQNaN()};
    const QString text = QString::fromLatin1(ppd.readAll());
    const auto value = [&](const QString &pattern) {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    };
    // The default size keyword, such as A4, picks which ImageableArea and PaperDimension entries
    // apply.
    const QString size = value(QStringLiteral(R"(^\*DefaultPageSize:\s*(\S+))")).captured(1);
    // ImageableArea holds llx lly urx ury in points from the bottom-left corner; the keyword may
    // be followed by a slash and a translation or directly by a colon, hence the [/:] and the skip
    // to the quote.
    const auto area = value(QStringLiteral(R"re(^\*ImageableArea %1[/:][^"]*"([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)")re")
                                .arg(QRegularExpression::escape(size)));
    const auto paper = value(QStringLiteral(R"re(^\*PaperDimension %1[/:][^"]*"([\d.]+) ([\d.]+)")re")
                                 .arg(QRegularExpression::escape(size)));
    if (!area.hasMatch() || !paper.hasMatch())
        return {qQNaN(), qQNaN()};
    // x is llx; y from the top is the paper height minus ury. For example, a paper height of 842
    // and an ury of 824 give 18 pt, the margin the PostScript queue is expected to have.
    return {area.captured(1).toDouble(), paper.captured(2).toDouble() - area.captured(4).toDouble()};
}

// The ids of the queue's jobs, finished ones included.
QList<int> jobsOf(const QString &queue)
{
    cups_job_t *jobs = nullptr;
    // CUPS_WHICHJOBS_ALL includes completed jobs and myjobs 0 includes every user's, so a job that
    // already finished still shows up.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids.append(jobs[i].id);
    // The job array is owned by libcups and must go back through cupsFreeJobs with the same count.
    cupsFreeJobs(count, jobs);
    return ids;
}

// Fetches the whole job list again and scans it for the id; the title stays empty when the id is
// not there.
QString jobTitle(const QString &queue, int id)
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QString title;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id == id)
            title = QString::fromUtf8(jobs[i].title);
    }
    cupsFreeJobs(count, jobs);
    return title;
}

// The sample shipment with each key of changes overriding the field of the same name; an empty
// array when the sample file cannot be read.
QByteArray sampleShipment(const QJsonObject &changes = {})
{
    QFile file(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson();
}

} // namespace

class TestE2ePrint : public QObject {
    Q_OBJECT

public:
    // Tearing down here as well means queues and scheduler are removed even when cleanupTestCase
    // never runs; tearDown clears each flag after its step, so the second call repeats nothing.
    ~TestE2ePrint() override { tearDown(); }

private:
    QTemporaryDir m_out;
    QString m_queue;
    QString m_otherQueue;  // a PostScript printer: 600 dpi, a margin, paper sources
    QString m_schedulerPid;  // empty when a scheduler ran before this test
    bool m_queueAdded = false;
    bool m_otherQueueAdded = false;

    // Queues are removed first and the scheduler, if this test started it, is stopped last.
    void tearDown()
    {
        if (m_queueAdded) {
            // Makes the queue accept jobs again whatever state a test left it in, before it is
            // removed.
            run(QStringLiteral("cupsaccept"), {m_queue});
            const Run r = run(kPrintService, {QStringLiteral("remove-queue"), m_queue});
            if (r.exitCode != 0)
                qWarning("could not remove the queue %s: %s", qPrintable(m_queue), r.err.constData());
            m_queueAdded = false;
        }
        if (m_otherQueueAdded) {
            run(kPrintService, {QStringLiteral("remove-queue"), m_otherQueue});
            m_otherQueueAdded = false;
        }
        if (!m_schedulerPid.isEmpty()) {
            // Only a scheduler this test started is stopped, by the pid start printed.
            const Run r = run(kPrintService, {QStringLiteral("stop"), m_schedulerPid});
            if (r.exitCode != 0)
                qWarning("could not stop cupsd %s: %s", qPrintable(m_schedulerPid), r.err.constData());
            m_schedulerPid.clear();
        }
    }

    // Checks the PDF's words against the placements of `mivo_tool layout` for the same
    // shipment at the resolution the print used.
    void checkPositions(const QString &pdf, const QByteArray &shipment, const QString &dpix,
                        const QString &dpiy, QPointF origin)
    {
        // The layout gets the same shipment with the resolution the print reported, so its dot
        // coordinates match the dots the print used.
        QJsonObject object = QJsonDocument::fromJson(shipment).object();
        object.insert(QStringLiteral("Label_dpix"), dpix);
        object.insert(QStringLiteral("Label_dpiy"), dpiy);
        const Run layout = run(kTool, {QStringLiteral("layout")}, QJsonDocument(object).toJson());
        QCOMPARE(layout.exitCode, 0);
        const QJsonArray placements = QJsonDocument::fromJson(layout.out).array();
        // At least 20 placements, so a nearly empty layout cannot pass the position check by
        // having little to check.
        QVERIFY(placements.size() >= 20);

        const QList<Word> words = mivo::testing::pdfWords(pdf);
        QVERIFY2(!words.isEmpty(), qPrintable(pdf));
        const double xRes = dpix.toDouble();
        const double yRes = dpiy.toDouble();
        for (const QJsonValue &value : placements) {
            const QJsonObject p = value.toObject();
            const QString text = p[QStringLiteral("text")].toString();
            if (text.isEmpty())
                continue;
            // Dots become points as dot / dpi × 72, shifted by the printable corner: dotX 600 at
            // 600 dpi is 72 pt, plus an 18 pt margin gives 90 pt.
            const double x = p[QStringLiteral("dotX")].toDouble() / xRes * 72 + origin.x();
            const double y = p[QStringLiteral("dotY")].toDouble() / yRes * 72 + origin.y();
            const double size = p[QStringLiteral("size")].toDouble();
            // Glyphs that the PDF queue's converter kept only as drawings (a Type 3 font) come
            // back as their raw codes, control characters; they keep their place, but their box
            // is that font's box, so it need only overlap the text's line.
            const auto found = std::find_if(words.begin(), words.end(), [&](const Word &w) {
                // The left edge must agree within half a point for every kind of word.
                if (std::abs(w.xMin - x) > 0.5)
                    return false;
                if (std::all_of(w.text.begin(), w.text.end(), [](QChar c) { return c.unicode() < 0x20; }))
                    return w.yMin <= y + size && y <= w.yMax;
                // One placement can come back as several words, so only its first word needs to
                // start the text, with its top within 2 pt.
                return text.startsWith(w.text) && std::abs(w.yMin - y) <= 2.0;
            });
            QVERIFY2(found != words.end(), qPrintable(QStringLiteral("entry %1 \"%2\" not found at %3, %4 pt")
                                                          .arg(p[QStringLiteral("no")].toInt())
                                                          .arg(text)
                                                          .arg(x, 0, 'f', 2)
                                                          .arg(y, 0, 'f', 2)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase skips every test of the class.
        if (geteuid() != 0)
            QSKIP("adding a print queue needs root");
        QVERIFY(m_out.isValid());
        // The directory is opened to all users because the queues added below write their output
        // into it.
        QFile::setPermissions(m_out.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther);
        const Run start = run(kPrintService, {QStringLiteral("start"), m_out.filePath(QStringLiteral("cupsd.log"))});
        QVERIFY2(start.exitCode == 0, start.err.constData());
        // Trimmed to drop the newline after the pid.
        m_schedulerPid = QString::fromLatin1(start.out).trimmed();
        // The process id in the name keeps concurrent runs apart and lets the watcher tie the
        // queue to this process.
        m_queue = QStringLiteral("mivo_e2e_%1").arg(QCoreApplication::applicationPid());
        // Should this process die before its cleanup, a watcher removes what it added.
        const Run watch = run(kPrintService, {QStringLiteral("cleanup-after"),
                                              QString::number(QCoreApplication::applicationPid()), m_queue,
                                              m_schedulerPid});
        QVERIFY2(watch.exitCode == 0, watch.err.constData());
        // The watcher is registered before the queue exists, so a crash right after adding it
        // still leaves nothing behind.
        const Run add = run(kPrintService, {QStringLiteral("add-queue"), m_queue, m_out.path()});
        // The flag records only a queue that was really added, so tearDown never tries to remove
        // one that is not there.
        m_queueAdded = add.exitCode == 0;
        QVERIFY2(m_queueAdded, add.err.constData());

        m_otherQueue = m_queue + QStringLiteral("_other");
        // A second watcher for the other queue alone; the scheduler is already covered by the
        // first.
        QCOMPARE(run(kPrintService, {QStringLiteral("cleanup-after"),
                                     QString::number(QCoreApplication::applicationPid()), m_otherQueue})
                     .exitCode,
                 0);
        // This queue uses the test PPD, which gives it the resolution, margins and trays the later
        // tests expect.
        const Run addOther = run(kPrintService, {QStringLiteral("add-queue"), m_otherQueue, m_out.path(),
                                                 QStringLiteral(MIVO_SOURCE_DIR "/tests/e2e/mivo-test-printer.ppd")});
        m_otherQueueAdded = addOther.exitCode == 0;
        QVERIFY2(m_otherQueueAdded, addOther.err.constData());
    }

    void cleanupTestCase() { tearDown(); }

    // The whole sample slip, with offsets, through a queue: every word where the mapping puts
    // it at the queue's own resolution, from the corner of its printable area; the job under
    // the program's title; the substituted faces in the PDF.
    void printsOnTheQueue_data()
    {
        QTest::addColumn<bool>("postScriptPrinter");
        QTest::addColumn<QString>("dpi");
        QTest::newRow("PDF printer, 300 dpi, no margin") << false << QStringLiteral("300");
        QTest::newRow("PostScript printer, 600 dpi, 18 pt margins") << true << QStringLiteral("600");
    }

    void printsOnTheQueue()
    {
        QFETCH(bool, postScriptPrinter);
        QFETCH(QString, dpi);
        const QString queue = postScriptPrinter ? m_otherQueue : m_queue;
        // Offsets of 30 down and -12 left move the slip, so the position check also proves the
        // offsets are applied.
        const QByteArray shipment = sampleShipment({{QStringLiteral("Label_Prn_Top"), QStringLiteral("30")},
                                                    {QStringLiteral("Label_Prn_Left"), QStringLiteral("-12")}});
        const Run print = run(kTool, {QStringLiteral("print"), QStringLiteral("--no-journal"), QStringLiteral("--printer"), queue}, shipment);
        QVERIFY2(print.exitCode == 0, print.err.constData());
        const QJsonObject result = QJsonDocument::fromJson(print.out).object();
        const int job = result[QStringLiteral("job")].toInt();
        QVERIFY(job > 0);
        QCOMPARE(result[QStringLiteral("printer")].toString(), queue);
        // The tool must report the queue's own resolution: 300 for the PDF queue, 600 for the
        // PostScript one.
        QCOMPARE(result[QStringLiteral("Label_dpix")].toString(), dpi);
        QCOMPARE(result[QStringLiteral("Label_dpiy")].toString(), dpi);

        // The run timeout of 70 s exceeds the script's 60 s wait, so the script's own error is
        // seen rather than a kill.
        const Run wait = run(kPrintService, {QStringLiteral("wait-jobs"), queue, QStringLiteral("60")}, {}, 70000);
        QVERIFY2(wait.exitCode == 0, wait.err.constData());
        // The script prints the path of the job's PDF in the output directory.
        const Run pdf = run(kPrintService, {QStringLiteral("pdf-of"), m_out.path(), QString::number(job)});
        QVERIFY2(pdf.exitCode == 0, pdf.err.constData());
        const QString pdfFile = QString::fromUtf8(pdf.out).trimmed();

        // The title is compared exactly, including its two trailing spaces.
        QCOMPARE(jobTitle(queue, job), QStringLiteral("mivo_ZELBRA  "));

        const Run fonts = run(QStringLiteral("pdffonts"), {pdfFile});
        // Both font names in the PDF show that the substitute faces were embedded.
        QVERIFY(fonts.out.contains("IPAPMincho"));
        QVERIFY(fonts.out.contains("DejaVuSans"));

        const QPointF origin = printableOrigin(queue);
        QVERIFY(!qIsNaN(origin.x()));
        // The PDF queue prints the whole sheet; the PostScript queue starts 18 pt from the left
        // and top.
        QCOMPARE(origin, postScriptPrinter ? QPointF(18, 18) : QPointF(0, 0));
        checkPositions(pdfFile, shipment, result[QStringLiteral("Label_dpix")].toString(),
                       result[QStringLiteral("Label_dpiy")].toString(), origin);
    }

    // Without --printer the job goes to the user's default, set as libcups reads it: LPDEST or
    // PRINTER, else the user's lpoptions (here in a home of the test's own), where an instance
    // as the default stands for its queue. The second test queue is never the first of the
    // list, which stands in when no default is found.
    void printsOnTheUsersDefault_data()
    {
        QTest::addColumn<QString>("variable");  // "NAME=" + the queue's name goes to the tool
        QTest::addColumn<QString>("lpoptions");  // %1 is the queue's name

        // These two rows pass the other queue's name through an environment variable; the
        // lpoptions rows write a file instead.
        QTest::newRow("LPDEST") << QStringLiteral("LPDEST") << QString();
        QTest::newRow("PRINTER") << QStringLiteral("PRINTER") << QString();
        QTest::newRow("lpoptions default") << QString() << QStringLiteral("Default %1\n");
        // The default names instance twice of the queue, and the job must still land on the queue
        // itself.
        QTest::newRow("lpoptions instance as default")
            << QString() << QStringLiteral("Dest %1/twice copies=2\nDefault %1/twice\n");
    }

    void printsOnTheUsersDefault()
    {
        QFETCH(QString, variable);
        QFETCH(QString, lpoptions);
        // A fresh HOME keeps any real lpoptions of the user running the test out of the choice.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QStringList environment{QStringLiteral("HOME=") + home.path()};
        if (!variable.isEmpty())
            environment << variable + QLatin1Char('=') + m_otherQueue;
        if (!lpoptions.isEmpty()) {
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".cups")));
            QFile file(home.filePath(QStringLiteral(".cups/lpoptions")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(lpoptions.arg(m_otherQueue).toUtf8()) > 0);
        }
        const Run print = run(kTool, {QStringLiteral("print"), QStringLiteral("--no-journal")}, sampleShipment(),
                              60000, environment);
        QVERIFY2(print.exitCode == 0, print.err.constData());
        const QJsonObject result = QJsonDocument::fromJson(print.out).object();
        // The tool must name the queue it used, which must be the other queue for every row.
        QCOMPARE(result[QStringLiteral("printer")].toString(), m_otherQueue);
        // The reported job id must exist on that queue.
        QVERIFY(jobsOf(m_otherQueue).contains(result[QStringLiteral("job")].toInt()));
    }

    // Many slips as one job on the queue: one job under the program's title, its pages in the
    // rows' order.
    void printsABatchAsOneJob()
    {
        // The rows differ only in their phone number, which identifies each page below.
        std::vector<mivo::TShipment> rows(3);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].Edit_tel = QStringLiteral("03-0000-000%1").arg(i + 1);
        mivo::CupsPrinter printer;
        printer.setPrinterIndex(int(printer.printerNames().indexOf(m_queue)));
        // Counted before, so that exactly one new job, not one per slip, can be checked.
        const QList<int> jobsBefore = jobsOf(m_queue);
        QCOMPARE(mivo::BatchPrint::run(rows, printer).slips.size(), std::size_t(3));
        // The id of the job the batch just sent, taken from the backend.
        const int job = printer.lastJobId();
        QCOMPARE(jobsOf(m_queue).size(), jobsBefore.size() + 1);
        QCOMPARE(jobTitle(m_queue, job), QStringLiteral("mivo_ZELBRA  "));

        const Run wait = run(kPrintService, {QStringLiteral("wait-jobs"), m_queue, QStringLiteral("60")}, {}, 70000);
        QVERIFY2(wait.exitCode == 0, wait.err.constData());
        const Run pdf = run(kPrintService, {QStringLiteral("pdf-of"), m_out.path(), QString::number(job)});
        QVERIFY2(pdf.exitCode == 0, pdf.err.constData());
        const QString pdfFile = QString::fromUtf8(pdf.out).trimmed();
        // pdfinfo pads the Pages line, so the padded text is matched whole: exactly three pages.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdfFile}).out.contains("\nPages:           3\n"));
        for (int page = 1; page <= 3; ++page) {
            // Each page is extracted on its own; comparing with other == page checks both that its
            // row's number is there and that the other rows' numbers are not.
            const Run text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                               QStringLiteral("-l"), QString::number(page), pdfFile,
                                                               QStringLiteral("-")});
            for (int other = 1; other <= 3; ++other)
                QCOMPARE(text.out.contains(QStringLiteral("03-0000-000%1").arg(other).toUtf8()), other == page);
        }
    }

    // The same slip as a PDF file of Qt's own output: 600 dpi, the whole sheet printable.
    void printsIntoAPdfFile()
    {
        // Offsets of opposite signs to printsOnTheQueue: -5 up and 7 right.
        const QByteArray shipment = sampleShipment({{QStringLiteral("Label_Prn_Top"), QStringLiteral("-5")},
                                                    {QStringLiteral("Label_Prn_Left"), QStringLiteral("7")}});
        const QString file = m_out.filePath(QStringLiteral("direct.pdf"));
        const Run print = run(kTool, {QStringLiteral("print"), QStringLiteral("--no-journal"), QStringLiteral("--pdf"), file}, shipment);
        QVERIFY2(print.exitCode == 0, print.err.constData());
        const QJsonObject result = QJsonDocument::fromJson(print.out).object();
        QCOMPARE(result[QStringLiteral("Label_dpix")].toString(), QStringLiteral("600"));
        const Run fonts = run(QStringLiteral("pdffonts"), {file});
        QVERIFY(fonts.out.contains("IPAPMincho"));
        QVERIFY(fonts.out.contains("DejaVuSans"));
        // At 600 dpi with the corner at (0, 0), as the tool reported.
        checkPositions(file, shipment, QStringLiteral("600"), QStringLiteral("600"), QPointF(0, 0));
    }

    // Device (0,0) is the corner of the printable area, one unit one dot, whatever the margins
    // of the paper; a point of text in points on paper, from the top of its cell.
    void drawsFromTheCornerOfThePrintableArea()
    {
        const QString file = m_out.filePath(QStringLiteral("margins.pdf"));
        mivo::PdfPage page;
        // Margins of 36 pt left and 18 pt top at 300 dpi, so the printable corner is clearly away
        // from the sheet's corner.
        page.begin(QStringLiteral("margins"),
                   QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 18, 10, 10),
                               QPageLayout::Point),
                   300, 300);
        page.canvas().setFontName(QStringLiteral("DejaVu Sans"));
        page.canvas().setFontSize(10);
        // Device (0, 0) should come out at 36, 18 pt.
        page.canvas().textOut(0, 0, QStringLiteral("corner"));
        // 300 dots at 300 dpi are 72 pt, plus 36 gives 108; 150 dots are 36 pt, plus 18 gives 54.
        page.canvas().textOut(300, 150, QStringLiteral("inch"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The result of finish() is read whole and written to the file.
        QVERIFY(out.write(page.finish()->readAll()) > 0);
        out.close();
        const QList<Word> words = mivo::testing::pdfWords(file);
        // Exactly two words, in the order they were drawn.
        QCOMPARE(words.size(), 2);
        QCOMPARE(words[0].text, QStringLiteral("corner"));
        QVERIFY2(std::abs(words[0].xMin - 36) < 0.05 && std::abs(words[0].yMin - 18) < 0.05,
                 qPrintable(QStringLiteral("%1, %2").arg(words[0].xMin).arg(words[0].yMin)));
        QVERIFY2(std::abs(words[1].xMin - 108) < 0.05 && std::abs(words[1].yMin - 54) < 0.05,
                 qPrintable(QStringLiteral("%1, %2").arg(words[1].xMin).arg(words[1].yMin)));
    }

    // What Qt does not tell about a queue, the backend asks the print service.
    void reportsTheQueuesOwnSettings()
    {
        mivo::CupsPrinter printer;
        printer.setPrinterIndex(int(printer.printerNames().indexOf(m_otherQueue)));
        // These settings come from the other queue's test PPD.
        QCOMPARE(printer.xDpi(), 600);
        QCOMPARE(printer.yDpi(), 600);
        QCOMPARE(printer.xScale(), 100);
        QCOMPARE(printer.binNames(), (QStringList{QStringLiteral("Tray 1"), QStringLiteral("Manual Feed")}));
        // The second tray, Manual Feed, is the selected one.
        QCOMPARE(printer.binIndex(), 1);
        const QStringList sizes = printer.paperSizeNames();
        QVERIFY(printer.paperSizeIndex() >= 0);
        QVERIFY2(sizes.at(printer.paperSizeIndex()).startsWith(QLatin1String("A4")), qPrintable(sizes.join(u',')));

        printer.setPrinterIndex(int(printer.printerNames().indexOf(m_queue)));
        QCOMPARE(printer.xDpi(), 300);
        // The PDF queue has no trays, and asking for them throws ENkPrinter.
        QVERIFY_THROWS_EXCEPTION(mivo::ENkPrinter, printer.binNames());
    }

    // The setup dialog opens on the selected printer; OK makes the printer picked there the
    // selected one, Cancel leaves the selection alone.
    void setupDialogAppliesTheChoice_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void setupDialogAppliesTheChoice()
    {
        QFETCH(bool, confirm);
        mivo::CupsPrinter printer;
        const QStringList names = printer.printerNames();
        printer.setPrinterIndex(int(names.indexOf(m_queue)));

        // execute blocks in the dialog's own loop, so a timer every 20 ms looks for the modal
        // print dialog and answers it.
        QString openedOn;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, so the dialog is answered only once.
            poll.stop();
            openedOn = dialog->printer()->printerName();
            // The printer list inside the dialog is switched to the other queue before the answer.
            if (auto *list = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
                list->setCurrentIndex(list->findText(m_otherQueue));
            confirm ? dialog->accept() : dialog->reject();
        });
        poll.start();
        mivo::CupsPrinterSetupDialog dialog;
        // execute returns true for OK and false for Cancel.
        QCOMPARE(dialog.execute(printer), confirm);

        QCOMPARE(openedOn, m_queue);
        // On OK the selection moves to the other queue; on Cancel it stays on the test queue.
        QCOMPARE(printer.printerIndex(), int(names.indexOf(confirm ? m_otherQueue : m_queue)));
    }

    void refusesWithoutAJob_data()
    {
        QTest::addColumn<QStringList>("printerArgs");  // {} = the test queue
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("rejecting");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // Printer problems end with exit code 1, bad input with exit code 2, as the rows below
        // show.
        QTest::newRow("unknown printer name")
            << QStringList{QStringLiteral("--printer"), QStringLiteral("mivo_no_such_queue")} << QStringList{}
            << sampleShipment() << false << 1 << QStringLiteral("mivo_no_such_queue");
        // A print service that cannot be reached is named, not taken for one without printers.
        QTest::newRow("print service not there")
            << QStringList{QStringLiteral("--printer"), m_queue}
            << QStringList{QStringLiteral("CUPS_SERVER=/nonexistent/cups.sock")} << sampleShipment() << false << 1
            << QStringLiteral("印刷サービス (/nonexistent/cups.sock) に接続できません");
        // The queue is set to reject jobs around the run, and no message text is required.
        QTest::newRow("queue that rejects jobs")
            << QStringList{} << QStringList{} << sampleShipment() << true << 1 << QString();
        // Offsets must be whole numbers: 1.5 and abc are refused as bad input.
        QTest::newRow("top offset 1.5")
            << QStringList{} << QStringList{}
            << sampleShipment({{QStringLiteral("Label_Prn_Top"), QStringLiteral("1.5")}}) << false << 2
            << QStringLiteral("1.5");
        QTest::newRow("left offset abc")
            << QStringList{} << QStringList{}
            << sampleShipment({{QStringLiteral("Label_Prn_Left"), QStringLiteral("abc")}}) << false << 2
            << QStringLiteral("abc");
        QTest::newRow("invalid JSON") << QStringList{} << QStringList{} << QByteArray("{\"Edit_Zip\": ") << false
                                      << 2 << QString();
    }

    void refusesWithoutAJob()
    {
        QFETCH(QStringList, printerArgs);
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, input);
        QFETCH(bool, rejecting);
        QFETCH(int, exitCode);
        QFETCH(QString, message);

        // An empty printerArgs stands for the test queue.
        if (printerArgs.isEmpty())
            printerArgs = QStringList{QStringLiteral("--printer"), m_queue};
        // Rejection starts before the job count, so the count reflects the rejecting queue.
        if (rejecting)
            QCOMPARE(run(QStringLiteral("cupsreject"), {m_queue}).exitCode, 0);
        const QList<int> jobsBefore = jobsOf(m_queue);

        const Run print = run(kTool, QStringList{QStringLiteral("print"), QStringLiteral("--no-journal")} + printerArgs, input, 60000, environment);

        // Jobs are accepted again straight after the run, before any check that could return, so
        // later tests find a working queue.
        if (rejecting)
            QCOMPARE(run(QStringLiteral("cupsaccept"), {m_queue}).exitCode, 0);
        QCOMPARE(print.exitCode, exitCode);
        const QString err = QString::fromUtf8(print.err);
        // The message must carry the tool's prefix and more text than the prefix alone.
        QVERIFY2(err.startsWith(QLatin1String("mivo_tool: ")) && err.size() > 20, qPrintable(err));
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(print.out.isEmpty());
        // An unchanged job list proves that no job was created.
        QCOMPARE(jobsOf(m_queue), jobsBefore);
    }

    // A stopped (disabled) queue takes the job and keeps it: the user hears that the printer is
    // stopped and that the job waits, and the job is there.
    void stoppedQueueSaysTheJobWaits()
    {
        // A disabled queue still takes jobs but holds them.
        QCOMPARE(run(QStringLiteral("cupsdisable"), {m_queue}).exitCode, 0);
        const QList<int> jobsBefore = jobsOf(m_queue);
        const Run print = run(kTool, {QStringLiteral("print"), QStringLiteral("--printer"), m_queue}, sampleShipment());
        const QList<int> jobsAfter = jobsOf(m_queue);
        // Jobs are cancelled and the queue re-enabled before any check, so a failure leaves the
        // queue empty and working.
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), m_queue});
        QCOMPARE(run(QStringLiteral("cupsenable"), {m_queue}).exitCode, 0);

        // Exit code 1 even though the job exists, since the user must learn it has not printed.
        QCOMPARE(print.exitCode, 1);
        const QString err = QString::fromUtf8(print.err);
        QVERIFY2(err.contains(QStringLiteral("プリンタ「%1」は停止しています").arg(m_queue)), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("待機します")), qPrintable(err));
        QCOMPARE(jobsAfter.size(), jobsBefore.size() + 1);
    }
};

// QTEST_MAIN gives the test a QApplication, which the setup dialog test needs for its widgets.
QTEST_MAIN(TestE2ePrint)
#include "test_e2e_print.moc"
