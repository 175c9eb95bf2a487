/*
 * Computes the preview's scale as screen pixels per inch of paper: either a set percentage of the
 * screen resolution, or the page fitted into the view and held between the smallest and largest
 * step. Zooming reads the scale shown now, fitted or not, moves to a neighbouring step and so
 * leaves fit mode.
 */
#include "session/PreviewZoom.h"

#include <algorithm>
#include <cmath>

namespace mivo {

double PreviewZoom::screenDpi(double physical, double logical)
{
    // A value that is not finite or lies outside 40–1000 dpi is passed over; with a physical 0 and
    // a logical 120 the answer is 120, and with both bad it is 96.
    if (std::isfinite(physical) && physical >= 40 && physical <= 1000)
        return physical;
    return std::isfinite(logical) && logical >= 40 && logical <= 1000 ? logical : 96.0;
}

void PreviewZoom::setPercent(int percent)
{
    m_fit = false;
    // Out-of-range values are clamped (10 becomes 25); a value between steps is kept as given.
    m_percent = std::clamp(percent, kSteps[0], kSteps[std::size(kSteps) - 1]);
}

double PreviewZoom::pixelsPerInch(QSizeF pageInches, QSize viewport) const
{
    // A page or view with no area keeps the set scale, which also avoids dividing by zero.
    if (!m_fit || pageInches.isEmpty() || viewport.isEmpty())
        return m_screenDpi * m_percent / 100.0;
    // The tighter side decides: an 8×10 inch page in an 800×1200 view gives min(100, 120) = 100
    // pixels per inch.
    const double fit = std::min(viewport.width() / pageInches.width(), viewport.height() / pageInches.height());
    // A fitted page never shrinks below the smallest step nor grows past the largest.
    return std::clamp(fit, m_screenDpi * kSteps[0] / 100.0, m_screenDpi * kSteps[std::size(kSteps) - 1] / 100.0);
}

int PreviewZoom::percent(QSizeF pageInches, QSize viewport) const
{
    return int(std::lround(pixelsPerInch(pageInches, viewport) * 100.0 / m_screenDpi));
}

void PreviewZoom::zoomIn(QSizeF pageInches, QSize viewport)
{
    const double now = pixelsPerInch(pageInches, viewport) * 100.0 / m_screenDpi;
    for (int step : kSteps) {
        // The half-percent margin keeps a fitted 99.7 % from stepping only to 100; it goes to 150.
        if (step > now + 0.5) {
            setPercent(step);
            return;
        }
    }
    setPercent(kSteps[std::size(kSteps) - 1]);
}

void PreviewZoom::zoomOut(QSizeF pageInches, QSize viewport)
{
    const double now = pixelsPerInch(pageInches, viewport) * 100.0 / m_screenDpi;
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
        // At 100.3 % this goes to 75, not 100.
        if (*it < now - 0.5) {
            setPercent(*it);
            return;
        }
    }
    setPercent(kSteps[0]);
}

} // namespace mivo
