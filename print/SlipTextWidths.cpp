#include "print/SlipTextWidths.h"

#include <QFontMetricsF>

namespace mivo {

namespace {

// Measured at a large size without hinting and scaled down: the outlines' own advances, which
// is what a printer's resolution comes close to, free of the screen's pixel rounding.
constexpr int kMeasurePixels = 1000;

} // namespace

QFont SlipTextWidths::font(const QString &face, bool merging) const
{
    const QString key = merging ? face : QStringLiteral("!") + face;
    const auto found = m_fonts.constFind(key);
    if (found != m_fonts.constEnd())
        return found.value();
    QFont f(face);
    f.setPixelSize(kMeasurePixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setWeight(QFont::Normal);
    if (!merging)
        f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
    m_fonts.insert(key, f);
    return f;
}

double SlipTextWidths::width(const QString &text, const QString &face, int points) const
{
    // The print borrows characters its face lacks from other faces, and so does this.
    const QFontMetricsF metrics(font(face, true));
    return metrics.horizontalAdvance(text) * points / kMeasurePixels;
}

bool SlipTextWidths::draws(char32_t c, const QString &face) const
{
    // The canvas asks the same of the face without fallbacks before it draws.
    return QFontMetricsF(font(face, false)).inFontUcs4(c);
}

} // namespace mivo
