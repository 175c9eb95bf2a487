#pragma once

namespace mivo {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TVertAlignment { taTopJustify, taBottomJustify, taVCenter };
enum class TBorderStyle { bsNone, bsSingle };

// Where the numeric edit puts its text inside the client area, and how much room a number
// has. Plain arithmetic on client sizes and measured widths, so it is tested without a window.
struct NumEditGeometry {
    int topMargin = 2;
    int leftMargin = 2;
    int bottomMargin = 2;
    int rightMargin = 2;
    TAlignment alignment = TAlignment::taRightJustify;
    TVertAlignment vertAlignment = TVertAlignment::taVCenter;
    TBorderStyle borderStyle = TBorderStyle::bsSingle;

    // Pixels of the frame drawn on each side for the border style (a sunken edge is two lines).
    int frameWidth() const;
    int textLeft(int clientWidth, int textWidth) const;
    int textTop(int clientHeight, int fontHeight) const;
    // The frame is taken off the client width once more: the room a number gets is that much
    // narrower than what is visible, and numbers are refused rather than drawn against the edge.
    int inputWidth(int clientWidth) const;
    // Client height that fits one line of text between the margins.
    int autoClientHeight(int fontHeight) const;
};

} // namespace mivo
