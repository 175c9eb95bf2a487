#pragma once

#include "orders/OrderList.h"
#include "shipment/Shipment.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mivo {

class JournalRecorder;
class TNkPrinter;
class TextWidths;

// The window's batch print without the window: a shop's order list read by a preset (or by
// field names), one entry per order with the check's result, and a choice of the sound ones
// printed as one job after the usual question.
class BatchSession {
public:
    // One order as the list shows it: a sound one with its shipment, or a bad row with why.
    struct Entry {
        int row = 0;        // the spreadsheet row the order starts on
        int shipment = -1;  // in shipments(), -1 for a bad row
        QString recipient;
        QString address;
        QStringList errors;  // "caption: reason", in the window's Japanese
        QStringList warnings;
    };
    // Refused: printing all while an order is faulty, which would leave it out unseen.
    enum class Printed { Declined, Done, Cancelled, NothingChosen, Refused };
    // Told before each page; answers false to stop before that page.
    using Progress = std::function<bool(int page, int pages)>;

    // base: the window's shipment. An order's page takes its sender and printer state from it,
    // its own values from the order, and the shipping date the window starts with (today,
    // printed): never what was typed for the slip in the window.
    explicit BatchSession(TShipment base) { setBase(std::move(base)); }
    // A new base for the next list read; the list shown stays as it was read.
    void setBase(TShipment base);

    // The measure of the slip's text: with one, an order whose value runs past its box on the
    // form, or holds a character the print's font lacks, is a faulty entry (FitCheck).
    void setTextWidths(std::shared_ptr<const TextWidths> widths) { m_widths = std::move(widths); }

    // Reads the list with the preset named (empty: columns named by the field names). The
    // answer is a fault of the file as a whole, when none of its rows can be listed.
    std::optional<QString> load(const QString &path, const QString &preset);
    const std::vector<Entry> &entries() const { return m_entries; }
    std::vector<TShipment> &shipments() { return m_shipments; }

    // Prints the entries chosen (indexes into entries(); none chosen: every entry) as one job,
    // after a question that names the count. All of them are refused while any entry is faulty,
    // naming the faulty rows; a choice that holds faulty entries says how many are left out
    // before the question. A stop from progress throws the job away whole: a batch is printed
    // entirely or not at all, like the command line's.
    // Each page of a job that was printed goes into journal, when one is given.
    Printed print(const std::vector<int> &chosen, TNkPrinter &printer, const Progress &progress = {},
                  JournalRecorder *journal = nullptr);

    // The file and preset of the last list read from the start directory, kept in its own file
    // there ("mivo_batch.ini"), so the window's settings file keeps its format.
    static QString memoryFileName() { return QStringLiteral("mivo_batch.ini"); }
    static QString memoryPath(const QString &startDir);
    static void remember(const QString &startDir, const QString &file, const QString &preset);
    static QString lastFile(const QString &startDir);
    static QString lastPreset(const QString &startDir);

    static QString printQuestion(int count);
    static QString faultyRefusal(const std::vector<int> &rows);
    static QString leftOutNote(int count);

private:
    TShipment m_base;
    std::vector<Entry> m_entries;
    std::vector<TShipment> m_shipments;
    std::vector<OrderList::Order> m_orders;  // by m_shipments, for the journal
    std::shared_ptr<const TextWidths> m_widths;
};

} // namespace mivo
