#pragma once

#include <QString>

namespace mivo {

class TShipment;
class TNkPrinter;

// The window's side of the journal: one entry for each slip it printed, in the journal of the
// start directory. A journal that cannot be written never stops a print: its fault is told
// once in a run, in a notice, and every later print goes on without a word.
class JournalRecorder {
public:
    // Off until the window turns it on (its extended mode).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // Records the slip just printed on printer; reprintOf is the entry it printed again, 0 for
    // a first print. Answers whether an entry was written.
    bool recordPrint(const TShipment &shipment, const TNkPrinter &printer, qint64 reprintOf = 0);

    // The last fault, empty after a good write.
    const QString &lastError() const { return m_lastError; }

private:
    bool m_enabled = false;
    bool m_told = false;
    QString m_lastError;
};

} // namespace mivo
