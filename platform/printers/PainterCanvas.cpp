#include "platform/printers/PainterCanvas.h"

#include <QFontMetricsF>
#include <QPainter>

namespace mivo {

PainterCanvas::PainterCanvas(QPainter &painter, double yFactor) : m_painter(painter), m_yFactor(yFactor)
{
    m_font.setWeight(QFont::Normal);
    m_font.setItalic(false);
    m_font.setUnderline(false);
    m_font.setStrikeOut(false);
    m_painter.setFont(m_font);
    m_painter.setPen(QColor(Qt::black));
}

void PainterCanvas::setFontName(const QString &face)
{
    m_font.setFamily(face);
    m_painter.setFont(m_font);
}

void PainterCanvas::setFontSize(int points)
{
    if (points > 0)
        m_font.setPointSize(points);
    m_painter.setFont(m_font);
}

void PainterCanvas::setFontColor(quint32 rgb)
{
    m_painter.setPen(QColor::fromRgb(QRgb(rgb & 0xFFFFFFu) | 0xFF000000u));
}

void PainterCanvas::setBrushColor(quint32 rgb)
{
    // A text background: Qt fills behind text only in opaque mode.
    m_painter.setBackground(QColor::fromRgb(QRgb(rgb & 0xFFFFFFu) | 0xFF000000u));
    m_painter.setBackgroundMode(Qt::OpaqueMode);
}

void PainterCanvas::textOut(int x, int y, const QString &text)
{
    if (text.isEmpty())
        return;
    // The position is the top of the character cell; Qt draws from the baseline.
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    m_painter.drawText(QPointF(x, y * m_yFactor + metrics.ascent()), text);
}

} // namespace mivo
