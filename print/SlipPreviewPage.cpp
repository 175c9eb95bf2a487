/*
 * Draws the preview page. pageInches sizes the page from the form and any larger scan.
 * scaledBackground crops the scan to that page and resizes it once for the screen's scale. render
 * draws the slip through PrintCommand onto an ImagePrinter, then multiply lays the scaled scan
 * over it. The scaled scan must be made for the same pixelsPerInch and pageInches that render
 * gets, because multiply draws it at the page's top-left pixel with no further scaling.
 */
#include "print/SlipPreviewPage.h"

#include "platform/printers/ImagePrinter.h"

#include "print/CalibrationSheet.h"
#include "print/PreviewPicture.h"
#include "print/PrintCommand.h"
#include "shipment/Shipment.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

QSizeF SlipPreviewPage::pageInches(const QImage &background, int backgroundDpi)
{
    // Dividing by 160 turns the form's size into inches; a scan can only widen or heighten it.
    QSizeF form(CalibrationSheet::kFormWidth / 160.0, CalibrationSheet::kFormHeight / 160.0);
    if (!background.isNull() && backgroundDpi > 0)
        form = form.expandedTo(QSizeF(double(background.width()) / backgroundDpi,
                                      double(background.height()) / backgroundDpi));
    return form;
}

SlipPreviewPage::Scaled SlipPreviewPage::scaledBackground(const QString &path, const QImage &background,
                                                          int backgroundDpi, double pixelsPerInch, QSizeF pageInches)
{
    // No scan, or a resolution or scale that is not positive, gives a null image with no note, so
    // the page shows white with no status message.
    if (background.isNull() || backgroundDpi <= 0 || pixelsPerInch <= 0)
        return {};
    // What lies past the page is never seen: a scan larger than the page costs no more than it.
    const QSize shown(std::min(background.width(), std::max(1, int(std::ceil(pageInches.width() * backgroundDpi)))),
                      std::min(background.height(), std::max(1, int(std::ceil(pageInches.height() * backgroundDpi)))));
    const double factor = pixelsPerInch / backgroundDpi;
    // Example: a 300 dpi scan of 2400 × 3300 shown at 96 pixels per inch gives a factor of 0.32
    // and 768 × 1056 pixels, checked against the limit before any pixel is allocated.
    const double width = std::max(1.0, std::round(shown.width() * factor));
    const double height = std::max(1.0, std::round(shown.height() * factor));
    if (width * height > double(PreviewPicture::kMaxPixels))
        return {{}, PreviewPicture::refused(path, QStringLiteral("この倍率では %1 × %2 画素になり大きすぎます (上限 %3 万画素)。"
                                                                 "倍率を下げてください")
                                                      .arg(qint64(width))
                                                      .arg(qint64(height))
                                                      .arg(PreviewPicture::kMaxPixels / 10000))};
    // The whole image is reused without a copy when the crop covers all of it.
    const QImage part = shown == background.size() ? background : background.copy(QRect(QPoint(0, 0), shown));
    QImage scaled = part.scaled(QSize(int(width), int(height)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    // A null result from scaling or conversion is taken as memory that could not be had.
    if (scaled.isNull())
        return {{}, PreviewPicture::refused(path, QStringLiteral("%1 × %2 画素に拡大するメモリがありません")
                                                      .arg(qint64(width))
                                                      .arg(qint64(height)))};
    return {scaled, {}};
}

void SlipPreviewPage::multiply(QImage &page, const QImage &scaledBackground)
{
    if (page.isNull() || scaledBackground.isNull())
        return;
    QPainter painter(&page);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(0, 0, scaledBackground);
}

QImage SlipPreviewPage::render(const TShipment &shipment, const TNkPrinter &printer, double pixelsPerInch,
                               QSizeF pageInches, const QImage &scaledBackground)
{
    // A copy: the print command fixes the resolution into the record, and a look must change
    // nothing the next print reads.
    TShipment copy = shipment;
    // The image printer takes the real printer's resolution, so the slip lays out in the same dots
    // as on paper.
    ImagePrinter page(ImagePrinter::resolutionOf(printer), pixelsPerInch, pageInches, QStringLiteral("印刷確認"));
    PrintCommand::run(copy, page);
    QImage image = page.image();
    multiply(image, scaledBackground);
    return image;
}

} // namespace mivo
