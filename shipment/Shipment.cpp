/*
 * Keeps the shipment record's rules: the half-width conversion on assignment, at most one wanted
 * time slot, the paper-feed lookup, the clearing of recipient, order and sender fields, and the
 * address-length warning. The clearing methods build on one another, clearOrderValues starting
 * with Edit_Cls, and Edit_Warning applies the static check to this record's own Edit_Add1.
 */
#include "shipment/Shipment.h"

#include "platform/Clock.h"
#include "shipment/ZenToHan.h"

namespace mivo {

HalfWidthText &HalfWidthText::operator=(const QString &text)
{
    // Every assignment goes through ZenToHan, clearing with an empty QString included, so the
    // stored text is already half-width and at most 256 characters.
    m_text = ZenToHan(text);
    return *this;
}

// The shipping date starts as the current day; every other field takes its in-class default.
TShipment::TShipment() : DateTimePicker_1(Clock::today()) {}

const std::array<bool TShipment::*, 5> &TShipment::timeSlots()
{
    // Built once, on the first call; the order matches timeSlotCaptions, so index i pairs box i+1
    // with caption i.
    static const std::array<bool TShipment::*, 5> boxes = {&TShipment::CheckBox_t1, &TShipment::CheckBox_t2,
                                                           &TShipment::CheckBox_t3, &TShipment::CheckBox_t4,
                                                           &TShipment::CheckBox_t5};
    return boxes;
}

QStringList TShipment::timeSlotCaptions()
{
    return {QStringLiteral("9→13時"), QStringLiteral("13→15時"), QStringLiteral("15→17時"),
            QStringLiteral("17→19時"), QStringLiteral("希望なし")};
}

void TShipment::setTimeSlot(int box, bool checked)
{
    // A box outside 1 to 5 is ignored rather than indexed.
    if (box < 1 || box > int(timeSlots().size()))
        return;
    this->*timeSlots()[size_t(box - 1)] = checked;
    if (!checked)
        return;
    // Example: setTimeSlot(3, true) leaves only CheckBox_t3 set, while setTimeSlot(3, false)
    // clears t3 alone.
    for (int i = 0; i < int(timeSlots().size()); ++i)
        this->*timeSlots()[size_t(i)] = i + 1 == box;
}

QStringList TShipment::paperFeedNames()
{
    return {QStringLiteral("手差し"), QStringLiteral("連続(４インチ)")};
}

QStringList TShipment::fontSizeNames()
{
    return {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
}

QString TShipment::paperFeedText() const
{
    const QStringList names = paperFeedNames();
    // -1, or any position past the list, gives an empty text, so no feed section is named.
    return ComboBox_SEL >= 0 && ComboBox_SEL < names.size() ? names.at(ComboBox_SEL) : QString();
}

void TShipment::Edit_Cls()
{
    // HalfWidthText has no clear(), so the empty string is assigned through its conversion.
    Edit_Zip = QString();
    Edit_Add1.clear();
    Edit_Add2.clear();
    Edit_Custo1.clear();
    Edit_tel = QString();
    Label_Warning.clear();
}

void TShipment::clearOrderValues()
{
    Edit_Cls();
    Edit_G1.clear();
    Edit_G2.clear();
    Edit_G3.clear();
    Edit_de_date1.clear();
    Edit_de_date2.clear();
    Edit_de_date3.clear();
    for (bool TShipment::*slot : timeSlots())
        this->*slot = false;
}

void TShipment::Edit_Cls_My()
{
    Edit_MyZip.clear();
    Edit_MyADD1.clear();
    Edit_MyADD2.clear();
    Edit_My.clear();
    Edit_MyTEL.clear();
}

QString TShipment::addressWarningText()
{
    return QStringLiteral("警告:おところ①の文字数が多すぎます。　おところ②へ分割してください");
}

QString TShipment::addressWarning(const QString &add1)
{
    // QString::size counts UTF-16 units: a line of 41 units warns, one of 40 does not.
    return add1.size() > 40 ? addressWarningText() : QString();
}

void TShipment::Edit_Warning()
{
    Label_Warning = addressWarning(Edit_Add1);
}

} // namespace mivo
