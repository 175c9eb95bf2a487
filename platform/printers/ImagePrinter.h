#pragma once

#include "platform/printers/NkPrinter.h"

#include <QImage>
#include <QSizeF>

#include <memory>

class QPainter;

namespace mivo {

class PainterCanvas;

// A printer whose one page is a picture, the corner of the picture at device (0,0), white where
// nothing is drawn. It draws through the same canvas as the printers of the print service, so a
// preview is the page they would receive. It may stand for another printer: it then answers
// with that printer's resolution and scaling, so the layout places every text in that
// printer's dots (fonts sized in them, as on paper), and the page is shrunk to the picture's
// pixels per inch. A job has one page: newPage is refused.
class ImagePrinter : public TNkPrinter {
public:
    // The slip form: 4 inches high, the pitch of the continuous forms; 8.5 inches wide, which
    // holds the rightmost placement (the time-slot mark at 1215/160 inch) with room for an offset.
    static constexpr double kFormWidthInches = 8.5;
    static constexpr double kFormHeightInches = 4.0;

    struct Resolution {
        int xDpi = 600;
        int yDpi = 600;
        int xScale = 100;
        int yScale = 100;
    };
    // The resolution and scaling of printer, as a print would use them now.
    static Resolution resolutionOf(const TNkPrinter &printer);

    // The slip form at dpi, in the picture as on the printer.
    explicit ImagePrinter(int dpi);
    // A page of pageInches standing for a printer of resolution, pictured at pixelsPerInch.
    ImagePrinter(Resolution resolution, double pixelsPerInch, QSizeF pageInches,
                 const QString &name = QStringLiteral("PNG"));
    ~ImagePrinter() override;

    QStringList printerNames() const override;
    int printerIndex() const override { return 0; }
    void setPrinterIndex(int index) override;
    QStringList paperSizeNames() const override;
    int paperSizeIndex() const override { return 0; }
    QStringList binNames() const override;
    int binIndex() const override;
    int xDpi() const override { return m_resolution.xDpi; }
    int yDpi() const override { return m_resolution.yDpi; }
    int xScale() const override { return m_resolution.xScale; }
    int yScale() const override { return m_resolution.yScale; }

    void beginDoc(const QString &title) override;
    void newPage() override;
    PrinterCanvas &canvas() override;
    void endDoc() override;
    void abortDoc() override;

    // The page of the last job that ended; a null image after an abort or before any job.
    const QImage &image() const { return m_image; }

private:
    Resolution m_resolution;
    double m_pixelsPerInch;
    QSizeF m_pageInches;
    QString m_name;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
};

} // namespace mivo
