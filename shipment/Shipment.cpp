#include "shipment/Shipment.h"

#include "platform/Clock.h"
#include "shipment/ZenToHan.h"

namespace mivo {

HalfWidthText &HalfWidthText::operator=(const QString &text)
{
    m_text = ZenToHan(text);
    return *this;
}

TShipment::TShipment() : DateTimePicker_1(Clock::today()) {}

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
    return ComboBox_SEL >= 0 && ComboBox_SEL < names.size() ? names.at(ComboBox_SEL) : QString();
}

void TShipment::Edit_Cls()
{
    Edit_Zip = QString();
    Edit_Add1.clear();
    Edit_Add2.clear();
    Edit_Custo1.clear();
    Edit_tel = QString();
    Label_Warning.clear();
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

void TShipment::Edit_Warning()
{
    Label_Warning = Edit_Add1.size() > 40 ? addressWarningText() : QString();
}

} // namespace mivo
