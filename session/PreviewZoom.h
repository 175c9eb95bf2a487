#pragma once

#include <QSize>
#include <QSizeF>

namespace mivo {

// The preview's scale: the page at its true size on the screen at 100 %, from the screen's
// physical resolution, or fitted into the view; + and - step through fixed percentages.
class PreviewZoom {
public:
    static constexpr int kSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};

    // The physical resolution a screen reports, or its logical one when the physical one is
    // missing or absurd (a virtual display, a projector that reports no size).
    static double screenDpi(double physical, double logical);

    explicit PreviewZoom(double screenDpi) : m_screenDpi(screenDpi) {}

    void setFit() { m_fit = true; }
    void setPercent(int percent);
    // To the next step above (below) the scale shown now, fitted or not.
    void zoomIn(QSizeF pageInches, QSize viewport);
    void zoomOut(QSizeF pageInches, QSize viewport);

    bool isFit() const { return m_fit; }
    // Screen pixels per inch of paper for a page of pageInches shown in a view of viewport pixels.
    double pixelsPerInch(QSizeF pageInches, QSize viewport) const;
    // The scale shown, in percent of the true size, rounded.
    int percent(QSizeF pageInches, QSize viewport) const;
    double screenDpi() const { return m_screenDpi; }

private:
    double m_screenDpi;
    bool m_fit = false;
    int m_percent = 100;
};

} // namespace mivo
