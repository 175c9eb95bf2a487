#include "app/GroupFrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace mivo {

// The proxy stands on the application's style by name, so the style it wraps is one of its own
// and not the application's, which the application goes on owning.
GroupFrameStyle::GroupFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

void GroupFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A sunken line with a light one inside it, as the picture shows it.
    const QRectF frame = QRectF(option->rect).adjusted(0.5, 0.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(option->palette.color(QPalette::Window).darker(140));
    painter->drawRoundedRect(frame, 2, 2);
    painter->setPen(option->palette.color(QPalette::Window).lighter(108));
    painter->drawRoundedRect(frame.translated(1, 1), 2, 2);
    painter->restore();
}

} // namespace mivo
