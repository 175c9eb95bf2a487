#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <memory>

class QBuffer;
class QPainter;
class QPdfWriter;

namespace mivo {

class PainterCanvas;

// The pages of one job drawn by Qt's PDF output into memory. Both printer backends draw this
// way: the pages reach their destination (a queue, a file) only when the document is finished,
// so an aborted job leaves nothing behind, and the backend writes the bytes itself, where a
// failed write shows.
class PdfPage {
public:
    PdfPage();
    ~PdfPage();
    PdfPage(const PdfPage &) = delete;
    PdfPage &operator=(const PdfPage &) = delete;

    // The layout's margins make device (0,0) the corner of the printable area; one device
    // unit is one dot at xDpi horizontally (and at yDpi vertically, through the canvas).
    void begin(const QString &title, const QPageLayout &layout, int xDpi, int yDpi);
    bool isOpen() const { return m_painter != nullptr; }
    PainterCanvas &canvas();
    // Closes the current page and opens the next one of the same layout. The canvas starts it
    // in the state a first page starts in, so no page depends on what the one before set.
    void newPage();
    // Completes the last page and hands over the PDF document.
    QByteArray finish();
    // Drops the page.
    void discard();

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
    double m_yFactor = 1.0;
};

} // namespace mivo
