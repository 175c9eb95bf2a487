#pragma once

#include <QProxyStyle>

namespace mivo {

// The group boxes' frame drawn with two lines. Qt's Fusion style draws it from a picture that
// it loads by file name at every paint, and the image reader probes every image plugin for
// it: that load alone cost the first paint several libraries.
class GroupFrameStyle : public QProxyStyle {
public:
    GroupFrameStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace mivo
