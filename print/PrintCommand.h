#pragma once

#include <QString>

namespace mivo {

class TShipment;
class TNkPrinter;

// The user's main action: one confirmed slip, one job, one page, on the selected printer.
class PrintCommand {
public:
    enum class Confirmation { Ask, Skip };
    enum class Outcome { Declined, Printed };

    static QString question() { return QStringLiteral("印刷しますか?"); }
    // The print queue lists the job under this name; the two trailing blanks belong to it.
    static QString jobTitle() { return QStringLiteral("mivo_ZELBRA  "); }

    // Asks first (unless told to skip), fixes the effective resolution into Label_dpix and
    // Label_dpiy, and prints. Any failure is raised to the caller; a failure while drawing
    // aborts the job first, so no partial page comes out. Declined leaves everything as it was
    // (the window then puts the focus into the first item name).
    static Outcome run(TShipment &shipment, TNkPrinter &printer,
                       Confirmation confirmation = Confirmation::Ask);

    // dpi × 100 / scale in percent, remainder dropped; a scale of 0 raises ENkPrinter.
    static int effectiveResolution(int dpi, int scalePercent);
};

} // namespace mivo
