#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// How a shop's export writes the values a slip needs, and how they become the slip's: digits
// that spreadsheets or foreign forms changed, an address too long for one line, a time slot or
// a delivery date as free text.
class OrderValues {
public:
    // Address line ① holds 40 characters before the window warns (the record's own rule).
    static constexpr qsizetype kAddressLine = 40;

    // A postal code as a spreadsheet may have left it: full-width digits, a leading apostrophe
    // (the mark that keeps a cell text), the leading zero lost from 0xx-xxxx ("600001",
    // "60-0001"). Seven digits are written as the window writes a code, "060-0001". Anything
    // else is left for the record's own conversion.
    static QString postalCode(const QString &value);
    // A phone: the same marks and full-width digits, the country code +81 written as the
    // domestic 0, and a number of nine or ten digits that lost its leading 0.
    static QString phone(const QString &value);

    struct Lines {
        QString first;
        QString second;
    };
    // An address over the two lines: whole on the first when it fits, else cut at the last
    // blank within the first line's length (the blank dropped). Without a blank there, cut at
    // the line's length but never inside a run of half-width letters, digits and hyphens (a
    // house number "1-2-3" or a building's name) nor between a surrogate pair.
    static Lines splitAddress(const QString &address);

    // The form a time-slot value is looked up in: half-width, without blanks, and every tilde or
    // dash between two times read as one, so "12:00～14:00", "12:00〜14:00" and "12:00-14:00"
    // are one key.
    static QString slotKey(const QString &value);

    // A desired delivery date in one of formats (Qt's date formats), after the text is made
    // half-width and a weekday in brackets ("2026-12-20(日)") or a time of day after the date
    // is set aside. An empty value has no date; nullopt: none of the formats fits.
    static std::optional<QDate> deliveryDate(const QString &value, const QStringList &formats);
};

} // namespace mivo
