#pragma once

#include "platform/FileIo.h"
#include "print/PositionAdjustment.h"

#include <QString>

namespace mivo {

class TNkPrinter;
class TShipment;

// What the user read off a printed calibration sheet, in millimetres, turned into the paper
// feed's new offsets in dots of the selected printer, and stored as the position dialog stores
// them (the same question, file, keys and failure).
class CalibrationSession {
public:
    CalibrationSession(TShipment &shipment, const TNkPrinter &printer, FileIo::WriteDevice writeDevice = {});

    // tooLow: how far the crosses stand below their corners (above: negative); tooRight: how far
    // right of them (left: negative). Both in millimetres as typed.
    struct Proposal {
        QString error;  // empty when the entry is sound
        int xDpi = 0;
        int yDpi = 0;
        int top = 0;
        int left = 0;
    };
    // The offsets that move the crosses onto their corners. Refused with a message: text that
    // is no length, and a correction that would move a field of the slip off the form, the
    // message naming the range that keeps it on. Offsets in the shipment that are no whole
    // number raise EConvertError, as printing would.
    Proposal propose(const QString &tooLow, const QString &tooRight) const;

    // Stores a sound proposal through the position dialog's store: Close once stored, StayOpen
    // when the user answered anything but Yes. A refused entry raises EConvertError with its
    // message; a failing write raises EInOutError naming the file, and the shipment keeps its
    // offsets.
    PositionAdjustment::Result store(const QString &tooLow, const QString &tooRight);

private:
    TShipment &m_shipment;
    const TNkPrinter &m_printer;
    FileIo::WriteDevice m_writeDevice;
};

} // namespace mivo
