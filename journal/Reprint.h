#pragma once

#include "journal/JournalEntry.h"
#include "print/PrintedJob.h"

#include <QString>

namespace mivo {

class TNkPrinter;

// A journal entry printed again, by the window's F9 and by the tool's --reprint alike: the slip
// as it was, and the printer state by a rule the caller chooses and the user is told.
class Reprint {
public:
    enum class Rule {
        // The paper feed, printer number and offsets stored with the entry: the same slip at
        // the same place, for the printer it was printed on.
        AsItWas,
        // The paper feed, printer number and offsets of the window now: offsets belong to the
        // printer and feed they were calibrated on, which may have changed since.
        OnCurrentFeed,
    };

    // What the rule does, in words for the user.
    static QString describe(Rule rule);
    // The slip of entry as the rule prints it; now gives the current feed and offsets (and the
    // start directory) for OnCurrentFeed, and is not read for AsItWas.
    static TShipment slip(const JournalEntry &entry, Rule rule, const TShipment &now);
    // Prints that slip on printer and answers what was printed; failures are raised as any
    // print's. Journaling it, as a reprint of entry.id, is the caller's.
    static PrintedJob print(const JournalEntry &entry, Rule rule, const TShipment &now, TNkPrinter &printer);
};

} // namespace mivo
