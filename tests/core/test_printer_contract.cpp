// One contract for every printer backend: what a job of pages leaves behind, the resolution it
// reports, a page break, an abandoned job, a write that fails, the canvas outside a job. Each
// backend answers the same rows; where one differs by design (the picture holds one page) the
// table says so. Built a second time with MIVO_CONTRACT_PRINT_SERVICE, the table runs against
// the real print service on a local PDF queue this test adds and removes (root, label e2e).

#include "platform/Exceptions.h"
#include "tests/support/RecordingPrinter.h"
#include "platform/printers/ImagePrinter.h"
#include "platform/printers/PdfFilePrinter.h"
#include "platform/printers/PrinterCanvas.h"

#ifdef MIVO_CONTRACT_PRINT_SERVICE
#include "platform/printers/CupsPrinter.h"
#include "platform/printers/HelperPrintService.h"
#include "tests/support/RunProcess.h"

#include <QCoreApplication>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace mivo;

namespace {

// A backend as the contract sees it: a printer whose output lands in a folder, the pages the
// last finished job left there (-1 when it left nothing), and a way to make the next write fail.
struct Backend {
    QString name;
    std::function<std::unique_ptr<TNkPrinter>(const QString &dir)> make;
    std::function<int(TNkPrinter &, const QString &dir)> pagesOut;
    std::function<void(TNkPrinter &, const QString &dir)> breakWrite;  // empty: nothing is written
    int dpi;       // 0: whatever the device has, the same across and down
    int maxPages;  // 0: any number
    std::function<void()> repair = {};  // undoes breakWrite where it changed more than the printer
};

QString pdfPath(const QString &dir)
{
    return dir + QStringLiteral("/out/slip.pdf");
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Each page object says "/Type /Page"; the page tree says "/Type /Pages".
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

[[maybe_unused]] QList<Backend> localBackends()
{
    return {
        {QStringLiteral("pdf file"),
         [](const QString &dir) {
             QDir().mkpath(dir + QStringLiteral("/out"));
             return std::make_unique<PdfFilePrinter>(pdfPath(dir));
         },
         [](TNkPrinter &, const QString &dir) { return pdfPages(pdfPath(dir)); },
         // The folder the file goes to is gone by the time the job ends.
         [](TNkPrinter &, const QString &dir) { QDir(dir + QStringLiteral("/out")).removeRecursively(); },
         PdfFilePrinter::kDpi, 0},
        {QStringLiteral("picture"), [](const QString &) { return std::make_unique<ImagePrinter>(100); },
         [](TNkPrinter &p, const QString &) {
             const QImage &image = static_cast<ImagePrinter &>(p).image();
             return image.isNull() ? -1 : 1;
         },
         {}, 100, 1},
        {QStringLiteral("recording"),
         [](const QString &) {
             return std::make_unique<RecordingPrinter>(std::vector<RecordingPrinter::Device>{{QStringLiteral("P")}});
         },
         [](TNkPrinter &p, const QString &) {
             const QStringList &log = static_cast<RecordingPrinter &>(p).log();
             const qsizetype begin = log.lastIndexOf(QRegularExpression(QStringLiteral("begin .*")));
             if (begin < 0 || log.back() != QLatin1String("end"))
                 return -1;
             return int(log.mid(begin).count(QStringLiteral("page"))) + 1;
         },
         [](TNkPrinter &p, const QString &) { static_cast<RecordingPrinter &>(p).failEndDoc(true); }, 600, 0},
    };
}

#ifdef MIVO_CONTRACT_PRINT_SERVICE
// The queue of this run, set up by initTestCase.
struct ServiceRun {
    QString queue;
    QString outDir;
    QString schedulerPid;
    bool queueAdded = false;
};
ServiceRun &service()
{
    static ServiceRun s;
    return s;
}

const QString kPrintService = QStringLiteral(MIVO_SOURCE_DIR "/scripts/print-service");

mivo::testing::ProcessRun runService(const QStringList &args)
{
    return mivo::testing::runProcess(kPrintService, args, {}, 60000, {});
}

// The queue of the run, on a printer that asks the service in this process or through the helper
// the window uses.
Backend serviceBackend(const QString &name, std::function<std::unique_ptr<CupsPrinter>()> make)
{
    return {name,
            [make](const QString &) {
                std::unique_ptr<CupsPrinter> printer = make();
                printer->setPrinterIndex(int(printer->printerNames().indexOf(service().queue)));
                return std::unique_ptr<TNkPrinter>(std::move(printer));
            },
            [](TNkPrinter &p, const QString &) {
                const int job = static_cast<CupsPrinter &>(p).lastJobId();
                if (job <= 0 || runService({QStringLiteral("wait-jobs"), service().queue}).exitCode != 0)
                    return -1;
                const auto pdf = runService({QStringLiteral("pdf-of"), service().outDir, QString::number(job)});
                return pdf.exitCode == 0 ? pdfPages(QString::fromLocal8Bit(pdf.out).trimmed()) : -1;
            },
            // A queue that refuses jobs: the hand-over itself fails.
            [](TNkPrinter &, const QString &) {
                mivo::testing::runProcess(QStringLiteral("cupsreject"), {service().queue}, {}, 30000, {});
            },
            0, 0,
            [] { mivo::testing::runProcess(QStringLiteral("cupsaccept"), {service().queue}, {}, 30000, {}); }};
}

QList<Backend> backends()
{
    return {
        serviceBackend(QStringLiteral("print service"), [] { return std::make_unique<CupsPrinter>(); }),
        serviceBackend(QStringLiteral("print service through the helper"), [] {
            return std::make_unique<CupsPrinter>(
                std::make_unique<HelperPrintService>(QStringLiteral(MIVO_PRINT_HELPER)));
        }),
    };
}
#else
QList<Backend> backends()
{
    return localBackends();
}
#endif

void drawSomething(TNkPrinter &printer)
{
    PrinterCanvas &canvas = printer.canvas();
    canvas.setFontSize(10);
    canvas.textOut(100, 100, QStringLiteral("〒100-0001"));
}

enum class Case { Pages, Resolution, NewPage, Abort, FailingWrite, CanvasOutsideJob };

} // namespace

Q_DECLARE_METATYPE(Case)

class TestPrinterContract : public QObject {
    Q_OBJECT

private slots:
#ifdef MIVO_CONTRACT_PRINT_SERVICE
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("adding a print queue needs root");
        QVERIFY(m_out.isValid());
        // cups-pdf writes as its own user.
        QFile::setPermissions(m_out.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther);
        ServiceRun &s = service();
        s.outDir = m_out.path();
        const auto start = runService({QStringLiteral("start"), m_out.filePath(QStringLiteral("cupsd.log"))});
        QVERIFY2(start.exitCode == 0, start.err.constData());
        s.schedulerPid = QString::fromLatin1(start.out).trimmed();
        s.queue = QStringLiteral("mivo_contract_%1").arg(QCoreApplication::applicationPid());
        // Should this process die before its cleanup, a watcher removes what it added.
        QCOMPARE(runService({QStringLiteral("cleanup-after"), QString::number(QCoreApplication::applicationPid()),
                             s.queue, s.schedulerPid})
                     .exitCode,
                 0);
        const auto add = runService({QStringLiteral("add-queue"), s.queue, s.outDir});
        s.queueAdded = add.exitCode == 0;
        QVERIFY2(s.queueAdded, add.err.constData());
    }

