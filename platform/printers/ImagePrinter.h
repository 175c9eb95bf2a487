#pragma once

#include "platform/printers/NkPrinter.h"

#include <QImage>

#include <memory>

class QPainter;

namespace mivo {

class PainterCanvas;

// A printer whose one page is a picture of the slip form at a chosen resolution, the corner of
// the picture at device (0,0), white where nothing is drawn. It draws through the same canvas as
// the printers of the print service, so a preview is the page they would receive. A job has one
// page: newPage is refused.
class ImagePrinter : public TNkPrinter {
public:
    // The slip form: 4 inches high, the pitch of the continuous forms; 8.5 inches wide, which
    // holds the rightmost placement (the time-slot mark at 1215/160 inch) with room for an offset.
    static constexpr double kFormWidthInches = 8.5;
    static constexpr double kFormHeightInches = 4.0;

    explicit ImagePrinter(int dpi);
    ~ImagePrinter() override;

    QStringList printerNames() const override;
    int printerIndex() const override { return 0; }
    void setPrinterIndex(int index) override;
    QStringList paperSizeNames() const override;
    int paperSizeIndex() const override { return 0; }
    QStringList binNames() const override;
    int binIndex() const override;
    int xDpi() const override { return m_dpi; }
    int yDpi() const override { return m_dpi; }
    int xScale() const override { return 100; }
    int yScale() const override { return 100; }

    void beginDoc(const QString &title) override;
    void newPage() override;
    PrinterCanvas &canvas() override;
    void endDoc() override;
    void abortDoc() override;

    // The page of the last job that ended; a null image after an abort or before any job.
    const QImage &image() const { return m_image; }

private:
    int m_dpi;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
};

} // namespace mivo
