#pragma once

#include "print/FitCheck.h"

#include <QFont>
#include <QHash>

namespace mivo {

// The slip's text measured by Qt's font engine, in the faces the print gets for the names the
// layout asks for: needs the Gui application, with the font substitutes installed before the
// first question.
class SlipTextWidths : public TextWidths {
public:
    double width(const QString &text, const QString &face, int points) const override;
    bool draws(char32_t c, const QString &face) const override;

private:
    QFont font(const QString &face, bool merging) const;
    mutable QHash<QString, QFont> m_fonts;
};

} // namespace mivo
