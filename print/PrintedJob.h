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
    // One line of the order a slip ships.
    struct Item {
        QString id;  // the shop's order-item id, empty where the list names none
        QString name;
        int quantity = 0;  // 0: not given
    };
    // What the caller knew of a slip beyond its fields: the form it went on and the order it
    // ships. Every part may be empty; the print itself never fills it.
    struct Origin {
        QString slipNumber;   // the form's 12 digits
        QString platform;     // the order list's preset, e.g. "amazon"
        QString orderNumber;
        std::vector<Item> items;
    };

    QString printer;  // the queue's name, empty for a file
    int job = 0;      // the print service's id, 0 where there is none (a file)
    QString file;     // the file written, empty for a queue
    std::vector<TShipment> slips;
    // By the slips' order; shorter than slips (empty too) where the rest are not known, and
    // longer where a stopped job printed fewer slips than it was given.
    std::vector<Origin> origins;

    // The job just ended on printer, with its slips; asked inside the print's own hold on the
    // printer list, so it costs the print service nothing more.
    static PrintedJob of(const TNkPrinter &printer, std::vector<TShipment> slips);
};

} // namespace mivo
