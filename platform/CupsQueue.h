#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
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
        QString option;   // "media-source", or "InputSlot" for a driver that only has that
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

    // The unprintable margins of a paper size, in points (left, top, right, bottom), and the
    // queue's name for that size ("media"), empty when the queue does not know the size.
    std::pair<QMarginsF, QString> printableArea(const QPageSize &size) const;

    // The paper sources, and the position of the queue's default among them (-1 for none).
    // Empty when the queue reports none.
    std::vector<Bin> bins() const;
    int defaultBinIndex(const std::vector<Bin> &bins) const;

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
