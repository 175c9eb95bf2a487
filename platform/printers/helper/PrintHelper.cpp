/*
 * Turns one command's arguments into one line of JSON for the window. answer checks the verb and
 * its exact argument count, calls the matching PrintService method and encodes the result with
 * PrintServiceJson. line then wraps it with the protocol version and a newline. Any std::exception
 * becomes an error line instead, and arguments that are no command give nullopt so that the caller
 * prints usage. serverLine is written before answer runs. encodeFileName and decodeFileName are
 * the two ends of the FILE argument.
 */
#include "platform/printers/helper/PrintHelper.h"

#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "platform/printers/PrintServiceJson.h"
#include "platform/printers/helper/PrintHelperProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mivo {

namespace {

using P = PrintHelperProtocol;

// Every line carries the version, so that a window reads none of it from a helper of another.
QByteArray line(QJsonObject object)
{
    // Compact JSON escapes newlines inside strings, so the '\n' appended after it is the only line
    // break and a reader may split the output by lines.
    object.insert(P::kProtocol, P::kVersion);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// nullopt for empty text, non-digits or a number outside int: "42" gives 42, "4x" nothing.
std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A size must also be positive: "210" gives 210.0, while "0" and "-5" give nullopt, as does text
// that is no number.
std::optional<double> millimetres(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value > 0 ? std::optional<double>(value) : std::nullopt;
}

// The listing, and the description of the queue a printer not yet chosen takes (the default, else
// the first): the window asks for both at once on its start and before it prints, and the second
// costs this run one request more where it would cost the window another run.
QJsonValue listed(PrintService &service)
{
    const PrintService::Listing listing = service.list();
    QJsonObject answer = PrintServiceJson::encode(listing).toObject();
    // With no printers there is nothing to describe, so the answer is the bare listing.
    if (listing.names.isEmpty())
        return answer;
    // A default that is not among the names is ignored: names {A, B} with default C describe A.
    const QString queue = listing.names.contains(listing.defaultName) ? listing.defaultName : listing.names.front();
    // Only ENkPrinter is swallowed here; any other exception leaves listed and turns the whole
    // answer into an error line.
    try {
        answer.insert(P::kDescribed, QJsonObject{{P::kDescribedQueue, queue},
                                                 {P::kDescribedDescription,
                                                  PrintServiceJson::encode(service.describe(queue))}});
    } catch (const ENkPrinter &) {
        // Said when the queue is described on its own; the listing stands.
    }
    return answer;
}

} // namespace

QByteArray PrintHelper::serverLine(const QString &server)
{
    return line({{P::kServer, server}});
}

QByteArray PrintHelper::usage(const QByteArray &program)
{
    // The multi-argument arg fills all nine markers in one pass, the last being the protocol
    // version.
    const QString text = QStringLiteral("usage: %1 %2 | %3 QUEUE | %4 QUEUE WIDTH_MM HEIGHT_MM | %5 QUEUE\n"
                                        "       | %6 QUEUE FILE TITLE [OPTION=VALUE]... | %7 QUEUE JOB_ID | %8 QUEUE\n"
                                        "(run by mivo_Zelbra_Ne; FILE is the file name's bytes, percent-encoded;"
                                        " protocol %9)\n")
                             .arg(QString::fromLocal8Bit(program), P::kList, P::kDescribe, P::kMedia, P::kPaper,
                                  P::kSubmit, P::kJobState, P::kStopped, QString::number(P::kVersion));
    return text.toLocal8Bit();
}

QString PrintHelper::encodeFileName(const QString &file)
{
    // Percent-encoding leaves only ASCII, so fromLatin1 keeps every byte of the native name;
    // decodeFileName reverses both steps.
    return QString::fromLatin1(toNativeName(file).toPercentEncoding());
}

QString PrintHelper::decodeFileName(const QString &argument)
{
    return fromNativeName(QByteArray::fromPercentEncoding(argument.toLatin1()));
}

std::optional<QByteArray> PrintHelper::answer(PrintService &service, const QStringList &arguments)
{
    // value returns an empty string past the end, so an empty argument list matches no verb and
    // gives nullopt.
    const QString command = arguments.value(0);
    const qsizetype count = arguments.size();
    const QString queue = arguments.value(1);
    QJsonValue value;
    try {
        // Counts include the verb: list takes nothing more, describe one queue, media a queue and
        // two sizes.
        if (command == P::kList && count == 1) {
            value = listed(service);
        } else if (command == P::kDescribe && count == 2) {
            value = PrintServiceJson::encode(service.describe(queue));
        } else if (command == P::kMedia && count == 4) {
            const auto width = millimetres(arguments[2]);
            const auto height = millimetres(arguments[3]);
            // A bad size gives nullopt before the service is asked, so the run prints usage, not
            // an error line.
            if (!width || !height)
                return std::nullopt;
            value = PrintServiceJson::encode(
                service.media(queue, QPageSize(QSizeF(*width, *height), QPageSize::Millimeter)));
        } else if (command == P::kPaper && count == 2) {
            value = PrintServiceJson::encode(service.paper(queue));
        } else if (command == P::kSubmit && count >= 4) {
            PrintService::Options options;
            for (qsizetype i = 4; i < count; ++i) {
                const qsizetype equals = arguments[i].indexOf(QLatin1Char('='));
                // -1 (no '=') and 0 (empty name) are refused; the value may be empty or hold more
                // '=': "a=b=c" gives ("a", "b=c").
                if (equals <= 0)
                    return std::nullopt;
                options.emplace_back(arguments[i].left(equals), arguments[i].mid(equals + 1));
            }
            value = service.submitPdf(queue, decodeFileName(arguments[2]), arguments[3], options);
        } else if (command == P::kJobState && count == 3) {
            const auto job = number(arguments[2]);
            if (!job)
                return std::nullopt;
            value = PrintServiceJson::encode(service.jobState(queue, *job));
        } else if (command == P::kStopped && count == 2) {
            value = service.stopped(queue);
        } else {
            return std::nullopt;
        }
    } catch (const std::exception &) {
        // encodeCurrentError is called inside the handler, while the caught exception is still the
        // current one.
        return line({{P::kError, PrintServiceJson::encodeCurrentError()}});
    }
    return line({{P::kAnswer, value}});
}

} // namespace mivo
