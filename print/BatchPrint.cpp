#include "print/BatchPrint.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/printers/NkPrinter.h"
#include "print/Nk_d97Y_DotUnit.h"
#include "print/PrintCommand.h"

namespace mivo {

PrintedJob BatchPrint::run(std::vector<TShipment> &shipments, TNkPrinter &printer, const Progress &progress)
{
    if (shipments.empty())
        return {};
    // One view of the printer list for the whole job, and for the answer of what it printed.
    const TNkPrinter::ListHold oneList(printer);

    // One printer, one resolution: computed once, before any label changes.
    const QSize dpi = PrintCommand::effectiveResolution(printer);
    const QString dpix = QString::number(dpi.width());
    const QString dpiy = QString::number(dpi.height());
    for (TShipment &shipment : shipments) {
        shipment.Label_dpix = dpix;
        shipment.Label_dpiy = dpiy;
    }
    // The drawing checks each page's geometry again, but only once its job is open; a bad row
    // found here costs no job that would have to be aborted.
    for (size_t i = 0; i < shipments.size(); ++i) {
        try {
            TNk_d97_Dot::checkGeometry(shipments[i]);
        } catch (const EConvertError &e) {
            throw EConvertError(QStringLiteral("%1 枚目: %2").arg(i + 1).arg(e.message()));
        }
    }

    const int pages = int(shipments.size());
    printer.beginDoc(PrintCommand::jobTitle());
    try {
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                printer.newPage();
            if (progress)
                progress(page, pages);
            TNk_d97_Dot::SLIP97_Prn(shipments[size_t(page - 1)], printer);
        }
    } catch (...) {
        printer.abortDoc();
        throw;
    }
    printer.endDoc();
    // Here, and only here, every shipment of the list is a printed slip: an aborted job left above.
    return PrintedJob::of(printer, shipments);
}

} // namespace mivo
