#pragma once

#include "transfer/LineSelection.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>

#include <vector>

namespace mivo {

// The metrics of the transfer's reflow box: "ＭＳ Ｐゴシック" at a character height of 11 pixels,
// in a box 562 pixels wide. Needs the Gui application, with the font substitutes installed
// before the object is made. Make one and keep it: the advance of each character is measured
// once and kept.
class MemoReflowMetrics {
public:
    MemoReflowMetrics();
    MemoReflowMetrics(const MemoReflowMetrics &) = delete;
    MemoReflowMetrics &operator=(const MemoReflowMetrics &) = delete;

    // The width in pixels of one character given as its UTF-16 units.
    int advance(QStringView character) const;
    // What the text area leaves a display line: the box less its sunken border and inner margins.
    int lineWidth() const { return m_lineWidth; }
    // The metrics for the reflow; they refer to this object, which must outlive them.
    ReflowMetrics reflowMetrics() const;

    static constexpr int kBoxWidth = 562;
    static constexpr int kBorderWidth = 2;  // a sunken single border, each side
    static constexpr int kInnerMargin = 1;  // the edit box's own margin, each side

private:
    QFont m_font;
    QFontMetrics m_metrics;
    int m_lineWidth;
    // Advances of the Basic Multilingual Plane by code unit, -1 until measured.
    mutable std::vector<qint16> m_bmpAdvances;
    mutable QHash<QString, int> m_otherAdvances;
};

} // namespace mivo
