#pragma once

#include <QJsonObject>
#include <QString>

#include <span>

namespace mivo {
class TShipment;
}

namespace mivo::tool {

// Where a job went: a queue with the job's id, or a PDF file.
struct PrintedJob {
    QString printer;
    int job = 0;
    QString pdf;
};

// The job as PrintTarget::describe gives it.
PrintedJob printedJob(const QJsonObject &described);

// After a print that succeeded: one entry per slip, in the journal of startDir. A journal that
// cannot be written is said on standard error and changes nothing else: the slips are printed.
void journalPrinted(const QString &startDir, const QString &source, const PrintedJob &job,
                    std::span<const TShipment> slips);

} // namespace mivo::tool
