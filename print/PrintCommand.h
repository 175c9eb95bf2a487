#pragma once

#include "print/PrintedJob.h"

#include <QSize>
#include <QString>

namespace mivo {

class TShipment;
class TNkPrinter;

// The user's main action: one slip, one job, one page, on the selected printer. Whether to
// print at all is the caller's question (the window's session asks it).
class PrintCommand {
public:
    static QString question() { return QStringLiteral("印刷しますか?"); }
    // The print queue lists the job under this name; the two trailing blanks belong to it.
    static QString jobTitle() { return QStringLiteral("mivo_ZELBRA  "); }

    // Fixes the effective resolution into Label_dpix and Label_dpiy, prints, and answers what
    // it printed: the queue, the job, and the slip as drawn. Any failure is raised to the
    // caller; a failure while drawing aborts the job first, so no partial page comes out.
    static PrintedJob run(TShipment &shipment, TNkPrinter &printer);

    // dpi × 100 / scale in percent, remainder dropped; a scale of 0 raises ENkPrinter.
    static int effectiveResolution(int dpi, int scalePercent);
    // The selected printer's, across (width) and down (height); both are computed before the
    // caller uses either, so a bad scale changes nothing.
    static QSize effectiveResolution(const TNkPrinter &printer);
};

} // namespace mivo
