#pragma once

#include "print/PrintedJob.h"

#include <QString>

#include <vector>

namespace mivo {

class TNkPrinter;
class TShipment;

// A test sheet for setting a paper feed's offsets with a ruler: a small cross with its label
// at the corner of a few of the slip's fields, where the slip would put that field's text with
// the feed's current offsets, and millimetre rulers along the top and left edges of the
// printable area, which no offset moves. Laid on the pre-printed form, each cross should sit on
// its field's corner; how far it is off is what the user measures.
class CalibrationSheet {
public:
    // A field's corner in slip units (1/160 inch): the top-left of its text cell.
    struct Mark {
        QString label;
        int X = 0;
        int Y = 0;
    };

    // The slip form: 8.5 × 4 inches, in slip units.
    static constexpr int kFormWidth = 1360;
    static constexpr int kFormHeight = 640;

    // The outermost corners of the slip's fields, with every field drawn: an offset that moved
    // one of them off the form would lose text there.
    struct Extent {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    static Extent slipExtent();

    static std::vector<Mark> marks();

    static QString jobTitle() { return QStringLiteral("mivo_ZELBRA 位置合わせ用紙"); }

    // The crosses' labels begin this far right of and below their cross's centre, in dots
    // of the printer: a millimetre.
    static int labelGap(int dpi);
    // Half the length of a cross's bar: three millimetres.
    static int crossArm(int dpi);

    // Draws the sheet on the printer's open page. Label_dpix and Label_dpiy hold the effective
    // resolution and the offsets are the shipment's, checked as the slip checks them before
    // anything is drawn.
    static void draw(const TShipment &shipment, TNkPrinter &printer);

    // One job holding the sheet, on the selected printer with its effective resolution; a
    // failure while drawing aborts the job, so nothing half drawn comes out. The shipment is
    // not changed. Answers where the job went; the sheet is no slip, so it lists none.
    static PrintedJob print(const TShipment &shipment, TNkPrinter &printer);
};

} // namespace mivo
