#include "journal/JournalEntry.h"

#include "shipment/ZenToHan.h"

namespace mivo {

namespace {

using namespace Qt::StringLiterals;

// ZenToHan cuts its result after 256 characters, so each field is made alike on its own.
QString alike(const QString &text)
{
    return ZenToHan(text).toCaseFolded();
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : ZenToHan(text)) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

} // namespace

QString JournalEntry::addressText() const
{
    if (shipment.Edit_Add2.isEmpty())
        return shipment.Edit_Add1;
    return shipment.Edit_Add1 + u' ' + shipment.Edit_Add2;
}

QString JournalEntry::searchKey(const TShipment &s)
{
    // A line feed between fields keeps a search from matching across two of them.
    return QStringList{alike(s.Edit_Custo1), alike(s.Edit_tel), alike(s.Edit_Zip), alike(s.Edit_Add1),
                       alike(s.Edit_Add2),   alike(s.Edit_G1),  alike(s.Edit_G2),  alike(s.Edit_G3)}
        .join(u'\n');
}

QString JournalEntry::digitsKey(const TShipment &s, const QString &slipNumber)
{
    // The keys of entries without a number stay as they always were.
    const QString key = digitsOf(s.Edit_tel) + u'\n' + digitsOf(s.Edit_Zip);
    return slipNumber.isEmpty() ? key : key + u'\n' + digitsOf(slipNumber);
}

QString JournalEntry::searchNeedle(const QString &text)
{
    return alike(text);
}

QString JournalEntry::digitsNeedle(const QString &text)
{
    static const QString separators = u"-‐‑–—−ｰ() "_s;
    bool anyDigit = false;
    for (const QChar c : ZenToHan(text)) {
        if (c >= u'0' && c <= u'9')
            anyDigit = true;
        else if (!separators.contains(c))
            return {};
    }
    return anyDigit ? digitsOf(text) : QString();
}

} // namespace mivo
