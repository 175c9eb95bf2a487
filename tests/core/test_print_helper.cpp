// The print service asked through the helper process: every answer comes back equal, every
// failure as the same exception with the same message, and a helper that hangs, crashes, talks
// nonsense, is of another version or is missing costs an error, never the caller, and the
// window keeps painting while it waits. This very program stands in for the helper
// (MIVO_TEST_HELPER set), on a service of fixed answers; fake helpers that misbehave are small
// shell scripts.

#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "platform/printers/HelperPrintService.h"
#include "platform/printers/PrintServiceJson.h"
#include "platform/printers/PrinterErrors.h"
#include "platform/printers/helper/PrintHelper.h"
#include "platform/printers/helper/PrintHelperProtocol.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <typeinfo>

using namespace mivo;
using P = PrintHelperProtocol;

namespace {

const QString kServer = QStringLiteral("/tmp/fake service.sock");
const QByteArray kPdf = "%PDF-1.4 not much\n";
const QString kTitle = QStringLiteral("送り状 \"1\"\n2 = two");
const PrintService::Options kOptions{{QStringLiteral("media"), QStringLiteral("jpn_you4_105x235mm")},
                                     {QStringLiteral("print-scaling"), QStringLiteral("none")},
                                     {QStringLiteral("InputSlot"), QStringLiteral("a=b c")}};

const QPageSize kSlip(QSize(283, 416), QStringLiteral("ゆうパック伝票"));

// The answers of a service with queues ("full") and of one that has next to nothing to say.
class FixedService : public PrintService {
public:
    explicit FixedService(bool full) : m_full(full) {}

