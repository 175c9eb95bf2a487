#pragma once

#include "platform/printers/CupsQueue.h"
#include "platform/printers/PrintService.h"

#include <map>
#include <memory>

namespace mivo {

// The print service asked in this process, through libcups. It keeps the last listing and the
// queues opened from it, so that describing a queue of the listing just fetched, and the paper
// sizes and the job of a described queue, ask the service nothing twice.
class CupsPrintService : public PrintService {
public:
    CupsPrintService();
    ~CupsPrintService() override;

    Listing list() override;
    Description describe(const QString &queue) override;
    std::optional<Media> media(const QString &queue, const QPageSize &size) override;
    Paper paper(const QString &queue) override;
    int submitPdf(const QString &queue, const QString &file, const QString &title, const Options &options) override;
    JobState jobState(const QString &queue, int jobId) override;
    bool stopped(const QString &queue) override;

private:
    const CupsQueue::List &lastList();
    // The queue opened last under this name, opened from the last listing when there is none.
    const CupsQueue &opened(const QString &name);

    std::unique_ptr<CupsQueue::List> m_list;
    std::map<QString, std::unique_ptr<CupsQueue>> m_queues;
};

} // namespace mivo
