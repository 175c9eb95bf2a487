#pragma once

#include <QPageLayout>
#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;

namespace mivo {

class PainterCanvas;

// One page drawn by Qt's PDF output into a file. Both printer backends draw this way: the
// page reaches its destination (a queue, a file) only when it is finished, so an aborted job
// leaves nothing behind.
class PdfPage {
public:
    PdfPage();
    ~PdfPage();
    PdfPage(const PdfPage &) = delete;
    PdfPage &operator=(const PdfPage &) = delete;

    // The layout's margins make device (0,0) the corner of the printable area; one device
    // unit is one dot at xDpi horizontally (and at yDpi vertically, through the canvas).
    // Raises ENkPrinter when the file cannot be written.
    void begin(const QString &file, const QString &title, const QPageLayout &layout, int xDpi, int yDpi);
    bool isOpen() const { return m_painter != nullptr; }
    PainterCanvas &canvas();
    // Completes the file; raises ENkPrinter when it could not be written.
    void finish();
    // Drops the page and removes the file.
    void discard();

private:
    QString m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
};

} // namespace mivo
