#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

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

    // The same, telling what a spreadsheet or a foreign form did to the value: a lost zero or
    // the country code is put right (Repaired, with what was done), a date or an exponent
    // made of the digits cannot be (Flagged: the digits are gone).
    enum class Damage { None, Repaired, Flagged };
    struct Checked {
        QString value;
        Damage damage = Damage::None;
        QString english;   // what was repaired, or why nothing can be
        QString japanese;
    };
    static Checked checkedPostalCode(const QString &value);
    static Checked checkedPhone(const QString &value);

    // The 47 prefectures in the order of their codes (JIS X 0401, ISO 3166-2 JP-01 to JP-47).
    static std::span<const QStringView> prefectures();
    // "JP-13" as 東京都; empty for anything else.
    static QString prefectureOfCode(QStringView code);
    // Where the city ends in an address written from its prefecture on ("東京都千代田区" of
    // "東京都千代田区千代田1-1"): the length of the two, 0 when the address starts with no
    // prefecture or no city can be told. Read from the names alone: the first 市 or 区 after
    // the prefecture (a 区 of a designated city too), else a 町 or 村, after a 郡 when there is
    // one. A postal table knows better; this is the answer without one.
    static qsizetype cityEnd(const QString &address);

    struct Lines {
        QString first;
        QString second;
    };
    // An address over the two lines: whole on the first when it fits, else cut at the last
    // blank within the first line's length (the blank dropped). Without a blank there, cut at
    // the line's length but never inside a house or room number (letters, digits and dashes,
    // half- or full-width: a break inside "8-9-1235" has sent parcels astray), nor between a
    // number and its unit ("3丁目", "201号室"), nor inside a surrogate pair.
    static Lines splitAddress(const QString &address);

    // The form a time-slot value is looked up in: half-width, without blanks, and every tilde or
    // dash between two times read as one, so "12:00～14:00", "12:00〜14:00" and "12:00-14:00"
    // are one key.
    static QString slotKey(const QString &value);

    // Yu-Pack's delivery slots (post.japanpost.jp/deli_days/attention), with the one no longer
    // offered and the day it went, since old orders and shop settings still name it.
    struct YuPackSlot {
        int from;  // hours; 午前中 runs to noon
        int to;
        QStringView name;  // as Japan Post writes it
        QDate droppedOn;   // invalid while offered
    };
    static std::span<const YuPackSlot> yuPackSlots();
    // The slot a text names, in the spellings shops write ("12時頃~14時頃", "12-14", "12時-14時",
    // "12:00～14:00", full- or half-width); nullptr for any other text.
    static const YuPackSlot *yuPackSlot(const QString &value);
    // 指定なし and its kin: a slot or a date left to the carrier.
    static bool notSpecified(const QString &value);

    // A desired delivery date in one of formats (Qt's date formats), after the text is made
    // half-width and a weekday in brackets ("2026-12-20(日)") or a time of day after the date
    // is set aside. An empty value or 指定なし (notSpecified) has no date; nullopt: none of the
    // formats fits.
    static std::optional<QDate> deliveryDate(const QString &value, const QStringList &formats);
};

} // namespace mivo
