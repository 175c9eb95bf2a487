#include "tools/PrintTarget.h"

#include "platform/Exceptions.h"
#include "platform/printers/CupsPrinter.h"
#include "platform/printers/PdfFilePrinter.h"
#include "platform/printers/PrinterErrors.h"
#include "tools/CommandLine.h"
#include "tools/ToolIo.h"

#include <QFileInfo>

namespace mivo::tool {

using namespace Qt::StringLiterals;

PrintTarget::PrintTarget(const Arguments &args)
    : m_printer(args.value(u"--printer"_s)), m_pdf(args.value(u"--pdf"_s))
{
}

PrintTarget::~PrintTarget() = default;

TNkPrinter &PrintTarget::open(bool pdfStandIn)
{
    // Only the first call decides the device; a later call with a different pdfStandIn returns the
    // same one.
    if (!m_device) {
        if (pdfStandIn || !m_pdf.isEmpty()) {
            m_device = std::make_unique<PdfFilePrinter>(m_pdf);
        } else {
            auto queue = std::make_unique<CupsPrinter>();
            // m_queue does not own the queue; m_device does, and m_queue is set only on this
            // branch.
            m_queue = queue.get();
            m_device = std::move(queue);
            // m_oneList is declared after m_device, so it is destroyed first and never outlives
            // the printer it holds.
            m_oneList.emplace(*m_device);
        }
    }
    return *m_device;
}

void PrintTarget::selectNamed()
{
    if (!m_queue || m_printer.isEmpty())
        return;
    const int index = m_queue->printerNames().indexOf(m_printer);
    // The name must match an entry in the list exactly; otherwise the command fails and never
    // prints to another queue.
    if (index < 0)
        throw ENkPrinter(PrinterErrors::notFound(m_printer));
    m_queue->setPrinterIndex(index);
}

void PrintTarget::selectNamedOrDefault()
{
    if (m_queue && m_printer.isEmpty())
        m_queue->setPrinterIndex(-1);
    selectNamed();
}

void PrintTarget::describe(const PrintedJob &job, QJsonObject &out)
{
    if (job.file.isEmpty()) {
        out.insert(u"printer"_s, job.printer);
        out.insert(u"job"_s, job.job);
    } else {
        out.insert(u"file"_s, job.file);
    }
}

int PrintTarget::exitCode(const Exception &e)
{
    // Only an EConvertError counts as bad input; every other exception is a failure.
    return dynamic_cast<const EConvertError *>(&e) ? kBadInput : kFailed;
}

} // namespace mivo::tool
