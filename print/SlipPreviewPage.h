#pragma once

#include <QImage>
#include <QSizeF>

namespace mivo {

class TNkPrinter;
class TShipment;

// The slip as the next print would put it on paper, for the screen: drawn by the print's own
// code at the printer's resolution with the feed's offsets, over the scan of an empty form when
// there is one. The scan's top-left corner is the corner of the printable area, where the
// slip's coordinates begin, so an offset moves the text over the form as it does on paper.
class SlipPreviewPage {
public:
    // The slip form, and the scan when it is larger.
    static QSizeF pageInches(const QImage &background, int backgroundDpi);

    // The scan at the screen's scale, ready to lay over a page drawn at pixelsPerInch. Done
    // once per scale: it is the slow part of showing a page.
    static QImage scaledBackground(const QImage &background, int backgroundDpi, double pixelsPerInch);

    // Lays the scan over the drawn page as toner lies on a pre-printed form: each pixel the
    // darker of the two mixed by multiplication, so white text backgrounds hide nothing.
    static void multiply(QImage &page, const QImage &scaledBackground);

    // The whole page. Bad offsets or a resolution the slip refuses raise as a print would.
    static QImage render(const TShipment &shipment, const TNkPrinter &printer, double pixelsPerInch,
                         QSizeF pageInches, const QImage &scaledBackground);
};

} // namespace mivo
