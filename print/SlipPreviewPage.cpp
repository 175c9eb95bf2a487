#include "print/SlipPreviewPage.h"

#include "platform/printers/ImagePrinter.h"

#include "print/CalibrationSheet.h"
#include "print/PrintCommand.h"
#include "shipment/Shipment.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

QSizeF SlipPreviewPage::pageInches(const QImage &background, int backgroundDpi)
{
    QSizeF form(CalibrationSheet::kFormWidth / 160.0, CalibrationSheet::kFormHeight / 160.0);
    if (!background.isNull() && backgroundDpi > 0)
        form = form.expandedTo(QSizeF(double(background.width()) / backgroundDpi,
                                      double(background.height()) / backgroundDpi));
    return form;
}

QImage SlipPreviewPage::scaledBackground(const QImage &background, int backgroundDpi, double pixelsPerInch)
{
    if (background.isNull() || backgroundDpi <= 0 || pixelsPerInch <= 0)
        return {};
    const double factor = pixelsPerInch / backgroundDpi;
    const QSize size(std::max(1, int(std::lround(background.width() * factor))),
                     std::max(1, int(std::lround(background.height() * factor))));
    return background.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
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
    ImagePrinter page(ImagePrinter::resolutionOf(printer), pixelsPerInch, pageInches, QStringLiteral("印刷確認"));
    PrintCommand::run(copy, page);
    QImage image = page.image();
    multiply(image, scaledBackground);
    return image;
}

} // namespace mivo
