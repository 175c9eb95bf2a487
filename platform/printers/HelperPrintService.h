#pragma once

#include "platform/printers/PrintService.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>

class QProcess;

namespace mivo {

// The print service asked through the print helper (mivo_print_helper), run once per call:
// libcups is loaded there and never in this process. The helper's answer, or its failure,
// comes back as the exception the service raised, with its message. A helper that does not
// answer in time is stopped and the service reported unreachable; so is every call for a
// while after, as in-process requests do after a silence: a start that asks several times
// waits once. A listing brings the description of the queue a printer not yet chosen takes,
// which spares the window a second run of the helper when it describes that queue next. A
// helper of another protocol version (PrintHelperProtocol) is reported as such, its answer
// unread. In a program with a window, the window keeps painting under a busy cursor while the
// helper works, and takes no key or click until it is done.
class HelperPrintService : public PrintService {
public:
    // Above the longest wait of one in-process request (a few seconds to connect, a few to be
    // answered): the helper had its chance to say what went wrong itself.
    static constexpr int kAnswerMs = 10000;
    static constexpr qint64 kSilenceMs = 10000;
    // Far above any real answer (a listing of a thousand queues is a few hundred kilobytes).
    static constexpr qsizetype kMaxAnswerBytes = 1024 * 1024;

    explicit HelperPrintService(QString program, int answerMs = kAnswerMs);
    ~HelperPrintService() override;

    Listing list() override;
    Description describe(const QString &queue) override;
    std::optional<Media> media(const QString &queue, const QPageSize &size) override;
    Paper paper(const QString &queue) override;
    int submitPdf(const QString &queue, const QString &file, const QString &title, const Options &options) override;
    JobState jobState(const QString &queue, int jobId) override;
    bool stopped(const QString &queue) override;

private:
    // Runs the helper with these arguments and gives its answer; raises what it reported.
    QJsonValue call(const QStringList &arguments);
    QString server() const;
    enum class Wait { Finished, TimedOut, TooLong };
    // Waits for the helper to end within the bound counted from CLOCK, taking its output.
    Wait waitForAnswer(QProcess &helper, const QElapsedTimer &clock, QByteArray &output);
    // Raises the version failure when a line of the helper's is of another protocol.
    void checkVersion(const QJsonObject &line) const;

    QString m_program;
    int m_answerMs;
    QString m_server;  // as the last helper named it
    QElapsedTimer m_silence;
    // The description that came with the last listing, for a describe that follows it at once.
    std::optional<std::pair<QString, Description>> m_described;
    bool m_painting = false;  // a wait is handling the window's events
};

} // namespace mivo
