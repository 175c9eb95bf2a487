#include "print/PrintCommand.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/printers/NkPrinter.h"
#include "print/Nk_d97Y_DotUnit.h"

namespace mivo {

int PrintCommand::effectiveResolution(int dpi, int scalePercent)
{
    if (scalePercent <= 0)
        throw ENkPrinter(QStringLiteral("プリンタの拡大率 (%1%) が不正なため、印刷できません。"
                                        "プリンタの設定を確認してください").arg(scalePercent));
    return int(qint64(dpi) * 100 / scalePercent);
}

QSize PrintCommand::effectiveResolution(const TNkPrinter &printer)
{
    return {effectiveResolution(printer.xDpi(), printer.xScale()), effectiveResolution(printer.yDpi(), printer.yScale())};
}

PrintedJob PrintCommand::run(TShipment &shipment, TNkPrinter &printer)
{
    // One view of the printer list for the whole job; the first read of it is fresh, so a
    // printer removed since it was selected is still noticed.
    const TNkPrinter::ListHold oneList(printer);
    // Both axes are computed before either label changes, so a bad scale leaves them as they were.
    const QSize dpi = effectiveResolution(printer);
    shipment.Label_dpix = QString::number(dpi.width());
    shipment.Label_dpiy = QString::number(dpi.height());

    printer.beginDoc(jobTitle());
    try {
        TNk_d97_Dot::SLIP97_Prn(shipment, printer);
    } catch (...) {
        printer.abortDoc();
        throw;
    }
    printer.endDoc();
    return PrintedJob::of(printer, {shipment});
}

} // namespace mivo
