#include "session/JournalRecorder.h"

#include "journal/Journal.h"
#include "platform/MessageBox.h"
#include "platform/printers/NkPrinter.h"
#include "shipment/Shipment.h"

namespace mivo {

bool JournalRecorder::recordPrint(const TShipment &shipment, const TNkPrinter &printer, qint64 reprintOf)
{
    if (!m_enabled)
        return false;
    JournalEntry entry;
    entry.source = QStringLiteral("window");
    entry.shipment = shipment;
    entry.reprintOf = reprintOf;
    try {
        const QStringList names = printer.printerNames();
        const int index = printer.printerIndex();
        if (index >= 0 && index < names.size())
            entry.printer = names.at(index);
        entry.jobId = printer.lastJobId();
    } catch (const Exception &) {
        // The slip is printed; a printer that cannot name itself now leaves the name empty.
    }
    try {
        Journal journal(Journal::path(shipment.Label_CurrentDir), Journal::Access::Write);
        journal.append(entry);
        m_lastError.clear();
        return true;
    } catch (const Exception &e) {
        m_lastError = e.message();
    }
    if (!m_told) {
        m_told = true;
        MessageBox::notice(QStringLiteral("印刷しましたが、履歴に残せませんでした。\n%1").arg(m_lastError));
    }
    return false;
}

} // namespace mivo
