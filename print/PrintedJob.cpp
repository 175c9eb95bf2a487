/*
 * Builds a PrintedJob from the printer just used, recording its output file, or else its queue's
 * name and job id.
 */
#include "print/PrintedJob.h"

#include "platform/printers/NkPrinter.h"

namespace mivo {

PrintedJob PrintedJob::of(const TNkPrinter &printer, std::vector<TShipment> slips)
{
    PrintedJob job;
    job.file = printer.outputFile();
    if (job.file.isEmpty()) {
        const QStringList names = printer.printerNames();
        const int index = printer.printerIndex();
        // An index outside the name list leaves the queue's name empty.
        if (index >= 0 && index < names.size())
            job.printer = names.at(index);
        job.job = printer.lastJobId();
    }
    job.slips = std::move(slips);
    return job;
}

} // namespace mivo
