#pragma once

#include "platform/printers/NkPrinter.h"

class QWidget;

namespace mivo {

// The system's print dialog (Qt's, on the print service) opened on the selected printer of a
// CupsPrinter. On OK the printer, paper size, orientation and paper source chosen there become
// the printer's own; on Cancel nothing changes.
class CupsPrinterSetupDialog : public TNkPrinterSetupDialog {
public:
    explicit CupsPrinterSetupDialog(QWidget *parent = nullptr) : m_parent(parent) {}

    // Raises ENkPrinter for a printer that is not of the print service.
    bool execute(TNkPrinter &printer) override;

private:
    QWidget *m_parent;
};

} // namespace mivo