    void cleanupTestCase()
    {
        ServiceRun &s = service();
        if (s.queueAdded)
            runService({QStringLiteral("remove-queue"), s.queue});
        if (!s.schedulerPid.isEmpty())
            runService({QStringLiteral("stop"), s.schedulerPid});
        s = ServiceRun();
    }
#endif

    void contract_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<Case>("which");
        const QList<Backend> all = backends();
        for (int b = 0; b < all.size(); ++b) {
            const QByteArray name = all[b].name.toUtf8();
            QTest::newRow(name + ": pages of a job") << b << Case::Pages;
            QTest::newRow(name + ": resolution") << b << Case::Resolution;
            QTest::newRow(name + ": new page") << b << Case::NewPage;
            QTest::newRow(name + ": abort leaves nothing") << b << Case::Abort;
            if (all[b].breakWrite)
                QTest::newRow(name + ": failing write") << b << Case::FailingWrite;
            QTest::newRow(name + ": canvas outside a job") << b << Case::CanvasOutsideJob;
        }
    }

    void contract()
    {
        QFETCH(int, backend);
        QFETCH(Case, which);
        const Backend b = backends()[backend];
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<TNkPrinter> printer = b.make(dir.path());

        switch (which) {
        case Case::Pages: {
            const int pages = b.maxPages == 0 ? 3 : b.maxPages;
            printer->beginDoc(QStringLiteral("contract"));
            for (int page = 1; page <= pages; ++page) {
                if (page > 1)
                    printer->newPage();
                drawSomething(*printer);
            }
            printer->endDoc();
            QCOMPARE(b.pagesOut(*printer, dir.path()), pages);
            break;
        }
        case Case::Resolution:
            QVERIFY(printer->xDpi() > 0);
            QCOMPARE(printer->xDpi(), b.dpi == 0 ? printer->yDpi() : b.dpi);
            QCOMPARE(printer->yDpi(), b.dpi == 0 ? printer->xDpi() : b.dpi);
            QCOMPARE(printer->xScale(), 100);
            QCOMPARE(printer->yScale(), 100);
            break;
        case Case::NewPage: {
            printer->beginDoc(QStringLiteral("contract"));
            drawSomething(*printer);
            bool refused = false;
            try {
                printer->newPage();
            } catch (const ENkPrinter &) {
                refused = true;
            }
            QCOMPARE(refused, b.maxPages == 1);
            if (refused) {
                // A refused page break ends nothing: the job is still there to abandon.
                printer->abortDoc();
                QCOMPARE(b.pagesOut(*printer, dir.path()), -1);
            } else {
                drawSomething(*printer);
                printer->endDoc();
                QCOMPARE(b.pagesOut(*printer, dir.path()), 2);
            }
            break;
        }
        case Case::Abort:
            printer->beginDoc(QStringLiteral("contract"));
            drawSomething(*printer);
            printer->abortDoc();
            QCOMPARE(b.pagesOut(*printer, dir.path()), -1);
            // The printer takes the next job as if nothing had happened.
            printer->beginDoc(QStringLiteral("contract"));
            drawSomething(*printer);
            printer->endDoc();
            QCOMPARE(b.pagesOut(*printer, dir.path()), 1);
            break;
        case Case::FailingWrite: {
            printer->beginDoc(QStringLiteral("contract"));
            drawSomething(*printer);
            b.breakWrite(*printer, dir.path());
            const std::shared_ptr<void> repair(nullptr, [&](void *) {
                if (b.repair)
                    b.repair();
            });
            bool raised = false;
            try {
                printer->endDoc();
            } catch (const ENkPrinter &) {
                raised = true;
            }
            QVERIFY2(raised, "a failed write was reported as done");
            QCOMPARE(b.pagesOut(*printer, dir.path()), -1);
            printer->abortDoc();
            break;
        }
        case Case::CanvasOutsideJob: {
            int refused = 0;
            for (const bool afterJob : {false, true}) {
                if (afterJob) {
                    printer->beginDoc(QStringLiteral("contract"));
                    printer->endDoc();
                }
                try {
                    printer->canvas();
                } catch (const ENkPrinter &) {
                    ++refused;
                }
            }
            QCOMPARE(refused, 2);
            break;
        }
        }
    }

#ifdef MIVO_CONTRACT_PRINT_SERVICE
private:
    QTemporaryDir m_out;
#endif
};

QTEST_MAIN(TestPrinterContract)
#include "test_printer_contract.moc"
