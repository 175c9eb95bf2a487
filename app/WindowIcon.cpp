/*
 * Paints the window icon from code, not from an image file. picture() draws one of two pictures
 * onto a transparent square pixmap, scaling the painter from the picture's own grid to the
 * pixmap's size. icon() gathers six sizes into one QIcon, from which Qt picks the size that fits
 * each place.
 */
#include "app/WindowIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mivo {

namespace {

// Paper, frame, red band and ink colours, shared by both pictures.
const QColor kPaper(0xff, 0xfd, 0xf6);
const QColor kEdge(0x5a, 0x5a, 0x5a);
const QColor kRed(0xd7, 0x26, 0x3d);
const QColor kInk(0x3b, 0x3b, 0x3b);

// The detailed picture on its 128 grid (packaging/local.mivo.Zelbra.svg).
void drawFull(QPainter &p)
{
    p.setPen(QPen(kEdge, 3));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(14, 10, 100, 108), 6, 6);
    QPainterPath band;
    band.moveTo(14, 30);
    band.lineTo(14, 16);
    // Arcs in 12-unit boxes have radius 6, so the band's top corners match the frame's rounded
    // corners.
    band.arcTo(QRectF(14, 10, 12, 12), 180, -90);
    band.lineTo(108, 10);
    band.arcTo(QRectF(102, 10, 12, 12), 90, -90);
    band.lineTo(114, 30);
    band.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPath(band);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(26, 20, 66, 20));
    p.setPen(QPen(kRed, 2));
    p.setBrush(Qt::NoBrush);
    // Seven boxes 11 units apart, with a wider gap after the third: a group of three, then a group
    // of four.
    for (int x : {24, 35, 46, 61, 72, 83, 94})
        p.drawRect(QRectF(x, 38, 10, 12));
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(26, 64, 102, 64));
    p.drawLine(QLineF(26, 78, 88, 78));
    p.drawLine(QLineF(26, 92, 70, 92));
    p.setPen(QPen(kRed, 2, Qt::DashLine));
    p.drawLine(QLineF(24, 104, 104, 104));
}

// The simple picture on its 48 grid (packaging/local.mivo.Zelbra-small.svg).
void drawSmall(QPainter &p)
{
    p.setPen(QPen(kEdge, 2));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(6, 3, 36, 42), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(7, 4, 34, 9));
    p.setPen(QPen(kRed, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(11, 17, 26, 6));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QLineF(12, 29, 36, 29));
    p.drawLine(QLineF(12, 36, 28, 36));
}

QPixmap picture(int size)
{
    QPixmap pixmap(size, size);
    // Transparent, so the pixels outside the rounded frame stay empty.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: 24 takes the 48 grid at scale 0.5; 64 takes the 128 grid at scale 0.5.
    const bool small = size <= 48;
    const qreal grid = small ? 48 : 128;
    p.scale(size / grid, size / grid);
    small ? drawSmall(p) : drawFull(p);
    return pixmap;
}

} // namespace

QIcon WindowIcon::icon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(picture(size));
    return icon;
}

} // namespace mivo
