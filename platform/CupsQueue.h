#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mivo {

// What Qt does not tell, or tells wrongly, about a queue of the system's print service,
// asked of the scheduler through libcups: the queue's own resolution, the printable area of a
// paper size, the paper sources, and the jobs. Failures raise ENkPrinter.
class CupsQueue {
public:
    // A paper source: its keyword for the job's options and the name the queue shows for it.
    struct Bin {
        QString option;   // "InputSlot" for a queue with a driver description (PPD), else "media-source"
        QString keyword;
        QString name;
    };

    // Raises ENkPrinter when the scheduler does not know the queue.
    explicit CupsQueue(const QString &name);
    ~CupsQueue();
    CupsQueue(const CupsQueue &) = delete;
    CupsQueue &operator=(const CupsQueue &) = delete;

    const QString &name() const { return m_name; }

    // The queue's default resolution in dots per inch, horizontal and vertical; an empty size
    // when the queue does not report one.
    QSize defaultResolution() const;

    // A paper size as the queue knows it: its size, its unprintable margins in points (left,
    // top, right, bottom) and the name a job asks for it by ("media").
    struct Media {
        QPageSize size;
        QMarginsF margins;
        QString name;
    };
    // The queue's default paper, and the queue's entry for a given size; nullopt when the
    // queue does not report it.
    std::optional<Media> defaultMedia() const;
    std::optional<Media> media(const QPageSize &size) const;

    // The paper sources, and the position of the current one among them (-1 for none); a
    // user default (lpoptions) wins over the queue's own. Empty when the queue reports none.
    struct Bins {
        std::vector<Bin> list;
        int current = -1;
    };
    Bins bins() const;

    // Hands a PDF file to the queue as one job and returns the job's id. A queue that refuses
    // the job, or a job that the service drops at once, raises ENkPrinter.
    int submitPdf(const QString &file, const QString &title,
                  const std::vector<std::pair<QString, QString>> &options) const;

    // The job's state as the scheduler reports it (IPP job-state, 3 pending … 9 completed),
    // with its reasons; 0 when the job is unknown.
    std::pair<int, QString> jobState(int jobId) const;

private:
    struct Handles;
    QString m_name;
    std::unique_ptr<Handles> m_handles;
};

} // namespace mivo
