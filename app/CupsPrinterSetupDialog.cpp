#include "app/CupsPrinterSetupDialog.h"

#include "platform/printers/CupsPrinter.h"
#include "platform/Exceptions.h"
#include "platform/printers/PrinterErrors.h"

#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>

namespace mivo {

namespace {

// Qt keeps the driver options picked under "Properties" (the paper source among them) in
// this engine property of its print-service backend, as name, value, name, value …
const auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString chosenBin(QPrinter &printer)
{
    const QStringList options = printer.printEngine()->property(kCupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == QLatin1String("media-source") || options[i] == QLatin1String("InputSlot"))
            return options[i + 1];
    }
    return {};
}

} // namespace

bool CupsPrinterSetupDialog::execute(TNkPrinter &printer)
{
    auto *cups = dynamic_cast<CupsPrinter *>(&printer);
    if (!cups)
        throw ENkPrinter(PrinterErrors::noSetupDialog());

    // An unknown name would make Qt open the dialog on the default queue instead.
    const QString name = cups->printerName();
    if (!cups->printerNames().contains(name))
        throw ENkPrinter(PrinterErrors::notFound(name));
    QPrinter setup(QPrinter::HighResolution);
    setup.setPrinterName(name);
    setup.setPageSize(cups->pageSize());
    setup.setPageOrientation(cups->orientation());

    QPrintDialog dialog(&setup, m_parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    cups->applySetup(setup.printerName(), setup.pageLayout().pageSize(), setup.pageLayout().orientation(),
                     chosenBin(setup));
    return true;
}

} // namespace mivo
