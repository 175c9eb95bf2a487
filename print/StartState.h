#pragma once

#include <QString>

namespace mivo {

class PrinterRegistration;
class TNkPrinter;
class TShipment;

// What the program shows at start in a start directory, shared by the window's start sequence
// and the batch, so a batch row starts from exactly what the window would show: today's date,
// the start directory, cleared fields, the settings file, the printer, the registration of the
// feed, the sender profile of one tab.
class StartState {
public:
    // Loads it into shipment, selecting the printer through registration (which works on the
    // same shipment). The first failing step raises its error and the steps after it do not run.
    // senderTab is 0 to 9. A sender profile never saved is an error unless it may be missing,
    // when the sender fields stay empty.
    enum class Sender { Required, MayBeMissing };
    static void load(TShipment &shipment, PrinterRegistration &registration, const QString &startDir,
                     int senderTab, Sender sender = Sender::Required);
    // The same on a shipment of its own, for callers without a window.
    static TShipment load(TNkPrinter &printer, const QString &startDir, int senderTab);
};

} // namespace mivo
