#pragma once

#include "platform/Exceptions.h"
#include "platform/printers/PrinterErrors.h"

#include <QString>

namespace mivo {

// The few drawing calls a slip needs from a printer page. Positions are device dots from the
// corner of the printable area; sizes are points on paper; colours are 0xRRGGBB.
class PrinterCanvas {
public:
    virtual ~PrinterCanvas() = default;
    virtual void setFontName(const QString &face) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void setFontColor(quint32 rgb) = 0;
    virtual void setBrushColor(quint32 rgb) = 0;
    // The position is the top-left corner of the text's cell, not its baseline.
    virtual void textOut(int x, int y, const QString &text) = 0;
    // A thin straight line in the font colour, for sheets that measure the paper; the slip
    // itself draws none. A canvas that cannot draw lines says so rather than leave them out.
    virtual void drawLine(int x1, int y1, int x2, int y2)
    {
        Q_UNUSED(x1) Q_UNUSED(y1) Q_UNUSED(x2) Q_UNUSED(y2)
        throw ENkPrinter(PrinterErrors::drawingFailed());
    }
};

} // namespace mivo
