#pragma once

#include "platform/printers/NkPrinter.h"

#include <QImage>
#include <QSizeF>

#include <memory>

class QPainter;

namespace mivo {

class PainterCanvas;

// A stand-in for a printer that draws its one page on a picture for the screen: it answers as
// the printer it stands for (names, resolution, scaling), so the layout places every text in
// that printer's dots, and the picture shows the page at pixelsPerInch. Fonts are sized in the
// printer's dots before the page is scaled, as they would be on paper.
class SlipPreviewPrinter : public TNkPrinter {
public:
    struct Resolution {
        int xDpi = 600;
        int yDpi = 600;
        int xScale = 100;
        int yScale = 100;
    };
    // The resolution and scaling of printer, as a print would use them now.
    static Resolution resolutionOf(const TNkPrinter &printer);

    SlipPreviewPrinter(Resolution resolution, double pixelsPerInch, QSizeF pageInches);
    ~SlipPreviewPrinter() override;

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

    // The page once the job has ended; null before, and after an abort.
    const QImage &image() const { return m_image; }

private:
    Resolution m_resolution;
    double m_pixelsPerInch;
    QSizeF m_pageInches;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
};

} // namespace mivo
