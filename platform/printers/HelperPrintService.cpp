#include "platform/printers/HelperPrintService.h"

#include "platform/Exceptions.h"
#include "platform/printers/PrintServiceJson.h"
#include "platform/printers/PrinterErrors.h"
#include "platform/printers/helper/PrintHelper.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <utility>

namespace mivo {

namespace {

// A helper that gave up on the service within this time met a service that is not there, not
// one that is silent: asking again costs nothing, and the service may have been started since.
constexpr qint64 kWaitedMs = 1000;

QJsonObject parsedLine(const QByteArray &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace

HelperPrintService::HelperPrintService(QString program, int answerMs)
    : m_program(std::move(program)), m_answerMs(answerMs)
{
}

HelperPrintService::~HelperPrintService() = default;

QString HelperPrintService::server() const
{
    // Before any helper named it: the one a user would have chosen, else libcups's own default.
    if (!m_server.isEmpty())
        return m_server;
    return qEnvironmentVariable("CUPS_SERVER", QStringLiteral("localhost"));
}

QJsonValue HelperPrintService::call(const QStringList &arguments)
{
    m_described.reset();
    if (m_silence.isValid() && !m_silence.hasExpired(kSilenceMs))
        throw ENkPrinter(PrinterErrors::serviceUnreachable(server()));

    QProcess helper;
    helper.setProgram(m_program);
    helper.setArguments(arguments);
    helper.setStandardInputFile(QProcess::nullDevice());
    // What libcups says on its own goes where the window's own messages go.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    helper.start();
    if (!helper.waitForStarted(m_answerMs))
        throw ENkPrinter(PrinterErrors::helperNotStarted(m_program, helper.errorString()));
    const bool finished = helper.waitForFinished(int(qMax<qint64>(0, m_answerMs - clock.elapsed())));
    if (!finished) {
        helper.kill();
        helper.waitForFinished(m_answerMs);
    }
    const QList<QByteArray> lines = helper.readAllStandardOutput().split('\n');
    const QJsonObject first = parsedLine(lines.value(0));
    if (first.contains(QStringLiteral("server")))
        m_server = first.value(QStringLiteral("server")).toString();
    if (!finished) {
        m_silence.start();
        throw ENkPrinter(PrinterErrors::serviceUnreachable(server()));
    }
    if (helper.exitStatus() != QProcess::NormalExit)
        throw ENkPrinter(PrinterErrors::helperFailed(m_program, helper.errorString()));
    const QJsonObject answer = parsedLine(lines.value(1));
    if (answer.contains(QStringLiteral("answer")))
        return answer.value(QStringLiteral("answer"));
    if (!answer.value(QStringLiteral("error")).isObject()) {
        throw ENkPrinter(PrinterErrors::helperFailed(
            m_program, QStringLiteral("exit status %1, no answer").arg(helper.exitCode())));
    }
    const QJsonObject error = answer.value(QStringLiteral("error")).toObject();
    if (error.value(QStringLiteral("message")).toString() == PrinterErrors::serviceUnreachable(server())
        && clock.elapsed() >= kWaitedMs)
        m_silence.start();
    PrintServiceJson::raise(error);
}

PrintService::Listing HelperPrintService::list()
{
    const QJsonValue answer = call({QStringLiteral("list")});
    const QJsonValue described = answer[QStringLiteral("described")];
    if (described.isObject())
        m_described.emplace(described[QStringLiteral("queue")].toString(),
                            PrintServiceJson::decodeDescription(described[QStringLiteral("description")]));
    return PrintServiceJson::decodeListing(answer);
}

PrintService::Description HelperPrintService::describe(const QString &queue)
{
    if (auto described = std::exchange(m_described, std::nullopt); described && described->first == queue)
        return described->second;
    return PrintServiceJson::decodeDescription(call({QStringLiteral("describe"), queue}));
}

std::optional<PrintService::Media> HelperPrintService::media(const QString &queue, const QPageSize &size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    auto result = PrintServiceJson::decodeMedia(
        call({QStringLiteral("media"), queue, number(mm.width()), number(mm.height())}));
    if (result)
        result->size = size;
    return result;
}

PrintService::Paper HelperPrintService::paper(const QString &queue)
{
    return PrintServiceJson::decodePaper(call({QStringLiteral("paper"), queue}));
}

int HelperPrintService::submitPdf(const QString &queue, const QString &file, const QString &title,
                                  const Options &options)
{
    QStringList arguments{QStringLiteral("submit"), queue, PrintHelper::encodeFileName(file), title};
    for (const auto &[name, value] : options)
        arguments << name + QLatin1Char('=') + value;
    const QJsonValue id = call(arguments);
    if (!id.isDouble() || id.toInt() <= 0)
        throw ENkPrinter(PrinterErrors::helperFailed(m_program, QStringLiteral("no job id")));
    return id.toInt();
}

PrintService::JobState HelperPrintService::jobState(const QString &queue, int jobId)
{
    return PrintServiceJson::decodeJobState(call({QStringLiteral("job-state"), queue, QString::number(jobId)}));
}

bool HelperPrintService::stopped(const QString &queue)
{
    return call({QStringLiteral("stopped"), queue}).toBool();
}

} // namespace mivo
