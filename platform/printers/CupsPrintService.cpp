#include "platform/printers/CupsPrintService.h"

#include "platform/printers/CupsPrinter.h"

namespace mivo {

// Defined here rather than with the rest of CupsPrinter: only a program that links libcups (this
// library) may make a printer that asks the print service in its own process; the window, which
// does not, must say which service it means.
CupsPrinter::CupsPrinter() : CupsPrinter(std::make_unique<CupsPrintService>()) {}

CupsPrintService::CupsPrintService() = default;
CupsPrintService::~CupsPrintService() = default;

const CupsQueue::List &CupsPrintService::lastList()
{
    if (!m_list)
        list();
    return *m_list;
}

const CupsQueue &CupsPrintService::opened(const QString &name)
{
    auto it = m_queues.find(name);
    if (it == m_queues.end())
        it = m_queues.emplace(name, lastList().open(name)).first;
    return *it->second;
}

PrintService::Listing CupsPrintService::list()
{
    m_list = std::make_unique<CupsQueue::List>();
    return {m_list->names(), m_list->defaultName()};
}

PrintService::Description CupsPrintService::describe(const QString &queue)
{
    // A description is asked for anew each time, as a printer is chosen: its defaults may have
    // changed since the queue was last opened.
    std::unique_ptr<CupsQueue> fresh = lastList().open(queue);
    const CupsQueue &q = *(m_queues[queue] = std::move(fresh));
    return {q.defaultResolution(), q.defaultMedia()};
}

std::optional<PrintService::Media> CupsPrintService::media(const QString &queue, const QPageSize &size)
{
    return opened(queue).media(size);
}

PrintService::Paper CupsPrintService::paper(const QString &queue)
{
    return opened(queue).paper();
}

int CupsPrintService::submitPdf(const QString &queue, const QString &file, const QString &title,
                                const Options &options)
{
    return opened(queue).submitPdf(file, title, options);
}

PrintService::JobState CupsPrintService::jobState(const QString &queue, int jobId)
{
    const auto [state, reasons] = opened(queue).jobState(jobId);
    return {state, reasons};
}

bool CupsPrintService::stopped(const QString &queue)
{
    return opened(queue).stopped();
}

} // namespace mivo
