#include "platform/printers/ImagePrinter.h"

#include "platform/Exceptions.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PrinterErrors.h"

#include <QPainter>

namespace mivo {

namespace {
QString name()
{
    return QStringLiteral("PNG");
}
} // namespace

ImagePrinter::ImagePrinter(int dpi) : m_dpi(dpi) {}

ImagePrinter::~ImagePrinter()
{
    abortDoc();
}

QStringList ImagePrinter::printerNames() const
{
    return {name()};
}

void ImagePrinter::setPrinterIndex(int index)
{
    if (index < -1 || index > 0)
        throw ENKPrinterRangeError(PrinterErrors::indexOutOfRange(index));
}

QStringList ImagePrinter::paperSizeNames() const
{
    return {QStringLiteral("slip")};
}

QStringList ImagePrinter::binNames() const
{
    throw ENkPrinter(PrinterErrors::binsUnavailable(name()));
}

int ImagePrinter::binIndex() const
{
    throw ENkPrinter(PrinterErrors::binsUnavailable(name()));
}

void ImagePrinter::beginDoc(const QString &)
{
    if (m_painter)
        throw ENkPrinter(PrinterErrors::docAlreadyStarted());
    m_image = QImage(qRound(kFormWidthInches * m_dpi), qRound(kFormHeightInches * m_dpi), QImage::Format_RGB32);
    if (m_image.isNull())
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    // Point sizes become dots through the image's own resolution, as on a printer.
    const int dotsPerMeter = qRound(m_dpi / 0.0254);
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_image)) {
        m_painter.reset();
        m_image = QImage();
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    }
    m_canvas = std::make_unique<PainterCanvas>(*m_painter);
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
    m_canvas.reset();
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended)
        throw ENkPrinter(PrinterErrors::pageNotCreated());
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
