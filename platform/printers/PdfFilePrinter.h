#pragma once

#include "platform/printers/NkPrinter.h"
#include "platform/printers/PdfPage.h"

namespace mivo {

// A printer that writes the job into a PDF file through Qt's PDF output, one PDF page for each
// page of the job: one printer, A4 at 600 dots per inch, the whole sheet printable. The file
// appears only when the job ends, and
// replaces an older one at once; an aborted job or a failed write leaves the old file as it
// was. Only a regular file is replaced: a link, a folder, a FIFO or a device as the target is
// refused.
class PdfFilePrinter : public TNkPrinter {
public:
    static constexpr int kDpi = 600;

    explicit PdfFilePrinter(QString file);
    ~PdfFilePrinter() override;

    QStringList printerNames() const override;
    int printerIndex() const override { return 0; }
    void setPrinterIndex(int index) override;

    QStringList paperSizeNames() const override;
    int paperSizeIndex() const override { return 0; }
    QStringList binNames() const override;
    int binIndex() const override;

    int xDpi() const override { return kDpi; }
    int yDpi() const override { return kDpi; }
    int xScale() const override { return 100; }
    int yScale() const override { return 100; }

    void beginDoc(const QString &title) override;
    void newPage() override;
    PrinterCanvas &canvas() override;
    void endDoc() override;
    void abortDoc() override;
    QString outputFile() const override;

    // Whether path may be replaced by a rename: it names a regular file, or nothing. The name
    // itself is looked at, not what a link leads to. Other writers of a whole file by name use
    // the same test.
    static bool isReplaceableTarget(const QString &path);

private:
    void checkTarget() const;

    QString m_file;
    PdfPage m_page;
};

} // namespace mivo
