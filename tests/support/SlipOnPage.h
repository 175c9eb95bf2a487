#pragma once

// Whether a PDF page holds a shipment's slip exactly as the single print lays it out: each
// placement's text starts at its device position, read back in points.

#include "tests/support/PdfWords.h"

#include "print/Nk_d97Y_DotUnit.h"
#include "shipment/Shipment.h"

#include <algorithm>
#include <cmath>

namespace mivo::testing {

struct SlipOnPage {
    int found = 0;    // placements with text found at their place
    QString missing;  // the first one that is not, or empty
};

inline SlipOnPage checkSlipOnPage(const QList<PdfWord> &page, const TShipment &shipment, int dpi)
{
    SlipOnPage result;
    const std::vector<TSlipPlacement> list = TNk_d97_Dot::placements(shipment);
    const std::vector<DevicePoint> dots = TNk_d97_Dot::devicePositions(shipment, list);
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].Text.isEmpty())
            continue;
        const double x = dots[k].X * 72.0 / dpi;
        const double y = dots[k].Y * 72.0 / dpi;
        const bool there = std::any_of(page.begin(), page.end(), [&](const PdfWord &w) {
            return std::abs(w.xMin - x) <= 0.5 && std::abs(w.yMin - y) <= 2.0 && list[k].Text.startsWith(w.text);
        });
        if (!there) {
            result.missing = QStringLiteral("entry %1 \"%2\" not at %3, %4 pt")
                                 .arg(list[k].No)
                                 .arg(list[k].Text)
                                 .arg(x, 0, 'f', 2)
                                 .arg(y, 0, 'f', 2);
            return result;
        }
        ++result.found;
    }
    return result;
}

} // namespace mivo::testing
