#include "print/CalibrationSheet.h"

#include "print/Millimetres.h"
#include "print/Nk_d97Y_DotUnit.h"
#include "print/PrintCommand.h"
#include "shipment/Shipment.h"
#include "platform/Convert.h"
#include "platform/printers/NkPrinter.h"

#include <algorithm>

namespace mivo {

CalibrationSheet::Extent CalibrationSheet::slipExtent()
{
    // Every field filled and every condition true, so each row of the slip table counts.
    TShipment all;
    const QString text = QStringLiteral("123-4567");
    all.Edit_de_date1 = all.Edit_de_date2 = all.Edit_de_date3 = text;
    all.Edit_G1 = all.Edit_G2 = all.Edit_G3 = text;
    all.Edit_Add1 = all.Edit_Add2 = all.Edit_Custo1 = text;
    all.Edit_MyADD1 = all.Edit_MyADD2 = all.Edit_My = text;
    all.Edit_tel = text;
    all.Edit_Zip = text;
    all.Edit_MyTEL = text;
    all.Edit_MyZip = text;
    all.CheckBox_My = true;
    all.CheckBox_Date_1 = true;
    Extent e{kFormWidth, kFormHeight, 0, 0};
    for (bool TShipment::*slot : {&TShipment::CheckBox_t1, &TShipment::CheckBox_t2, &TShipment::CheckBox_t3,
                                  &TShipment::CheckBox_t4}) {
        TShipment one = all;
        one.*slot = true;
        for (const TSlipPlacement &p : TNk_d97_Dot::placements(one)) {
            e.minX = std::min(e.minX, p.X);
            e.minY = std::min(e.minY, p.Y);
            e.maxX = std::max(e.maxX, p.X);
            e.maxY = std::max(e.maxY, p.Y);
        }
    }
    return e;
}

std::vector<CalibrationSheet::Mark> CalibrationSheet::marks()
{
    // Corners spread over the form: both halves, top and bottom, so that a shift, a stretch or
    // a skew shows as a difference between crosses.
    return {
        {QStringLiteral("品名"), 210, 160},
        {QStringLiteral("お届け先〒"), 495, 328},
        {QStringLiteral("おなまえ"), 210, 525},
        {QStringLiteral("ご依頼主"), 710, 430},
    };
}

int CalibrationSheet::labelGap(int dpi) { return int(Millimetres::toDots(100, dpi)); }
int CalibrationSheet::crossArm(int dpi) { return int(Millimetres::toDots(300, dpi)); }

void CalibrationSheet::draw(const TShipment &shipment, TNkPrinter &printer)
{
    // The slip's own check and mapping: the crosses land where the slip's text would.
    std::vector<TSlipPlacement> corners;
    for (const Mark &m : marks())
        corners.push_back(TSlipPlacement{0, m.label, m.X, m.Y, TNk_d97_Dot::minchoFace(), 8});
    const std::vector<DevicePoint> at = TNk_d97_Dot::devicePositions(shipment, corners);

    // Dots of the device itself: the page is drawn at the printer's own resolution.
    const int xDpi = printer.xDpi();
    const int yDpi = printer.yDpi();
    PrinterCanvas &canvas = printer.canvas();
    canvas.setFontColor(0x000000);
    canvas.setBrushColor(0xFFFFFF);

    const int gapX = labelGap(xDpi);
    const int gapY = labelGap(yDpi);
    const int armX = crossArm(xDpi);
    const int armY = crossArm(yDpi);
    canvas.setFontName(TNk_d97_Dot::minchoFace());
    canvas.setFontSize(8);
    for (size_t k = 0; k < corners.size(); ++k) {
        const int x = at[k].X;
        const int y = at[k].Y;
        canvas.drawLine(x - armX, y, x + armX, y);
        canvas.drawLine(x, y - armY, x, y + armY);
        canvas.textOut(x + gapX, y + gapY, corners[k].Text);
    }

    // Rulers from the corner of the printable area, the origin every offset counts from.
    const int widthMm = int(kFormWidth * 25.4 / 160);
    const int heightMm = int(kFormHeight * 25.4 / 160);
    auto tick = [](int mm) { return mm % 10 == 0 ? 400 : mm % 5 == 0 ? 250 : 120; };
    canvas.setFontName(TNk_d97_Dot::figureFace());
    canvas.setFontSize(6);
    canvas.drawLine(0, 0, int(Millimetres::toDots(widthMm * 100, xDpi)), 0);
    for (int mm = 0; mm <= widthMm; ++mm) {
        const int x = int(Millimetres::toDots(mm * 100, xDpi));
        canvas.drawLine(x, 0, x, int(Millimetres::toDots(tick(mm), yDpi)));
        if (mm % 10 == 0 && mm > 0)
            canvas.textOut(x + int(Millimetres::toDots(40, xDpi)), int(Millimetres::toDots(250, yDpi)),
                           QString::number(mm));
    }
    canvas.drawLine(0, 0, 0, int(Millimetres::toDots(heightMm * 100, yDpi)));
    for (int mm = 0; mm <= heightMm; ++mm) {
        const int y = int(Millimetres::toDots(mm * 100, yDpi));
        canvas.drawLine(0, y, int(Millimetres::toDots(tick(mm), xDpi)), y);
        if (mm % 10 == 0 && mm > 0)
            canvas.textOut(int(Millimetres::toDots(250, xDpi)), y + int(Millimetres::toDots(40, yDpi)),
                           QString::number(mm));
    }

    // What the sheet was printed with, so a sheet on the desk still says which feed it tested.
    const auto offset = [](const QString &text) { return text.isEmpty() ? 0 : strToInt(text); };
    canvas.setFontName(TNk_d97_Dot::minchoFace());
    canvas.setFontSize(8);
    canvas.textOut(int(Millimetres::toDots(3000, xDpi)), int(Millimetres::toDots(9000, yDpi)),
                   QStringLiteral("位置合わせ用紙 %1 %2×%3dpi 上%4 左%5")
                       .arg(shipment.paperFeedText())
                       .arg(xDpi)
                       .arg(yDpi)
                       .arg(offset(shipment.Label_Prn_Top))
                       .arg(offset(shipment.Label_Prn_Left)));
}

PrintedJob CalibrationSheet::print(const TShipment &shipment, TNkPrinter &printer)
{
    const TNkPrinter::ListHold oneList(printer);
    TShipment sheet = shipment;
    const QSize dpi = PrintCommand::effectiveResolution(printer);
    sheet.Label_dpix = QString::number(dpi.width());
    sheet.Label_dpiy = QString::number(dpi.height());
    printer.beginDoc(jobTitle());
    try {
        draw(sheet, printer);
    } catch (...) {
        printer.abortDoc();
        throw;
    }
    printer.endDoc();
    return PrintedJob::of(printer, {});
}

} // namespace mivo
