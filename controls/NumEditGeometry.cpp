#include "controls/NumEditGeometry.h"

namespace mivo {

namespace {

// Integer division in C++ truncates toward zero, which is the rounding these formulas want
// also for negative differences (a box narrower than its margins).
int half(int v)
{
    return v / 2;
}

} // namespace

int NumEditGeometry::frameWidth() const
{
    return borderStyle == TBorderStyle::bsSingle ? 2 : 0;
}

int NumEditGeometry::textLeft(int clientWidth, int textWidth) const
{
    switch (alignment) {
    case TAlignment::taLeftJustify:
        return leftMargin;
    case TAlignment::taRightJustify:
        return clientWidth - rightMargin - textWidth - 1;
    case TAlignment::taCenter:
        break;
    }
    return half(clientWidth - leftMargin - rightMargin) + leftMargin - half(textWidth) - 1;
}

int NumEditGeometry::textTop(int clientHeight, int fontHeight) const
{
    switch (vertAlignment) {
    case TVertAlignment::taTopJustify:
        return topMargin;
    case TVertAlignment::taBottomJustify:
        return clientHeight - fontHeight - bottomMargin;
    case TVertAlignment::taVCenter:
        break;
    }
    return half(clientHeight - fontHeight - topMargin - bottomMargin) + topMargin;
}

int NumEditGeometry::inputWidth(int clientWidth) const
{
    const int b = borderStyle == TBorderStyle::bsSingle ? 2 : 1;
    return clientWidth - leftMargin - rightMargin - 2 * b;
}

int NumEditGeometry::autoClientHeight(int fontHeight) const
{
    return fontHeight + topMargin + bottomMargin;
}

} // namespace mivo
