#include "session/CalibrationSession.h"

#include "session/MainSession.h"

#include "print/CalibrationSheet.h"
#include "print/Millimetres.h"
#include "print/Nk_d97Y_DotUnit.h"
#include "print/PrintCommand.h"
#include "shipment/Shipment.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/printers/NkPrinter.h"

#include <cmath>
#include <variant>

namespace mivo {

namespace {

int offsetValue(const QString &text)
{
    return text.isEmpty() ? 0 : strToInt(text);
}

// The corrections, in dots, that keep the slip's fields on the form along one axis.
struct Range {
    qint64 lo;
    qint64 hi;
};

// A range of dots as the millimetres a user may type, rounded inwards to a tenth, so that each
// length the message names is one the check accepts.
QString rangeText(const Range &r, int dpi)
{
    const double lo = std::ceil(Millimetres::fromDots(r.lo, dpi) * 10.0 - 1e-9) / 10.0;
    const double hi = std::floor(Millimetres::fromDots(r.hi, dpi) * 10.0 + 1e-9) / 10.0;
    return QStringLiteral("%1 mm から %2 mm まで").arg(lo, 0, 'f', 1).arg(hi, 0, 'f', 1);
}

} // namespace

CalibrationSession::CalibrationSession(TShipment &shipment, const TNkPrinter &printer,
                                       FileIo::WriteDevice writeDevice)
    : m_shipment(shipment), m_printer(printer), m_writeDevice(std::move(writeDevice))
{
}

CalibrationSession::Proposal CalibrationSession::propose(const QString &tooLow, const QString &tooRight) const
{
    Proposal p;
    // Offsets are device dots, and the page is drawn at the printer's own resolution: a
    // millimetre is that many dots whatever the scaling.
    p.xDpi = m_printer.xDpi();
    p.yDpi = m_printer.yDpi();
    const int top = offsetValue(m_shipment.Label_Prn_Top);
    const int left = offsetValue(m_shipment.Label_Prn_Left);
    p.top = top;
    p.left = left;

    const auto low = Millimetres::parseHundredths(tooLow);
    if (const QString *e = std::get_if<QString>(&low)) {
        p.error = QStringLiteral("下へのずれ: ") + *e;
        return p;
    }
    const auto right = Millimetres::parseHundredths(tooRight);
    if (const QString *e = std::get_if<QString>(&right)) {
        p.error = QStringLiteral("右へのずれ: ") + *e;
        return p;
    }
    const qint64 down = Millimetres::toDots(std::get<int>(low), p.yDpi);
    const qint64 across = Millimetres::toDots(std::get<int>(right), p.xDpi);

    // Where the outermost fields land without offsets, with the resolution the slip is laid
    // out with; the form is measured in the device's own dots.
    const SlipMapping bare(PrintCommand::effectiveResolution(p.xDpi, m_printer.xScale()),
                           PrintCommand::effectiveResolution(p.yDpi, m_printer.yScale()), 0, 0);
    const CalibrationSheet::Extent e = CalibrationSheet::slipExtent();
    const qint64 formWidth = Millimetres::toDots(qint64(CalibrationSheet::kFormWidth) * 2540 / 160, p.xDpi);
    const qint64 formHeight = Millimetres::toDots(qint64(CalibrationSheet::kFormHeight) * 2540 / 160, p.yDpi);
    // A new offset o keeps the fields on the form when -first <= o <= form - last; the
    // correction c gives o = current - c.
    const Range vertical{top - (formHeight - bare.toDotY(e.maxY)), top + bare.toDotY(e.minY)};
    const Range horizontal{left - (formWidth - bare.toDotX(e.maxX)), left + bare.toDotX(e.minX)};
    if (down < vertical.lo || down > vertical.hi) {
        p.error = QStringLiteral("下へのずれは %1 にしてください。それを超えると伝票の文字が用紙からはみ出します")
                      .arg(rangeText(vertical, p.yDpi));
        return p;
    }
    if (across < horizontal.lo || across > horizontal.hi) {
        p.error = QStringLiteral("右へのずれは %1 にしてください。それを超えると伝票の文字が用紙からはみ出します")
                      .arg(rangeText(horizontal, p.xDpi));
        return p;
    }
    p.top = int(top - down);
    p.left = int(left - across);
    return p;
}

PositionAdjustment::Result CalibrationSession::store(const QString &tooLow, const QString &tooRight)
{
    const Proposal p = propose(tooLow, tooRight);
    if (!p.error.isEmpty())
        throw EConvertError(p.error);
    PositionAdjustment adjustment(m_shipment, m_writeDevice);
    return MainSession::BitBtn_MRGNClick(adjustment, QString::number(p.top), QString::number(p.left));
}

} // namespace mivo
