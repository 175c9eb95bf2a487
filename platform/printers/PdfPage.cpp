#include "platform/printers/PdfPage.h"

#include "platform/Exceptions.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PrinterErrors.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

namespace mivo {

PdfPage::PdfPage() = default;

PdfPage::~PdfPage()
{
    discard();
}

void PdfPage::begin(const QString &title, const QPageLayout &layout, int xDpi, int yDpi)
{
    if (isOpen())
        throw ENkPrinter(PrinterErrors::docAlreadyStarted());
    if (xDpi <= 0 || yDpi <= 0)
        throw ENkPrinter(PrinterErrors::badResolution(xDpi, yDpi));
    // QPdfWriter rather than a QPrinter in PDF mode: every QPrinter first opens the system's
    // default printer, which costs the print service two queries and a PPD download.
    // Private to this process (mode 0600), and removed with the object.
    auto spool = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("mivo-job-XXXXXX.pdf")));
    if (!spool->open())
        throw ENkPrinter(PrinterErrors::spoolUnavailable(spool->errorString()));
    auto writer = std::make_unique<QPdfWriter>(spool.get());
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("mivo_Zelbra"));
    if (!writer->setPageLayout(layout))
        throw ENkPrinter(PrinterErrors::badPageLayout(layout.pageSize().name()));
    writer->setResolution(xDpi);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get()))
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    m_spool = std::move(spool);
    m_writer = std::move(writer);
    m_painter = std::move(painter);
    m_yFactor = double(xDpi) / yDpi;
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, m_yFactor);
}

void PdfPage::newPage()
{
    if (!isOpen())
        throw ENkPrinter(PrinterErrors::docNotStarted());
    if (!m_writer->newPage())
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    // The painter keeps its state across pages; the text background is the one thing a canvas
    // sets that a new canvas does not set back.
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setBackground(Qt::white);
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, m_yFactor);
}

PainterCanvas &PdfPage::canvas()
{
    if (!isOpen())
        throw ENkPrinter(PrinterErrors::docNotStarted());
    return *m_canvas;
}

std::unique_ptr<QTemporaryFile> PdfPage::finish()
{
    if (!isOpen())
        throw ENkPrinter(PrinterErrors::docNotStarted());
    m_canvas.reset();
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    std::unique_ptr<QTemporaryFile> spool = std::move(m_spool);
    // Qt's PDF output does not check its writes: a full disk shows on the file alone.
    if (!spool->flush() || spool->error() != QFileDevice::NoError)
        throw ENkPrinter(PrinterErrors::spoolUnavailable(spool->errorString()));
    if (!ended || spool->size() == 0 || !spool->seek(0))
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    return spool;
}

void PdfPage::discard()
{
    if (!isOpen())
        return;
    m_canvas.reset();
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_spool.reset();
}

} // namespace mivo
