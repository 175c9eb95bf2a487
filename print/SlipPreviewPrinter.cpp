/*
 * Stands in for a printer, so that the slip is drawn onto an image in memory. beginDoc makes a
 * white page of pageInches at pixelsPerInch, with a painter scaled from printer dots to screen
 * pixels. canvas hands out the drawing surface, and endDoc or abortDoc ends the painter. It offers
 * one printer, one paper size and no bins, and newPage always raises. beginDoc twice without an
 * end, or canvas or endDoc before beginDoc, raises ENkPrinter.
 */
#include "print/SlipPreviewPrinter.h"

#include "platform/Exceptions.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PrinterErrors.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {
const QString kName = QStringLiteral("印刷確認");
}

SlipPreviewPrinter::Resolution SlipPreviewPrinter::resolutionOf(const TNkPrinter &printer)
{
    return {printer.xDpi(), printer.yDpi(), printer.xScale(), printer.yScale()};
}

SlipPreviewPrinter::SlipPreviewPrinter(Resolution resolution, double pixelsPerInch, QSizeF pageInches)
    : m_resolution(resolution), m_pixelsPerInch(pixelsPerInch), m_pageInches(pageInches)
{
}

SlipPreviewPrinter::~SlipPreviewPrinter()
{
    // Ends any painter still open before the members are destroyed.
    abortDoc();
}

QStringList SlipPreviewPrinter::printerNames() const { return {kName}; }

void SlipPreviewPrinter::setPrinterIndex(int index)
{
    // Only -1 and 0 pass, and neither is stored.
    if (index < -1 || index > 0)
        throw ENKPrinterRangeError(PrinterErrors::indexOutOfRange(index));
}

QStringList SlipPreviewPrinter::paperSizeNames() const { return {QStringLiteral("slip")}; }
QStringList SlipPreviewPrinter::binNames() const { throw ENkPrinter(PrinterErrors::binsUnavailable(kName)); }
int SlipPreviewPrinter::binIndex() const { throw ENkPrinter(PrinterErrors::binsUnavailable(kName)); }

void SlipPreviewPrinter::beginDoc(const QString &)
{
    if (m_painter)
        throw ENkPrinter(PrinterErrors::docAlreadyStarted());
    if (m_resolution.xDpi <= 0 || m_resolution.yDpi <= 0)
        throw ENkPrinter(PrinterErrors::badResolution(m_resolution.xDpi, m_resolution.yDpi));
    // Example: a 4 × 6 inch page at 96 pixels per inch gives 384 × 576 pixels; a tiny page still
    // gets at least 1 × 1.
    const int width = int(std::lround(m_pageInches.width() * m_pixelsPerInch));
    const int height = int(std::lround(m_pageInches.height() * m_pixelsPerInch));
    m_image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (m_image.isNull())
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    // The picture claims the printer's horizontal resolution, so point sizes become that
    // printer's dots; the painter then shrinks dots to screen pixels.
    const int dotsPerMeter = int(std::lround(m_resolution.xDpi / 0.0254));
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_image)) {
        m_painter.reset();
        m_image = QImage();
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    }
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setRenderHint(QPainter::TextAntialiasing);
    // Example: a 300 dpi printer shown at 96 pixels per inch scales by 0.32, so 300 drawn dots
    // span 96 pixels.
    const double scale = m_pixelsPerInch / m_resolution.xDpi;
    m_painter->scale(scale, scale);
    // The painter scales both axes by the horizontal resolution, so the canvas gets the ratio of x
    // to y resolution.
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, double(m_resolution.xDpi) / m_resolution.yDpi);
}

void SlipPreviewPrinter::newPage()
{
    throw ENkPrinter(PrinterErrors::pageNotCreated());
}

PrinterCanvas &SlipPreviewPrinter::canvas()
{
    if (!m_canvas)
        throw ENkPrinter(PrinterErrors::docNotStarted());
    return *m_canvas;
}

void SlipPreviewPrinter::endDoc()
{
    if (!m_painter)
        throw ENkPrinter(PrinterErrors::docNotStarted());
    m_canvas.reset();
    // A failed end discards the picture, so no half-drawn page is offered.
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended) {
        m_image = QImage();
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    }
}

void SlipPreviewPrinter::abortDoc()
{
    m_canvas.reset();
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    // The image is dropped as well, so an aborted document leaves no page behind.
    m_image = QImage();
}

} // namespace mivo