    Listing list() override
    {
        if (!m_full)
            return {};
        return {{QStringLiteral("mivo_pdf"), QStringLiteral("プリンタ 2"), QStringLiteral("a\"b\\c")},
                QStringLiteral("プリンタ 2")};
    }
    Description describe(const QString &) override
    {
        if (!m_full)
            return {};
        return {QSize(600, 300), media(QString(), QPageSize(QPageSize::A4))};
    }
    std::optional<Media> media(const QString &, const QPageSize &size) override
    {
        if (!m_full)
            return std::nullopt;
        return Media{size, QMarginsF(12.5, 8.25, 0.1, 1.0 / 3), QStringLiteral("iso_a4_210x297mm")};
    }
    Paper paper(const QString &) override
    {
        if (!m_full)
            return {};
        Paper paper;
        // A standard size, a standard size under a driver's name, a driver's own size, one in
        // inches, one of the standard sizes Qt numbers after its custom one, and one in
        // fractions of a millimetre.
        paper.sizes = {QPageSize(QPageSize::A4), QPageSize(QSize(595, 842), QStringLiteral("A4 (余白なし)")), kSlip,
                       QPageSize(QSizeF(11, 17), QPageSize::Inch, QStringLiteral("11x17")),
                       QPageSize(QSize(576, 720), QStringLiteral("8x10")), QPageSize(QPageSize::EnvelopeYou4),
                       QPageSize(QSizeF(100.5, 148.25), QPageSize::Millimeter)};
        paper.defaultSize = kSlip;
        paper.bins = {{{QStringLiteral("InputSlot"), QStringLiteral("Manual"), QStringLiteral("手差し")},
                       {QStringLiteral("InputSlot"), QStringLiteral("Tray1"), QStringLiteral("トレイ 1")}},
                      1};
        return paper;
    }
    // The job's id says the file, title and options all arrived as they were sent.
    int submitPdf(const QString &, const QString &file, const QString &title, const Options &options) override
    {
        QByteArray content(256, '\0');
        std::FILE *f = std::fopen(toNativeName(file).constData(), "rb");
        content.resize(f ? qsizetype(std::fread(content.data(), 1, size_t(content.size()), f)) : 0);
        if (f)
            std::fclose(f);
        if (content != kPdf)
            throw ENkPrinter(QStringLiteral("not the file: ") + file);
        if (title != kTitle || options != kOptions)
            throw ENkPrinter(QStringLiteral("not the title or options"));
        return m_full ? 42 : 7;
    }
    JobState jobState(const QString &, int jobId) override
    {
        if (!m_full)
            return {};
        return {jobId, QStringLiteral("job-completed-successfully,printer-stopped")};
    }
    bool stopped(const QString &queue) override { return m_full && queue == QLatin1String("プリンタ 2"); }

private:
    bool m_full;
};

// Every call raises the failure the environment names.
class FailingService : public FixedService {
public:
    FailingService(QString type, QString message)
        : FixedService(true), m_type(std::move(type)), m_message(std::move(message))
    {
    }
    Listing list() override { fail(); }

private:
    [[noreturn]] void fail() const
    {
        if (m_type == QLatin1String("ENKPrinterRangeError"))
            throw ENKPrinterRangeError(m_message);
        if (m_type == QLatin1String("ENkNoPrinter"))
            throw ENkNoPrinter(m_message);
        if (m_type == QLatin1String("EInOutError"))
            throw EInOutError(m_message);
        if (m_type == QLatin1String("std::exception"))
            throw std::runtime_error(m_message.toStdString());
        throw ENkPrinter(m_message);
    }
    QString m_type;
    QString m_message;
};

int runAsHelper(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    const QString variant = qEnvironmentVariable("MIVO_TEST_HELPER");
    std::unique_ptr<PrintService> service;
    if (variant == QLatin1String("fail"))
        service = std::make_unique<FailingService>(qEnvironmentVariable("MIVO_TEST_HELPER_ERROR"),
                                                   qEnvironmentVariable("MIVO_TEST_HELPER_MESSAGE"));
    else
        service = std::make_unique<FixedService>(variant == QLatin1String("full"));
    const auto answer = PrintHelper::answer(*service, arguments);
    if (!answer)
        return 2;
    std::fputs((PrintHelper::serverLine(kServer) + *answer).constData(), stdout);
    return 0;
}

QString typeName(const Exception &e)
{
    if (dynamic_cast<const ENKPrinterRangeError *>(&e))
        return QStringLiteral("ENKPrinterRangeError");
    if (dynamic_cast<const ENkNoPrinter *>(&e))
        return QStringLiteral("ENkNoPrinter");
    if (dynamic_cast<const ENkPrinter *>(&e))
        return QStringLiteral("ENkPrinter");
    if (dynamic_cast<const EInOutError *>(&e))
        return QStringLiteral("EInOutError");
    return QStringLiteral("Exception");
}

// A shell line that writes this line of JSON.
QByteArray echoed(const QByteArray &line)
{
    return "echo '" + line.trimmed() + "'\n";
}
QByteArray echoed(const QJsonObject &line)
{
    return echoed(QJsonDocument(line).toJson(QJsonDocument::Compact));
}

// The failure a call raises, as type and message; empty when it raised none.
template<typename Call>
std::pair<QString, QString> failureOf(Call call)
{
    try {
        call();
    } catch (const Exception &e) {
        return {typeName(e), e.message()};
    }
    return {};
}

} // namespace

