#include "print/Nk_d97Y_DotUnit.h"

#include "shipment/Shipment.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/printers/NkPrinter.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace mivo {

namespace {

// n / d rounded to the nearest integer, halves to the even neighbour; d > 0.
qint64 divRoundHalfEven(qint64 n, qint64 d)
{
    qint64 q = n / d;
    qint64 r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    return q;
}

// n / d rounded to the nearest integer, halves away from zero; d > 0.
qint64 divRoundHalfAway(qint64 n, qint64 d)
{
    const qint64 q = n / d;
    const qint64 r = n % d;
    if (2 * (r < 0 ? -r : r) >= d)
        return q + (n < 0 ? -1 : 1);
    return q;
}

int offset(const QString &text)
{
    return text.isEmpty() ? 0 : strToInt(text);
}

// The form's two boxes of a postal code. NNN-NNNN is cut around its hyphen; seven digits typed
// without one (half- or full-width) are 3 + 4 digits, since the cut around a hyphen would drop
// the fourth digit of a code that is then spent on the form. Anything else is cut by position.
std::pair<QString, QString> postalGroups(const QString &code)
{
    if (code.size() == 7 && std::all_of(code.begin(), code.end(), isDecimalDigit))
        return {code.left(3), code.mid(3)};
    return {code.mid(0, 3), code.mid(4, 4)};
}

} // namespace

SlipMapping::SlipMapping(int xDpi, int yDpi, int top, int left)
    : m_sx(scaleFactor(xDpi)), m_sy(scaleFactor(yDpi)), m_top(top), m_left(left)
{
}

SlipMapping SlipMapping::fromShipment(const TShipment &shipment)
{
    const int xDpi = strToInt(shipment.Label_dpix);
    const int yDpi = strToInt(shipment.Label_dpiy);
    if (xDpi <= 0 || yDpi <= 0)
        throw EConvertError(QStringLiteral("解像度が正の値ではありません (解像度 %1 × %2)")
                                .arg(shipment.Label_dpix, shipment.Label_dpiy));
    const int top = offset(shipment.Label_Prn_Top);
    const int left = offset(shipment.Label_Prn_Left);
    return SlipMapping(xDpi, yDpi, top, left);
}

qint64 SlipMapping::scaleFactor(int dpi)
{
    return divRoundHalfEven(qint64(dpi) * 625, 10);
}

qint64 SlipMapping::toDotX(int x) const { return divRoundHalfAway(x * m_sx, 10000) + m_left; }
qint64 SlipMapping::toDotY(int y) const { return divRoundHalfAway(y * m_sy, 10000) + m_top; }

QString TNk_d97_Dot::minchoFace() { return QStringLiteral("ＭＳ Ｐ明朝"); }
QString TNk_d97_Dot::figureFace() { return QStringLiteral("Lucida Sans Unicode"); }

