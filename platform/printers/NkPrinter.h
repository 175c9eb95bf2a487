#pragma once

#include "platform/printers/PrinterCanvas.h"

#include <QStringList>

namespace mivo {

// Access to the system's printers, as the program calls it. Every failure is an ENkPrinter
// (platform/Exceptions.h); every call raises ENkNoPrinter when the system has no printer.
// Backends: the system's print service, a PDF file and a picture in platform/printers/, and a
// recording one for tests.
class TNkPrinter {
public:
    virtual ~TNkPrinter() = default;

    // Printer numbers are positions in printerNames(), from 0; -1 stands for the system's
    // default printer. A number below -1 or past the end raises ENKPrinterRangeError and leaves
    // the selection as it was.
    virtual QStringList printerNames() const = 0;
    virtual int printerIndex() const = 0;
    virtual void setPrinterIndex(int index) = 0;

    // Paper information of the selected printer, with the position of the current entry.
    // A printer that does not report it raises an ENkPrinter.
    virtual QStringList paperSizeNames() const = 0;
    virtual int paperSizeIndex() const = 0;
    virtual QStringList binNames() const = 0;
    virtual int binIndex() const = 0;

    // Dots per inch of the selected printer, and its scaling in percent (100 without one).
    virtual int xDpi() const = 0;
    virtual int yDpi() const = 0;
    virtual int xScale() const = 0;
    virtual int yScale() const = 0;

    // One job: beginDoc opens its first page, which canvas() draws on; newPage closes the
    // page and opens the next one of the same job; endDoc hands every page to the print queue
    // as one job; abortDoc throws the whole job away, so a failure on a late page prints none
    // of the earlier ones.
    virtual void beginDoc(const QString &title) = 0;
    virtual void newPage() = 0;
    virtual PrinterCanvas &canvas() = 0;
    virtual void endDoc() = 0;
    virtual void abortDoc() = 0;

    // While a hold lasts, a backend may answer every call from the printer list it read first
    // instead of asking the print service again: one sequence (the start, one print) then
    // costs one round trip for the list and sees one view of it. Holds nest.
    virtual void holdList() {}
    virtual void releaseList() {}

    class ListHold {
    public:
        explicit ListHold(TNkPrinter &printer) : m_printer(printer) { m_printer.holdList(); }
        ~ListHold() { m_printer.releaseList(); }
        ListHold(const ListHold &) = delete;
        ListHold &operator=(const ListHold &) = delete;

    private:
        TNkPrinter &m_printer;
    };
    // The id the print service gave the last job it took, 0 where there is none (a file).
    virtual int lastJobId() const { return 0; }
    // The file the last job was written to, as an absolute path; empty for a printer.
    virtual QString outputFile() const { return {}; }
};

// The system's print setup dialog on the selected printer. The user may pick another printer
// and its paper there; execute() answers whether the user confirmed.
class TNkPrinterSetupDialog {
public:
    virtual ~TNkPrinterSetupDialog() = default;
    virtual bool execute(TNkPrinter &printer) = 0;
};

} // namespace mivo
