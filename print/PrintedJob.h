#pragma once

#include "shipment/Shipment.h"

#include <QString>

#include <vector>

namespace mivo {

class TNkPrinter;

// What a print handed over, as the print itself knows it: where the job went and the slips as
// they were drawn, each with the resolution it was drawn at. Whoever keeps a record of the print
// takes it from here, rather than asking the print service again what it just did.
struct PrintedJob {
    QString printer;  // the queue's name, empty for a file
    int job = 0;      // the print service's id, 0 where there is none (a file)
    QString file;     // the file written, empty for a queue
    std::vector<TShipment> slips;

    // The job just ended on printer, with its slips; asked inside the print's own hold on the
    // printer list, so it costs the print service nothing more.
    static PrintedJob of(const TNkPrinter &printer, std::vector<TShipment> slips);
};

} // namespace mivo
