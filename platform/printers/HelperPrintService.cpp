#include "platform/printers/HelperPrintService.h"

#include "platform/Exceptions.h"
#include "platform/printers/PrintServiceJson.h"
#include "platform/printers/PrinterErrors.h"
#include "platform/printers/helper/PrintHelper.h"
#include "platform/printers/helper/PrintHelperProtocol.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <utility>

namespace mivo {

namespace {

using P = PrintHelperProtocol;

// A helper that gave up on the service within this time met a service that is not there, not
// one that is silent: asking again costs nothing, and the service may have been started since.
constexpr qint64 kWaitedMs = 1000;
// The window's events are handled this often while a helper works: often enough to repaint
// as an idle window does, seldom enough to cost the helper nothing.
constexpr int kPaintSliceMs = 50;

std::optional<QJsonObject> parsedLine(const QByteArray &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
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

void HelperPrintService::checkVersion(const QJsonObject &line) const
{
    const QJsonValue version = line.value(P::kProtocol);
    if (version.isDouble() && version.toDouble() == P::kVersion)
        return;
    QString given;
    if (version.isUndefined() || version.isNull())
        given = QString::number(1);  // a helper from before answers carried their version
    else if (version.isDouble())
        given = QString::number(version.toDouble(), 'g', QLocale::FloatingPointShortest);
    else  // as it came, quotes and all: "2" is no 2
        given = QString::fromUtf8(QJsonDocument(QJsonArray{version}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    throw ENkPrinter(PrinterErrors::helperVersion(m_program, given, P::kVersion));
}

HelperPrintService::Wait HelperPrintService::waitForAnswer(QProcess &helper, const QElapsedTimer &clock,
                                                           QByteArray &output)
{
    const auto left = [&] { return int(qMax<qint64>(0, m_answerMs - clock.elapsed())); };
    // Without a window nothing needs painting; and a call made by what a wait of ours handled
    // (a timer of the window's) waits plainly, so that waits never nest.
    const bool paint = !m_painting && qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QScopedValueRollback painting(m_painting, m_painting || paint);
    if (paint)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([paint] {
        if (paint)
            QGuiApplication::restoreOverrideCursor();
    });
    // The output is taken as it comes, a pipe's worth at a time, so that a helper that writes
    // without end is stopped at the bound instead of filling the window's memory.
    for (;;) {
        // A helper that closed its output but runs on answers no read: its end is waited for a
        // slice at a time instead.
        if (!helper.waitForReadyRead(paint ? qMin(left(), kPaintSliceMs) : left()))
            helper.waitForFinished(qMin(left(), kPaintSliceMs));
        output += helper.readAllStandardOutput();
        if (output.size() > kMaxAnswerBytes)
            return Wait::TooLong;
        // It ended, and QProcess took the rest of its output then.
        if (helper.state() == QProcess::NotRunning) {
            output += helper.readAllStandardOutput();
            return output.size() > kMaxAnswerBytes ? Wait::TooLong : Wait::Finished;
        }
        if (left() == 0)
            return Wait::TimedOut;
        // Paints, timers and the window system's own events; a key or a click waits for the
        // answer, so that nothing the user does runs in the middle of this call.
        if (paint)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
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
    QByteArray output;
    const Wait wait = waitForAnswer(helper, clock, output);
    if (wait != Wait::Finished) {
        helper.kill();
        helper.waitForFinished(m_answerMs);
    }
    if (wait == Wait::TooLong) {
        throw ENkPrinter(PrinterErrors::helperFailed(
            m_program, QStringLiteral("answer longer than %1 bytes").arg(kMaxAnswerBytes)));
    }
    const bool finished = wait == Wait::Finished;
    const QList<QByteArray> lines = output.split('\n');
    const std::optional<QJsonObject> first = parsedLine(lines.value(0));
    const std::optional<QJsonObject> answer = parsedLine(lines.value(1));
    // Before anything is read from them: what a helper of another build means by its words is
    // not known here. Its first line is out before it asks the service, so that even a helper
    // that is then stopped is known for what it is.
    for (const std::optional<QJsonObject> &line : {first, answer}) {
        if (line)
            checkVersion(*line);
    }
    if (first && first->contains(P::kServer))
        m_server = first->value(P::kServer).toString();
    if (!finished) {
        m_silence.start();
        throw ENkPrinter(PrinterErrors::serviceUnreachable(server()));
    }
    if (helper.exitStatus() != QProcess::NormalExit)
        throw ENkPrinter(PrinterErrors::helperFailed(m_program, helper.errorString()));
    if (answer && answer->contains(P::kAnswer))
        return answer->value(P::kAnswer);
    if (!answer || !answer->value(P::kError).isObject()) {
        throw ENkPrinter(PrinterErrors::helperFailed(
            m_program, QStringLiteral("exit status %1, no answer").arg(helper.exitCode())));
    }
    const QJsonObject error = answer->value(P::kError).toObject();
    if (error.value(P::kErrorMessage).toString() == PrinterErrors::serviceUnreachable(server())
        && clock.elapsed() >= kWaitedMs)
        m_silence.start();
    PrintServiceJson::raise(error);
}

PrintService::Listing HelperPrintService::list()
{
    const QJsonValue answer = call({P::kList});
    const QJsonValue described = answer[P::kDescribed];
    if (described.isObject())
        m_described.emplace(described[P::kDescribedQueue].toString(),
                            PrintServiceJson::decodeDescription(described[P::kDescribedDescription]));
    return PrintServiceJson::decodeListing(answer);
}

PrintService::Description HelperPrintService::describe(const QString &queue)
{
    if (auto described = std::exchange(m_described, std::nullopt); described && described->first == queue)
        return described->second;
    return PrintServiceJson::decodeDescription(call({P::kDescribe, queue}));
}

std::optional<PrintService::Media> HelperPrintService::media(const QString &queue, const QPageSize &size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    auto result = PrintServiceJson::decodeMedia(
        call({P::kMedia, queue, number(mm.width()), number(mm.height())}));
    if (result)
        result->size = size;
    return result;
}

PrintService::Paper HelperPrintService::paper(const QString &queue)
{
    return PrintServiceJson::decodePaper(call({P::kPaper, queue}));
}

int HelperPrintService::submitPdf(const QString &queue, const QString &file, const QString &title,
                                  const Options &options)
{
    QStringList arguments{P::kSubmit, queue, PrintHelper::encodeFileName(file), title};
    for (const auto &[name, value] : options)
        arguments << name + QLatin1Char('=') + value;
    const QJsonValue id = call(arguments);
    if (!id.isDouble() || id.toInt() <= 0)
        throw ENkPrinter(PrinterErrors::helperFailed(m_program, QStringLiteral("no job id")));
    return id.toInt();
}

PrintService::JobState HelperPrintService::jobState(const QString &queue, int jobId)
{
    return PrintServiceJson::decodeJobState(call({P::kJobState, queue, QString::number(jobId)}));
}

bool HelperPrintService::stopped(const QString &queue)
{
    return call({P::kStopped, queue}).toBool();
}

} // namespace mivo
