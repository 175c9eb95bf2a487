#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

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

    struct Scaled {
        QImage image;  // null without a scan, or when it cannot be scaled
        QString note;  // why a scan is not shown; empty when it is, or when there is none
    };
    // The part of the scan at path that lies on a page of pageInches, at the screen's scale,
    // ready to lay over the page drawn at pixelsPerInch. Done once per scale: it is the slow
    // part of showing a page. Past PreviewPicture::kMaxPixels, or when its memory cannot be had,
    // the scan is left out with a note.
    static Scaled scaledBackground(const QString &path, const QImage &background, int backgroundDpi,
                                   double pixelsPerInch, QSizeF pageInches);

    // Lays the scan over the drawn page as toner lies on a pre-printed form: each pixel the
    // darker of the two mixed by multiplication, so white text backgrounds hide nothing.
    static void multiply(QImage &page, const QImage &scaledBackground);

    // The whole page. Bad offsets or a resolution the slip refuses raise as a print would.
    static QImage render(const TShipment &shipment, const TNkPrinter &printer, double pixelsPerInch,
                         QSizeF pageInches, const QImage &scaledBackground);
};

} // namespace mivo
