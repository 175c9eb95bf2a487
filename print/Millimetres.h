#pragma once

#include <QString>

#include <variant>

namespace mivo {

// A length the user reads off a printed sheet with a ruler, held in hundredths of a
// millimetre so that what was typed converts to printer dots without a binary fraction.
class Millimetres {
public:
    // "1.5", "-0.5", "+2", ".5", full-width digits too; at most two decimals; empty text is 0.
    // Anything else gives the message for the user: a comma as the decimal mark is refused by
    // name rather than guessed, since "1,5" may as well mean fifteen.
    static std::variant<int, QString> parseHundredths(const QString &text);

    // Hundredths of a millimetre to dots at dpi, rounded to the nearest dot, halves away from
    // zero so that a length and its negative move the print by the same amount.
    static qint64 toDots(qint64 hundredths, int dpi);
    // Dots at dpi in millimetres, for showing.
    static double fromDots(qint64 dots, int dpi);

    // "1.5" for 150, "-0.25" for -25: the shortest text of a length with its sign.
    static QString text(qint64 hundredths);
};

} // namespace mivo
