#pragma once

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
};

} // namespace mivo
