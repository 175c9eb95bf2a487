/*
 * Keeps the print position dialog's logic apart from its window. Offsets are read from the
 * shipment and normalised through the same NumTextModel settings the dialog's fields use. A store
 * writes the feed's section of the registration file and only then updates the shipment's offsets.
 */
#include "print/PositionAdjustment.h"

#include "print/PrinterRegistration.h"
#include "shipment/Shipment.h"
#include "controls/NumTextModel.h"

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
    // A fresh model set up like the fields, so the text returned is what a field would show after
    // assignment.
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

QString PositionAdjustment::unitNote(int xDpi, int yDpi, const QString &top, const QString &left)
{
    // Without a known resolution no millimetres are given, which also avoids dividing by zero.
    if (xDpi <= 0 || yDpi <= 0)
        return QStringLiteral("単位: プリンタのドット");
    const auto millimetres = [](const QString &dots, int dpi) {
        // The typed text is normalised as the field would do it first: "240" at 203 dpi gives 240
        // × 25.4 / 203 ≈ 30.03 mm. Top uses yDpi and left uses xDpi.
        return QString::number(offsetText(dots).toLongLong() * 25.4 / dpi, 'f', 2);
    };
    const QString resolution = xDpi == yDpi ? QStringLiteral("%1 dpi").arg(xDpi)
                                            : QStringLiteral("%1 × %2 dpi").arg(xDpi).arg(yDpi);
    return QStringLiteral("単位: プリンタのドット (%1)\n上 %2 mm / 左 %3 mm")
        .arg(resolution, millimetres(top, yDpi), millimetres(left, xDpi));
}

QString PositionAdjustment::filePath() const
{
    return PrinterRegistration::filePath(m_shipment);
}

QString PositionAdjustment::section() const
{
    return m_shipment.paperFeedText();
}

void PositionAdjustment::store(const QString &section, const QString &top, const QString &left)
{
    // The write comes first, so if it raises, the two assignments below never run.
    PrinterRegistration::writeEntry(filePath(), section,
                                    {m_shipment.ComboBox1.text, m_shipment.Label_PrinterIndex, top, left},
                                    m_writeDevice);
    m_shipment.Label_Prn_Top = top;
    m_shipment.Label_Prn_Left = left;
}

} // namespace mivo
