/*
 * Measures characters in the memo font for the reflow and caches every advance. Each BMP code unit
 * has its own table slot, and other characters, such as surrogate pairs, go into a hash.
 */
#include "transfer/MemoReflowMetrics.h"

#include <limits>

namespace mivo {

namespace {

QFont memoFont()
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(11);
    return font;
}

} // namespace

MemoReflowMetrics::MemoReflowMetrics()
    : m_font(memoFont()), m_metrics(m_font), m_lineWidth(kBoxWidth - 2 * (kBorderWidth + kInnerMargin)),
      m_bmpAdvances(0x10000, qint16(-1))
{
}

int MemoReflowMetrics::advance(QStringView character) const
{
    if (character.size() == 1) {
        qint16 &cached = m_bmpAdvances[character.at(0).unicode()];
        if (cached < 0) {
            const int width = m_metrics.horizontalAdvance(character.at(0));
            // Clamped to 0..32767, so a measured width never reads back as the -1 of an unmeasured
            // slot.
            cached = qint16(qBound(0, width, int(std::numeric_limits<qint16>::max())));
        }
        return cached;
    }
    const QString key = character.toString();
    const auto it = m_otherAdvances.constFind(key);
    if (it != m_otherAdvances.constEnd())
        return it.value();
    const int width = qMax(0, m_metrics.horizontalAdvance(key));
    m_otherAdvances.insert(key, width);
    return width;
}

ReflowMetrics MemoReflowMetrics::reflowMetrics() const
{
    // The lambda holds this pointer, not a copy of the object; copying is deleted.
    return {[this](QStringView character) { return advance(character); }, m_lineWidth};
}

} // namespace mivo
