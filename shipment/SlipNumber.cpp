/*
 * Reads a typed or scanned slip number into its twelve digits and a verdict, computes the mod-7
 * check digit, formats numbers 4-4-4, counts them up and words the refusal. read trims the text
 * with core, collects the digits while skipping separators, and only then checks the length and
 * calls checkDigit on the first eleven. next reuses checkDigit for the counted-up body, and the
 * check-digit messages reuse formatted.
 */
#include "shipment/SlipNumber.h"

namespace mivo {

namespace {

constexpr qsizetype kDigits = 12;

// Digits, half- or full-width, as their value; -1 for anything else.
int digitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'０' && c <= u'９')
        return c.unicode() - u'０';
    return -1;
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'-' || c == u'－' || c == u'‐' || c == u'ー'
        || c == u'ｰ' || c == u'\r' || c == u'\n';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The text between its separators and, when there, one scanner letter at each end.
QStringView core(QStringView typed)
{
    // Separators are stripped first, so a scanner letter in front of a trailing newline is still
    // reached; only one letter per end is dropped, so a text starting "ab1" keeps its b and is
    // refused.
    while (!typed.isEmpty() && isSeparator(typed.front()))
        typed = typed.sliced(1);
    while (!typed.isEmpty() && isSeparator(typed.back()))
        typed.chop(1);
    if (!typed.isEmpty() && isAsciiLetter(typed.front()))
        typed = typed.sliced(1);
    if (!typed.isEmpty() && isAsciiLetter(typed.back()))
        typed.chop(1);
    return typed;
}

} // namespace

SlipNumber::Read SlipNumber::read(QStringView typed)
{
    Read r;
    bool other = false;
    // Full-width digits are stored half-width, so digits holds plain ASCII digits only; separators
    // inside are skipped, and any other character marks the text as no number.
    for (const QChar c : core(typed)) {
        const int value = digitValue(c);
        if (value >= 0)
            r.digits += QChar(u'0' + value);
        else if (!isSeparator(c))
            other = true;
    }
    // Both cases keep the default fault NotTwelveDigits, while digits still holds whatever digits
    // were found.
    if (other || r.digits.size() != kDigits)
        return r;
    const int expected = checkDigit(QStringView(r.digits).first(kDigits - 1));
    // Example: 123456789013 passes because its first eleven digits leave remainder 3; 123456789010
    // fails with expectedCheck 3.
    if (expected != r.digits.back().unicode() - u'0') {
        r.fault = Fault::CheckDigit;
        r.expectedCheck = expected;
        return r;
    }
    r.fault = Fault::None;
    return r;
}

int SlipNumber::checkDigit(QStringView body)
{
    // Eleven digits fit easily in 64 bits; the remainder is taken as the digits come, which
    // needs no big number at all.
    int rest = 0;
    // Example for 12345678901: the running remainders are 1, 5, 4, 2, 4, 4, 5, 2, 1, 3, 3, so the
    // check digit is 3. The body must be digits only, since each character is taken as its code
    // minus '0'.
    for (const QChar c : body)
        rest = (rest * 10 + (c.unicode() - u'0')) % 7;
    return rest;
}

QString SlipNumber::formatted(QStringView number)
{
    if (number.size() != kDigits)
        return number.toString();
    return number.first(4).toString() + u'-' + number.sliced(4, 4).toString() + u'-' + number.sliced(8).toString();
}

std::optional<QString> SlipNumber::next(QStringView number)
{
    // Needs at least eleven digit characters; a twelfth, if present, is dropped and computed
    // again.
    QString body = number.first(kDigits - 1).toString();
    // Counted up as text, from the last digit: a carry runs left.
    qsizetype i = body.size() - 1;
    for (; i >= 0 && body[i] == u'9'; --i)
        body[i] = u'0';
    if (i < 0)
        return std::nullopt;
    // Example: 12345678901 becomes 12345678902 and gains check digit 4, giving 123456789024;
    // 12345678999 becomes 12345679000.
    body[i] = QChar(body[i].unicode() + 1);
    return body + QChar(u'0' + checkDigit(body));
}

QString SlipNumber::Read::message(const QString &typed) const
{
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::NotTwelveDigits:
        return QStringLiteral("\"%1\" is no slip number: 12 digits are needed (4-4-4)").arg(typed);
    case Fault::CheckDigit:
        break;
    }
    // Only CheckDigit reaches here, and digits then holds twelve digits, so it is shown 4-4-4.
    return QStringLiteral("%1 fails its check: the last digit should be %2 (a digit off by 7 cannot be seen)")
        .arg(formatted(digits))
        .arg(expectedCheck);
}

QString SlipNumber::Read::japaneseMessage(const QString &typed) const
{
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::NotTwelveDigits:
        return QStringLiteral("「%1」は伝票番号として読めません。12桁の数字 (4桁-4桁-4桁) を入れてください").arg(typed);
    case Fault::CheckDigit:
        break;
    }
    return QStringLiteral("伝票番号 %1 は正しくありません。最後の数字は %2 のはずです。伝票の番号をもう一度確かめてください")
        .arg(formatted(digits))
        .arg(expectedCheck);
}

} // namespace mivo
