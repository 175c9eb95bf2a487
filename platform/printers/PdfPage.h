#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <memory>

class QIODevice;
class QPainter;
class QPdfWriter;
class QTemporaryFile;

namespace mivo {

class PainterCanvas;

// The pages of one job drawn by Qt's PDF output into a spool file of this process, page by page,
// so that a job of thousands of pages costs no more memory than one of a single page. Both
// printer backends draw this way: the pages reach their destination (a queue, a file) only when
// the document is finished, so an aborted job leaves nothing behind, and the backend hands the
// spool on itself, where a failed write shows.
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
    // Completes the last page and hands over the PDF document: its spool file, read from the
    // start, removed when it is dropped.
    std::unique_ptr<QTemporaryFile> finish();
    // Drops the page.
    void discard();

private:
    std::unique_ptr<QTemporaryFile> m_spool;
    std::unique_ptr<QIODevice> m_spoolBuffer;  // between the writer and the spool
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
    double m_yFactor = 1.0;
};

} // namespace mivo
