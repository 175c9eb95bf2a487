#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace mivo {

// What the printers of the system's print service need to know of it, in plain values: the
// asking may happen in this process, through libcups, or in a short-lived helper process that
// alone loads libcups, so that a service that hangs or a driver that crashes libcups costs the
// window nothing but an error. Every call raises ENkPrinter (or one of its family) with the
// texts of PrinterErrors, wherever the asking happened.
class PrintService {
public:
    // The queues as the service lists them, in its order, and the system's default (empty when
    // the service names none).
    struct Listing {
        QStringList names;
        QString defaultName;
        bool operator==(const Listing &) const = default;
    };

    // A paper size as a queue knows it: its size, the unprintable margins in points (left, top,
    // right, bottom), and the name a job asks for it by ("media").
    struct Media {
        QPageSize size;
        QMarginsF margins;
        QString name;
        bool operator==(const Media &) const = default;
    };

    // What a print needs of a queue: its default resolution in dots per inch (an empty size when
    // it reports none) and its default paper (none when it reports none).
    struct Description {
        QSize resolution;
        std::optional<Media> defaultMedia;
        bool operator==(const Description &) const = default;
    };

    // A paper source: the option and keyword a job asks for it by, and the name the queue shows.
    struct Bin {
        QString option;
        QString keyword;
        QString name;
        bool operator==(const Bin &) const = default;
    };
    // The paper sources and the position of the current one among them, -1 for none.
    struct Bins {
        std::vector<Bin> list;
        int current = -1;
        bool operator==(const Bins &) const = default;
    };
    // What a setup shows: the sizes the queue offers, the one it prints on by default, and the
    // paper sources. It comes from the queue's driver description, which costs a download: a
    // caller keeps the answer.
    struct Paper {
        QList<QPageSize> sizes;
        std::optional<QPageSize> defaultSize;
        Bins bins;
        bool operator==(const Paper &) const = default;
    };

    // The job's state as the service reports it (IPP job-state, 3 pending … 9 completed) with its
    // reasons; state 0 when the job is unknown.
    struct JobState {
        int state = 0;
        QString reasons;
        bool operator==(const JobState &) const = default;
    };

    using Options = std::vector<std::pair<QString, QString>>;

    virtual ~PrintService() = default;

    // Asks the service for its queues anew.
    virtual Listing list() = 0;
    // The queue of the last listing by its name (a listing is asked for when there was none);
    // raises ENkPrinter for a name the listing lacks.
    virtual Description describe(const QString &queue) = 0;
    // The queue's entry for a paper size, its size the one asked for; nullopt when it has none.
    virtual std::optional<Media> media(const QString &queue, const QPageSize &size) = 0;
    virtual Paper paper(const QString &queue) = 0;
    // Hands a PDF file to the queue as one job and returns its id; a refused, dropped or
    // stopped job raises ENkPrinter.
    virtual int submitPdf(const QString &queue, const QString &file, const QString &title,
                          const Options &options) = 0;
    virtual JobState jobState(const QString &queue, int jobId) = 0;
    // Whether the queue is stopped (disabled): it takes jobs and keeps them.
    virtual bool stopped(const QString &queue) = 0;
};

} // namespace mivo