class TestPrintHelper : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    HelperPrintService selfAsHelper(const char *variant)
    {
        qputenv("MIVO_TEST_HELPER", variant);
        return HelperPrintService(QCoreApplication::applicationFilePath());
    }

    // A helper of a few shell lines that counts its runs in the file "runs" beside it.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\necho run >>\"$(dirname \"$0\")/" + name.toUtf8() + ".runs\"\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    int runs(const QString &name)
    {
        QFile file(m_dir.filePath(name + QStringLiteral(".runs")));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup() { qunsetenv("MIVO_TEST_HELPER"); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("variant");
        QTest::newRow("service with queues") << QByteArray("full");
        QTest::newRow("service with next to nothing") << QByteArray("empty");
    }

    // Each kind of answer, through a real helper process, equal to what the service said.
    void answers()
    {
        QFETCH(QByteArray, variant);
        FixedService direct(variant == "full");
        HelperPrintService helper = selfAsHelper(variant.constData());
        const QString queue = QStringLiteral("プリンタ 2");
        QCOMPARE(helper.list(), direct.list());
        // Once as it came with the listing, once asked on its own.
        QCOMPARE(helper.describe(queue), direct.describe(queue));
        QCOMPARE(helper.describe(queue), direct.describe(queue));
        // The entry comes back for the very size asked for, name and all.
        QCOMPARE(helper.media(queue, kSlip), direct.media(queue, kSlip));
        QCOMPARE(helper.paper(queue), direct.paper(queue));
        QCOMPARE(helper.jobState(queue, 9), direct.jobState(queue, 9));
        QCOMPARE(helper.stopped(queue), direct.stopped(queue));
    }

    // Every line the helper writes, answer or failure, says which protocol it speaks.
    void linesCarryTheVersion()
    {
        FixedService full(true);
        FailingService failing(QStringLiteral("ENkNoPrinter"), PrinterErrors::noPrinter());
        const QByteArray lines = PrintHelper::serverLine(kServer) + *PrintHelper::answer(full, {P::kList})
                                 + *PrintHelper::answer(full, {P::kStopped, QStringLiteral("mivo_pdf")})
                                 + *PrintHelper::answer(failing, {P::kList});
        for (const QByteArray &line : lines.trimmed().split('\n'))
            QCOMPARE(QJsonDocument::fromJson(line)[P::kProtocol].toInteger(-1), P::kVersion);
    }

    void submit_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::newRow("UTF-8 name with a blank") << QByteArray("送り状 1.pdf");
        QTest::newRow("Shift_JIS name") << QByteArray("\x91\x97\x82\xe8\x8f\xf3.pdf");
        QTest::newRow("percent sign and quote") << QByteArray("100%'s \"slip\".pdf");
    }

    // The PDF's name reaches the helper byte for byte; the title and the options as they were.
    void submit()
    {
        QFETCH(QByteArray, fileName);
        const QByteArray native = toNativeName(m_dir.path()) + '/' + fileName;
        std::FILE *f = std::fopen(native.constData(), "wb");
        QVERIFY(f);
        std::fwrite(kPdf.constData(), 1, size_t(kPdf.size()), f);
        std::fclose(f);
        HelperPrintService helper = selfAsHelper("full");
        int job = 0;
        const auto failure = failureOf(
            [&] { job = helper.submitPdf(QStringLiteral("mivo_pdf"), fromNativeName(native), kTitle, kOptions); });
        QCOMPARE(failure.second, QString());
        QCOMPARE(job, 42);
        std::remove(native.constData());
    }

    void errors_data()
    {
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer") << "ENkNoPrinter" << "ENkNoPrinter" << PrinterErrors::noPrinter();
        QTest::newRow("printer number out of range")
            << "ENKPrinterRangeError" << "ENKPrinterRangeError" << PrinterErrors::indexOutOfRange(7);
        QTest::newRow("printer failure with quotes and lines")
            << "ENkPrinter" << "ENkPrinter"
            << PrinterErrors::jobRefused(QStringLiteral("a\"b"), QStringLiteral("x\ny"));
        QTest::newRow("file failure")
            << "EInOutError" << "EInOutError" << QStringLiteral("ファイル「x」を読めません");
        QTest::newRow("failure of none of ours") << "std::exception" << "ENkPrinter" << QStringLiteral("bad_alloc");
    }

    void errors()
    {
        QFETCH(QString, raised);
        QFETCH(QString, type);
        QFETCH(QString, message);
        qputenv("MIVO_TEST_HELPER_ERROR", raised.toUtf8());
        qputenv("MIVO_TEST_HELPER_MESSAGE", message.toUtf8());
        HelperPrintService helper = selfAsHelper("fail");
        QCOMPARE(failureOf([&] { helper.list(); }), std::make_pair(type, message));
    }

    void brokenHelpers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");  // of the first call
        QTest::addColumn<int>("runsForTwoCalls");
        QTest::addColumn<int>("answerMs");
        const QString unreachable = PrinterErrors::serviceUnreachable(QStringLiteral("/tmp/s.sock"));
        // The lines a helper of this build writes, and the same of another protocol.
        const QByteArray server = echoed(PrintHelper::serverLine(QStringLiteral("/tmp/s.sock")));
        FailingService failing(QStringLiteral("ENkPrinter"), unreachable);
        const QByteArray notReached = echoed(*PrintHelper::answer(failing, {P::kList}));
        const QJsonObject listing{{P::kAnswer, QJsonObject{{QStringLiteral("names"), QJsonArray()}}}};
        const auto of = [](QJsonObject line, const QJsonValue &version) {
            line.insert(P::kProtocol, version);
            return echoed(line);
        };
        const QJsonObject otherServer = QJsonObject{{P::kServer, QStringLiteral("/tmp/other.sock")}};
        // Stopped when it does not answer in time; the second call within the silence runs none.
        QTest::newRow("helper that never answers") << server + "exec sleep 30\n" << unreachable << 1 << 300;
        QTest::newRow("helper that never answers nor names the service")
            << QByteArray("exec sleep 30\n") << PrinterErrors::serviceUnreachable(QStringLiteral("/tmp/env.sock"))
            << 1 << 300;
        // A service that is not there answers at once: asking again costs nothing.
        QTest::newRow("helper that finds no service") << server + notReached << unreachable << 2 << 5000;
        // One that waited for a silent service is not asked again for a while.
        QTest::newRow("helper that waited for a silent service")
            << server + "sleep 1.2\n" + notReached << unreachable << 1 << 5000;
        QTest::newRow("helper that crashes")
            << server + "kill -SEGV $$\n" << PrinterErrors::helperFailed(QStringLiteral("%1"), QStringLiteral("%2"))
            << 2 << 5000;
        QTest::newRow("helper that answers nonsense")
            << server + "echo 'Segmentation fault'\n"
            << PrinterErrors::helperFailed(QStringLiteral("%1"), QStringLiteral("exit status 0, no answer"))
            << 2 << 5000;
        QTest::newRow("helper that ends in a failure without an answer")
            << server + "exit 3\n"
            << PrinterErrors::helperFailed(QStringLiteral("%1"), QStringLiteral("exit status 3, no answer"))
            << 2 << 5000;
        // A helper of another build is named as such, and nothing it says is taken: not its
        // service (which a later failure would name), not its answer, not its silence.
        QTest::newRow("helper of a later version")
            << of(otherServer, P::kVersion + 1) + of(listing, P::kVersion + 1)
            << PrinterErrors::helperVersion(QStringLiteral("%1"), QString::number(P::kVersion + 1), P::kVersion) << 2
            << 5000;
        QTest::newRow("helper from before versions")
            << echoed(otherServer) + echoed(listing)
            << PrinterErrors::helperVersion(QStringLiteral("%1"), QStringLiteral("1"), P::kVersion) << 2 << 5000;
        QTest::newRow("helper whose answer alone is of another version")
            << server + of(listing, P::kVersion + 1)
            << PrinterErrors::helperVersion(QStringLiteral("%1"), QString::number(P::kVersion + 1), P::kVersion) << 2
            << 5000;
        QTest::newRow("helper whose version is text")
            << server + of(listing, QString::number(P::kVersion))
            << PrinterErrors::helperVersion(QStringLiteral("%1"), QStringLiteral("\"%1\"").arg(P::kVersion),
                                            P::kVersion)
            << 2 << 5000;
        // Output without end is stopped at the bound, at once, not after the wait.
        QTest::newRow("helper that writes without end")
            << server + "exec yes\n"
            << PrinterErrors::helperFailed(QStringLiteral("%1"), QStringLiteral("answer longer than 1048576 bytes"))
            << 2 << 60000;
        QTest::newRow("helper whose failure is 20 MB long")
            << server + "printf '{\"protocol\": 2, \"error\": {\"type\": \"ENkPrinter\", \"message\": \"'\n"
                        "head -c 20000000 /dev/zero | tr '\\0' x\nprintf '\"}}\\n'\n"
            << PrinterErrors::helperFailed(QStringLiteral("%1"), QStringLiteral("answer longer than 1048576 bytes"))
            << 2 << 60000;
        QTest::newRow("helper whose failure is too long for a box")
            << server + "printf '{\"protocol\": 2, \"error\": {\"type\": \"ENkPrinter\", \"message\": \"'\n"
                        "head -c 300000 /dev/zero | tr '\\0' x\nprintf '\"}}\\n'\n"
            << QString(PrintServiceJson::kMaxMessageLength, u'x') + u'…' << 2 << 60000;
        QTest::newRow("helper that closes its output and never ends")
            << server + "exec >&-\nexec sleep 30\n" << unreachable << 1 << 300;
        QTest::newRow("helper of another version that never answers")
            << of(otherServer, P::kVersion + 1) + "exec sleep 30\n"
            << PrinterErrors::helperVersion(QStringLiteral("%1"), QString::number(P::kVersion + 1), P::kVersion) << 2
            << 300;
    }

    void brokenHelpers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, runsForTwoCalls);
        QFETCH(int, answerMs);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString path = script(name, body);
        qputenv("CUPS_SERVER", "/tmp/env.sock");
        HelperPrintService helper(path, answerMs);
        const auto [type, first] = failureOf([&] { helper.list(); });
        qunsetenv("CUPS_SERVER");
        QCOMPARE(type, QStringLiteral("ENkPrinter"));
        if (message.contains(QLatin1String("%1"))) {
            // The reason Qt gives for a crash is its own text.
            const QString start = message.arg(path).section(QStringLiteral("%2"), 0, 0);
            QVERIFY2(first.startsWith(start), qPrintable(first));
        } else {
            QCOMPARE(first, message);
        }
        QCOMPARE(failureOf([&] { helper.list(); }).first, QStringLiteral("ENkPrinter"));
        QCOMPARE(runs(name), runsForTwoCalls);
    }

    void waitKeepsPainting_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<QString>("failure");
        const QByteArray server = echoed(PrintHelper::serverLine(kServer));
        FixedService empty(false);
        const QByteArray listing = echoed(*PrintHelper::answer(empty, {P::kList}));
        QTest::newRow("helper that answers") << server + "sleep 0.3\n" + listing << 5000 << QString();
        QTest::newRow("helper that fails") << server + "sleep 0.3\nexit 3\n" << 5000 << QStringLiteral("ENkPrinter");
        QTest::newRow("helper stopped for its silence")
            << server + "exec sleep 30\n" << 300 << QStringLiteral("ENkPrinter");
    }

    // While the helper works the window's events go on under a busy cursor, which is gone
    // again however the call ends.
    void waitKeepsPainting()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, answerMs);
        QFETCH(QString, failure);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        HelperPrintService helper(script(name, body), answerMs);
        std::optional<Qt::CursorShape> cursorSeen;
        QObject timerContext;
        QTimer::singleShot(0, &timerContext, [&cursorSeen] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            cursorSeen = cursor ? cursor->shape() : Qt::ArrowCursor;
        });
        QCOMPARE(failureOf([&] { helper.list(); }).first, failure);
        QCOMPARE(cursorSeen, std::optional(Qt::WaitCursor));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void missingHelper()
    {
        const QString path = m_dir.filePath(QStringLiteral("no such folder/mivo_print_helper"));
        HelperPrintService helper(path);
        const auto [type, message] = failureOf([&] { helper.describe(QStringLiteral("mivo_pdf")); });
        QCOMPARE(type, QStringLiteral("ENkPrinter"));
        QVERIFY2(message.startsWith(PrinterErrors::helperNotStarted(path, QString()).section(QLatin1Char('('), 0, -2)),
                 qPrintable(message));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("MIVO_TEST_HELPER"))
        return runAsHelper(argc, argv);
    // A program with a window: the helper's waits are those of the window's.
    QGuiApplication app(argc, argv);
    TestPrintHelper test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_print_helper.moc"
