#include "platform/printers/PainterCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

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
    // Text the font has every character of is drawn without the search for fallback fonts,
    // which Qt makes anew at each size and which costs a print more than its drawing; the
    // glyphs, and the font's ascent, are the same either way. Other text may borrow
    // characters from other fonts.
    QFont own = m_painter.font();
    own.setStyleStrategy(QFont::StyleStrategy(own.styleStrategy() | QFont::NoFontMerging));
    const QFontMetricsF metrics(own, m_painter.device());
    bool covered = true;
    for (const char32_t c : text.toUcs4())
        covered = covered && metrics.inFontUcs4(c);
    const QFont merging = m_painter.font();
    if (covered)
        m_painter.setFont(own);
    // The position is the top of the character cell; Qt draws from the baseline.
    m_painter.drawText(QPointF(x, y * m_yFactor + metrics.ascent()), text);
    if (covered)
        m_painter.setFont(merging);
}

void PainterCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    // A fixed width on paper, a fifth of a millimetre, whatever the printer's resolution.
    const double width = m_painter.device()->logicalDpiX() * 0.2 / 25.4;
    m_painter.save();
    m_painter.setPen(QPen(m_painter.pen().color(), width, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(QPointF(x1, y1 * m_yFactor), QPointF(x2, y2 * m_yFactor));
    m_painter.restore();
}

} // namespace mivo