std::vector<TSlipPlacement> TNk_d97_Dot::placements(const TShipment &s)
{
    const QString mincho = minchoFace();
    const QString figures = figureFace();
    std::vector<TSlipPlacement> list;
    list.reserve(22);
    auto add = [&list](int no, const QString &text, int x, int y, const QString &face, int size) {
        list.push_back(TSlipPlacement{no, text, x, y, face, size});
    };

    add(1, s.Edit_de_date1, 420, 51, mincho, 14);
    add(2, s.Edit_de_date2, 515, 51, mincho, 14);
    add(3, s.Edit_de_date3, 592, 60, mincho, 9);
    if (s.CheckBox_Date_1) {
        // The layout cuts the short date form by position: yyyy/MM/dd.
        const QString date = s.DateTimePicker_1.toString(QStringLiteral("yyyy/MM/dd"));
        add(4, date.mid(0, 4), 260, 102, figures, 9);
        add(5, date.mid(5, 2), 420, 102, figures, 9);
        add(6, date.mid(8, 2), 560, 102, figures, 9);
    }
    // Only the first checked slot is marked; "15→17時" sits above "9→13時" on the form.
    // "希望なし", the fifth slot, has no mark.
    const int slotY[] = {160, 230, 140, 300};
    for (int i = 0; i < 4; ++i) {
        if (s.*TShipment::timeSlots()[size_t(i)]) {
            add(7, QStringLiteral("○"), 1215, slotY[i], figures, 22);
            break;
        }
    }
    add(8, s.Edit_G1, 210, 160, mincho, 11);
    add(9, s.Edit_G2, 210, 200, mincho, 11);
    add(10, s.Edit_G3, 210, 240, mincho, 11);
    add(11, s.Edit_tel, 230, 326, figures, 10);
    const auto [recipientFirst, recipientSecond] = postalGroups(s.Edit_Zip.text());
    add(12, recipientFirst, 495, 328, figures, 8);
    add(13, recipientSecond, 575, 328, figures, 8);
    add(14, s.Edit_Add1, 210, 430, mincho, 10);
    add(15, s.Edit_Add2, 210, 475, mincho, 10);
    add(16, s.Edit_Custo1, 210, 525, mincho, 10);
    if (s.CheckBox_My) {
        add(17, s.Edit_MyTEL, 720, 326, figures, 10);
        const auto [senderFirst, senderSecond] = postalGroups(s.Edit_MyZip);
        add(18, senderFirst, 966, 328, figures, 8);
        add(19, senderSecond, 1040, 328, figures, 8);
        add(20, s.Edit_MyADD1, 710, 430, mincho, 10);
        add(21, s.Edit_MyADD2, 710, 475, mincho, 10);
        add(22, s.Edit_My, 710, 525, mincho, 10);
    }
    return list;
}

std::vector<DevicePoint> TNk_d97_Dot::devicePositions(const TShipment &shipment,
                                                      const std::vector<TSlipPlacement> &list)
{
    const SlipMapping mapping = SlipMapping::fromShipment(shipment);
    std::vector<DevicePoint> dots;
    dots.reserve(list.size());
    for (const TSlipPlacement &p : list) {
        const qint64 x = mapping.toDotX(p.X);
        const qint64 y = mapping.toDotY(p.Y);
        // A resolution or offset so large that a position leaves the device's range is a bad
        // value, not a place on paper.
        constexpr qint64 lo = std::numeric_limits<int>::min();
        constexpr qint64 hi = std::numeric_limits<int>::max();
        if (x < lo || x > hi || y < lo || y > hi)
            throw EConvertError(QStringLiteral("印刷位置が範囲外です (解像度 %1 × %2, 余白 %3 / %4)")
                                    .arg(shipment.Label_dpix, shipment.Label_dpiy,
                                         shipment.Label_Prn_Top, shipment.Label_Prn_Left));
        dots.push_back({int(x), int(y)});
    }
    return dots;
}

void TNk_d97_Dot::checkGeometry(const TShipment &shipment)
{
    devicePositions(shipment, placements(shipment));
}

void TNk_d97_Dot::SLIP97_Prn(const TShipment &shipment, TNkPrinter &printer)
{
    const std::vector<TSlipPlacement> list = placements(shipment);
    const std::vector<DevicePoint> dots = devicePositions(shipment, list);

    PrinterCanvas &canvas = printer.canvas();
    QString face = minchoFace();
    int size = 11;
    canvas.setFontName(face);
    canvas.setFontSize(size);
    canvas.setFontColor(0x000000);
    canvas.setBrushColor(0xFFFFFF);
    for (size_t i = 0; i < list.size(); ++i) {
        const TSlipPlacement &p = list[i];
        if (p.FontName != face) {
            face = p.FontName;
            canvas.setFontName(face);
        }
        if (p.FontSize != size) {
            size = p.FontSize;
            canvas.setFontSize(size);
        }
        canvas.textOut(dots[i].X, dots[i].Y, p.Text);
    }
}

} // namespace mivo
