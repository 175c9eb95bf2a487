#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mivo {

// The お問い合わせ番号 pre-printed on a Yu-Pack form: 12 digits, written 4-4-4. The first eleven
// are the number, the twelfth its check digit: the eleven read as one number, mod 7 (so never
// 7, 8 or 9). The rule catches a single wrong digit and a swap of two neighbours, except a
// digit off by exactly 7 (0 for 7, 1 for 8, 2 for 9), which it cannot see.
class SlipNumber {
public:
    enum class Fault {
        None,
        NotTwelveDigits,  // after blanks, hyphens and a scanner's start and stop letters are dropped
        CheckDigit,
    };

    // What was typed or scanned, read: half- or full-width digits, with blanks and hyphens
    // anywhere, and the start and stop letter a barcode scanner types around them
    // ("a405548424886a"); a letter inside the digits is no number.
    struct Read {
        QString digits;  // the digits found; the number itself when fault is None
        Fault fault = Fault::NotTwelveDigits;
        int expectedCheck = -1;  // with Fault::CheckDigit: the last digit the first eleven call for
        bool valid() const { return fault == Fault::None; }
        // Why the number is refused, for the tool (English) and the window (Japanese); empty
        // when it is valid.
        QString message(const QString &typed) const;
        QString japaneseMessage(const QString &typed) const;
    };
    static Read read(QStringView typed);

    // The check digit of an eleven-digit body.
    static int checkDigit(QStringView body);
    // "4055-4842-4886" for twelve digits.
    static QString formatted(QStringView number);
    // The next form of a pad: the body counted up by one, its check digit computed again; none
    // after 99999999999.
    static std::optional<QString> next(QStringView number);
};

} // namespace mivo
