/*
 * Paints each kind of button picture onto a transparent 64×64 pixmap with QPainter and wraps it as
 * an icon. All coordinates in draw assume that 64-unit square, so a different pixmap size would
 * need them changed. A new Kind needs its own case in draw, or its icon stays empty.
 */
#include "app/ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mivo {

namespace {

void draw(QPainter &p, ButtonPictures::Kind kind)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The 3-pixel dark outline is shared by the Help and Mail pictures.
    const QPen outline(QColor(60, 60, 60), 3);
    switch (kind) {
    case ButtonPictures::Kind::Transfer: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        p.drawEllipse(QRectF(4, 4, 56, 56));
        QPainterPath arrow;
        // A downward arrow centred on x 32: a shaft from x 26 to 38 down to y 32, then a head
        // widening to x 16..48 and meeting at the tip (32, 50).
        arrow.moveTo(26, 14);
        arrow.lineTo(38, 14);
        arrow.lineTo(38, 32);
        arrow.lineTo(48, 32);
        arrow.lineTo(32, 50);
        arrow.lineTo(16, 32);
        arrow.lineTo(26, 32);
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    case ButtonPictures::Kind::Clear:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(140, 90, 40));
        p.drawRoundedRect(QRectF(27, 4, 10, 30), 3, 3);
        p.setBrush(QColor(230, 190, 40));
        p.drawRect(QRectF(16, 34, 32, 24));
        p.setPen(QPen(QColor(150, 110, 20), 2));
        // Stripes at x 22, 28, 34 and 40 across the yellow block from x 16 to 48.
        for (int x = 22; x <= 42; x += 6)
            p.drawLine(QLineF(x, 40, x, 58));
        break;
    case ButtonPictures::Kind::Help:
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 52, 52));
        // Drawn rather than set in a font: a font of its own at this size would be loaded for
        // one character at every start.
        p.setPen(QPen(QColor(30, 60, 200), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        {
            QPainterPath mark;
            // The hook of the question mark runs over the top and down to the stem's end at (32,
            // 39); the dot below is drawn separately at (32, 47).
            mark.moveTo(23, 25);
            mark.cubicTo(23, 14, 41, 14, 41, 24);
            mark.cubicTo(41, 31, 32, 32, 32, 39);
            p.drawPath(mark);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 60, 200));
        p.drawEllipse(QPointF(32, 47), 3.6, 3.6);
        break;
    case ButtonPictures::Kind::Save:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 70, 140));
        p.drawRoundedRect(QRectF(8, 8, 48, 48), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(16, 8, 32, 20));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(18, 38, 28, 18));
        break;
    case ButtonPictures::Kind::Mail:
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 14, 52, 36));
        // The flap: a V from the envelope's top corners meeting at (32, 36).
        p.drawPolyline(QPolygonF({QPointF(6, 14), QPointF(32, 36), QPointF(58, 14)}));
        break;
    }
}

} // namespace

QIcon ButtonPictures::icon(Kind kind)
{
    QPixmap pixmap(64, 64);
    // A new QPixmap's content is undefined, so it is cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, kind);
    // Painting is ended before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace mivo
