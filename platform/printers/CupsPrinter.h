#pragma once

#include "platform/printers/NkPrinter.h"
#include "platform/printers/PdfPage.h"
#include "platform/printers/PrintService.h"

#include <QPageLayout>
#include <QPageSize>

#include <memory>

namespace mivo {

// The printers of the system's print service (CUPS), reached through a PrintService: libcups in
// this process, or a helper process that loads it. The page is drawn by Qt's PDF output at the
// queue's own resolution, with device (0,0) at the corner of the printable area, and handed to
// the queue as a file, the service telling whether the queue took the job. A new printer starts
// on the system's default printer, chosen when a call first needs a printer; the printer is
// selected when it is set, and reading never changes it.
class CupsPrinter : public TNkPrinter {
public:
    // On the print service asked in this process; defined with CupsPrintService, in the library
    // that links libcups.
    CupsPrinter();
    explicit CupsPrinter(std::unique_ptr<PrintService> service);
    ~CupsPrinter() override;

    QStringList printerNames() const override;
    int printerIndex() const override;
    void setPrinterIndex(int index) override;

    QStringList paperSizeNames() const override;
    int paperSizeIndex() const override;
    QStringList binNames() const override;
    int binIndex() const override;

    int xDpi() const override;
    int yDpi() const override;
    int xScale() const override;
    int yScale() const override;

    void beginDoc(const QString &title) override;
    void newPage() override;
    PrinterCanvas &canvas() override;
    void endDoc() override;
    void abortDoc() override;

    // The queue name of the selected printer, and the paper it prints on.
    QString printerName() const;
    QPageSize pageSize() const;
    QPageLayout::Orientation orientation() const;
    // The choice of the setup dialog: a printer of the list, its paper and orientation, and a
    // paper source by the name binNames() shows (empty keeps the queue's default).
    void applySetup(const QString &printerName, const QPageSize &pageSize,
                    QPageLayout::Orientation orientation, const QString &binKeyword);
    // The id the print service gave the last job handed over, 0 before the first.
    int lastJobId() const override { return m_lastJobId; }

    void holdList() override;
    void releaseList() override;

private:
    struct Selection;
    // The print service's list, the held one during a hold; raises ENkNoPrinter when it has
    // no printer.
    std::shared_ptr<const PrintService::Listing> requireList() const;
    static QString defaultName(const PrintService::Listing &list);
    std::unique_ptr<Selection> select(const PrintService::Listing &list, const QString &name) const;
    // Selects the system's default printer when none is; raises what keeps it from that.
    const Selection &selected() const;

    // Selected on first need, so a const query may still make the first choice.
    std::unique_ptr<PrintService> m_service;
    mutable std::unique_ptr<Selection> m_selection;
    mutable std::shared_ptr<const PrintService::Listing> m_heldList;
    int m_holds = 0;
    PdfPage m_page;
    QString m_title;
    int m_lastJobId = 0;
};

} // namespace mivo
