#pragma once

#include "platform/printers/PrinterCanvas.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace mivo {

// The printer canvas on a QPainter whose device counts in printer dots. Sizes are points on
// paper, so Qt turns them into dots with the device's own resolution.
class PainterCanvas : public PrinterCanvas {
public:
    // yFactor maps vertical dots of a printer with a different vertical resolution onto the
    // device, which has one resolution for both axes; text itself keeps its point size.
    explicit PainterCanvas(QPainter &painter, double yFactor = 1.0);

    void setFontName(const QString &face) override;
    void setFontSize(int points) override;
    void setFontColor(quint32 rgb) override;
    void setBrushColor(quint32 rgb) override;
    void textOut(int x, int y, const QString &text) override;

private:
    QPainter &m_painter;
    double m_yFactor;
    QFont m_font;
};

} // namespace mivo
