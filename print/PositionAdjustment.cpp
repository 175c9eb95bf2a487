#include "print/PositionAdjustment.h"

#include "print/PrinterRegistration.h"
#include "shipment/Shipment.h"
#include "controls/NumTextModel.h"
#include "platform/FileName.h"
#include "platform/MessageBox.h"

#include <QDir>

namespace mivo {

PositionAdjustment::PositionAdjustment(TShipment &shipment, FileIo::WriteDevice writeDevice)
    : m_shipment(shipment), m_writeDevice(std::move(writeDevice))
{
}

void PositionAdjustment::setUpOffsetModel(NumTextModel &model)
{
    model.setErrorBeep(false);
    model.setDecimalLength(0);
    model.setMinus(true);
    model.setIntegerLength(9);
    model.setComma(true);
}

QString PositionAdjustment::offsetText(const QString &text)
{
    NumTextModel model;
    setUpOffsetModel(model);
    model.setText(text);
    return model.text();
}

PositionAdjustment::Offsets PositionAdjustment::FormShow() const
{
    return {offsetText(m_shipment.Label_Prn_Top), offsetText(m_shipment.Label_Prn_Left)};
}

QString PositionAdjustment::questionText()
{
    return QStringLiteral("印字位置調整の余白を登録しますか?");
}

QString PositionAdjustment::filePath() const
{
    // The file the feed's registration is loaded from, so that what is stored here is what the
    // next load finds. A record that never captured its start directory must not send the file
    // to the root folder.
    const QString dir = m_shipment.Label_CurrentDir.isEmpty() ? currentDirectoryName() : m_shipment.Label_CurrentDir;
    return PrinterRegistration::path(dir);
}

PositionAdjustment::Result PositionAdjustment::BitBtn_MRGNClick(const QString &top, const QString &left)
{
    // The feed current when the button was pressed, whatever happens while the question is open.
    const QString section = m_shipment.paperFeedText();
    if (MessageBox::question(questionText()) != MessageBox::Answer::Yes)
        return Result::StayOpen;

    PrinterRegistration::writeEntry(filePath(), section,
                                    {m_shipment.ComboBox1.text, m_shipment.Label_PrinterIndex, top, left},
                                    m_writeDevice);
    m_shipment.Label_Prn_Top = top;
    m_shipment.Label_Prn_Left = left;
    return Result::Close;
}

} // namespace mivo
