#pragma once

#include "platform/printers/PrintService.h"

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct cups_dest_s;

namespace mivo {

// A queue of the system's print service, asked of the scheduler through libcups: the queue's
// own resolution, its paper sizes and the printable area of each, the paper sources, and the
// jobs. Failures raise ENkPrinter; no request waits more than a few seconds for an answer.
class CupsQueue {
public:
    // The queues as the print service lists them, in its order (sorted by name), with the
    // system's default (a user default, from LPDEST or PRINTER or set with lpoptions, wins).
    // A service that cannot be reached, or that does not answer within a few seconds, raises
    // ENkPrinter naming it; so may defaultName and open, which ask the service when called.
    class List {
    public:
        List();
        ~List();
        List(List &&) noexcept;
        List &operator=(List &&) noexcept;

        const QStringList &names() const { return m_names; }
        // Empty when no default is set or the one set is no queue of the service. Asked for
        // when first wanted: a print on a named queue never needs it.
        const QString &defaultName() const;
        // The queue of this list by its name, with the user's own options for it (lpoptions);
        // raises ENkPrinter for a name the list lacks.
        std::unique_ptr<CupsQueue> open(const QString &name) const;

    private:
        struct Dests;
        std::unique_ptr<Dests> m_dests;
        QStringList m_names;
    };

    // The answers are the print service's own values. A paper source's option is "InputSlot"
    // for a queue with a driver description (PPD), else "media-source".
    using Bin = PrintService::Bin;
    using Media = PrintService::Media;
    using Bins = PrintService::Bins;
    using Paper = PrintService::Paper;

    // Asks the scheduler for the queue's defaults; raises ENkPrinter when it does not answer.
    explicit CupsQueue(const cups_dest_s &dest);
    ~CupsQueue();
    CupsQueue(const CupsQueue &) = delete;
    CupsQueue &operator=(const CupsQueue &) = delete;

    const QString &name() const { return m_name; }

    // The queue's default resolution in dots per inch, horizontal and vertical; an empty size
    // when the queue does not report one.
    QSize defaultResolution() const;

    // The queue's default paper, and the queue's entry for a given size; nullopt when the
    // queue does not report it.
    std::optional<Media> defaultMedia() const;
    std::optional<Media> media(const QPageSize &size) const;

    // What a setup shows: the paper sizes the queue offers with the one it prints on by
    // default, and the paper sources with the current one, a user default (lpoptions) winning
    // over the queue's own. A queue with a driver description (PPD) names them there, as the
    // print dialog shows them; one without is asked for its media. Each call fetches the
    // description anew, so a caller keeps the answer.
    Paper paper() const;

    // Hands a PDF file to the queue as one job and returns the job's id. A queue that refuses
    // the job, a job that the service drops at once, or a stopped queue, where the job waits,
    // raises ENkPrinter.
    int submitPdf(const QString &file, const QString &title,
                  const std::vector<std::pair<QString, QString>> &options) const;

    // The job's state as the scheduler reports it (IPP job-state, 3 pending … 9 completed),
    // with its reasons; 0 when the job is unknown.
    std::pair<int, QString> jobState(int jobId) const;
    // Whether the queue is stopped (disabled): it takes jobs and keeps them.
    bool stopped() const;

private:
    struct Handles;
    QString m_name;
    std::unique_ptr<Handles> m_handles;
};

} // namespace mivo
