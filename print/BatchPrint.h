#pragma once

#include "print/PrintedJob.h"

#include <functional>
#include <vector>

namespace mivo {

class TShipment;
class TNkPrinter;

// Many slips at once: one job on the selected printer, one page per shipment in the list's
// order, each page drawn exactly as the single print draws its slip.
class BatchPrint {
public:
    // Told before each page is drawn: the page's number from 1 and the number of pages.
    using Progress = std::function<void(int page, int pages)>;

    // Fixes the effective resolution into every shipment's Label_dpix and Label_dpiy, as the
    // single print does, and checks the page geometry of every shipment before the job begins,
    // so a bad row starts no job at all. Any failure is raised to the caller; one raised while
    // the pages are drawn aborts the whole job first, so nothing of it is printed. Answers what
    // was printed, a slip per page; an empty list starts no job and answers no slips.
    static PrintedJob run(std::vector<TShipment> &shipments, TNkPrinter &printer, const Progress &progress = {});
};

} // namespace mivo
