#pragma once

#include <QString>

#include <vector>

namespace mivo {

class TShipment;
class TNkPrinter;

// One value of the slip at its fixed place on the pre-printed form. X and Y are slip units
// (1/160 inch) from the corner of the printable area, to the top-left of the text's cell.
struct TSlipPlacement {
    int No = 0;  // the entry's number in the slip table, 1 to 22
    QString Text;
    int X = 0;
    int Y = 0;
    QString FontName;
    int FontSize = 0;  // points on paper
};

// Slip units to printer dots for one printer: a four-decimal scale factor per axis and the
// stored offsets of the paper feed, which are in dots and added after rounding.
class SlipMapping {
public:
    SlipMapping(int xDpi, int yDpi, int top, int left);

    // Reads Label_dpix, Label_dpiy, Label_Prn_Top and Label_Prn_Left; an empty offset counts
    // as 0, any other text that is no whole number raises EConvertError, and so does a
    // resolution of 0 or below, which would put every text at the offsets' corner.
    static SlipMapping fromShipment(const TShipment &shipment);

    // dpi × 10000 / 160, rounded half to even: 203 dpi gives 12688, 205 gives 12812.
    static qint64 scaleFactor(int dpi);

    qint64 toDotX(int x) const;
    qint64 toDotY(int y) const;

private:
    qint64 m_sx;
    qint64 m_sy;
    int m_top;
    int m_left;
};

// A placement's position on the printer, in device dots.
struct DevicePoint {
    int X = 0;
    int Y = 0;
};

// The slip drawing form: never shown, it owns the layout.
class TNk_d97_Dot {
public:
    static QString minchoFace();
    static QString figureFace();

    // The entries of the slip table whose condition holds for this shipment, in drawing order.
    static std::vector<TSlipPlacement> placements(const TShipment &shipment);

    // Where each placement lands on the printer, in the list's order: the one check of the
    // page geometry for drawing and for showing the layout. Raises EConvertError for geometry
    // that SlipMapping refuses and for a position outside the device's range.
    static std::vector<DevicePoint> devicePositions(const TShipment &shipment,
                                                    const std::vector<TSlipPlacement> &list);

    // The page geometry check alone, for a caller that must refuse a slip before opening a job:
    // raises what devicePositions raises.
    static void checkGeometry(const TShipment &shipment);

    // Draws the slip on the printer's open page. The geometry is read and checked before
    // anything is drawn, so a bad offset leaves the page blank.
    static void SLIP97_Prn(const TShipment &shipment, TNkPrinter &printer);
};

} // namespace mivo
