/*
 * Draws a job's single page into a white RGB32 picture sized from the page's inches times the
 * picture's pixels per inch, through a PainterCanvas on a QPainter. beginDoc creates the picture,
 * painter and canvas; endDoc ends the painter and keeps the picture for image(); abortDoc drops
 * all three, and the destructor calls it so a job left open leaves a null picture.
 */
#include "platform/printers/ImagePrinter.h"

#include "platform/Exceptions.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PrinterErrors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

ImagePrinter::Resolution ImagePrinter::resolutionOf(const TNkPrinter &printer)
{
    return {printer.xDpi(), printer.yDpi(), printer.xScale(), printer.yScale()};
}

ImagePrinter::ImagePrinter(int dpi)
    : ImagePrinter({dpi, dpi, 100, 100}, dpi, QSizeF(kFormWidthInches, kFormHeightInches))
{
}

ImagePrinter::ImagePrinter(Resolution resolution, double pixelsPerInch, QSizeF pageInches, const QString &name)
    : m_resolution(resolution), m_pixelsPerInch(pixelsPerInch), m_pageInches(pageInches), m_name(name)
{
}

ImagePrinter::~ImagePrinter()
{
    abortDoc();
}

QStringList ImagePrinter::printerNames() const
{
    return {m_name};
}

void ImagePrinter::setPrinterIndex(int index)
{
    // Only -1 and 0 pass; nothing is stored, since the one printer is always at index 0.
    if (index < -1 || index > 0)
        throw ENKPrinterRangeError(PrinterErrors::indexOutOfRange(index));
}

QStringList ImagePrinter::paperSizeNames() const
{
    return {QStringLiteral("slip")};
}

QStringList ImagePrinter::binNames() const
{
    throw ENkPrinter(PrinterErrors::binsUnavailable(m_name));
}

int ImagePrinter::binIndex() const
{
    throw ENkPrinter(PrinterErrors::binsUnavailable(m_name));
}

void ImagePrinter::beginDoc(const QString &)
{
    if (m_painter)
        throw ENkPrinter(PrinterErrors::docAlreadyStarted());
    if (m_resolution.xDpi <= 0 || m_resolution.yDpi <= 0)
        throw ENkPrinter(PrinterErrors::badResolution(m_resolution.xDpi, m_resolution.yDpi));
    // For the slip form at 96 pixels per inch: 8.5 × 96 = 816 by 4 × 96 = 384 pixels; std::max
    // keeps a zero-sized page at one pixel.
    const int width = int(std::lround(m_pageInches.width() * m_pixelsPerInch));
    const int height = int(std::lround(m_pageInches.height() * m_pixelsPerInch));
    m_image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (m_image.isNull())
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    // The picture claims the printer's horizontal resolution, so point sizes become that
    // printer's dots; the painter then shrinks dots to the picture's pixels.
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
    // Shrunk for the screen, the page is smoothed; at the printer's own dots it stays as crisp as
    // the page a printer gets.
    const double scale = m_pixelsPerInch / m_resolution.xDpi;
    if (scale != 1.0) {
        m_painter->setRenderHint(QPainter::Antialiasing);
        m_painter->setRenderHint(QPainter::TextAntialiasing);
        m_painter->scale(scale, scale);
    }
    // Horizontal over vertical dots, e.g. 600 / 300 = 2.
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, double(m_resolution.xDpi) / m_resolution.yDpi);
}

void ImagePrinter::newPage()
{
    throw ENkPrinter(PrinterErrors::pageNotCreated());
}

PrinterCanvas &ImagePrinter::canvas()
{
    if (!m_canvas)
        throw ENkPrinter(PrinterErrors::docNotStarted());
    return *m_canvas;
}

void ImagePrinter::endDoc()
{
    if (!m_painter)
        throw ENkPrinter(PrinterErrors::docNotStarted());
    // The canvas is dropped first because it refers to the painter.
    m_canvas.reset();
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended) {
        m_image = QImage();
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    }
}

void ImagePrinter::abortDoc()
{
    m_canvas.reset();
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_image = QImage();
}

} // namespace mivo
