/*
 * Reads an order list into entries in sheet-row order, each holding either its shipment index or
 * its faults, and prints a choice of the sound ones as one job. load merges read errors, fit-check
 * errors and warnings by row, then replaces entries, shipments and orders together. print gathers
 * the pages, asks, and runs the batch print with a progress callback that stops it by throwing. It
 * then records the job in the journal. Static helpers build the messages and keep the last file
 * and preset in the start directory.
 */
#include "session/BatchSession.h"

#include "session/JournalRecorder.h"

#include "journal/Journal.h"
#include "orders/OrderPresets.h"
#include "platform/Clock.h"
#include "postal/PostalImport.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "print/BatchPrint.h"
#include "print/FitCheck.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <map>

namespace mivo {

using namespace Qt::StringLiterals;

namespace {

// Thrown from the progress callback to unwind out of BatchPrint::run; only print catches it, where
// it becomes Cancelled.
struct Stopped {};

constexpr auto kSection = u"batch";

} // namespace

void BatchSession::setBase(TShipment base)
{
    m_base = std::move(base);
    // Every batch page gets today's date, marked to print, whatever date the base carried.
    m_base.DateTimePicker_1 = Clock::today();
    m_base.CheckBox_Date_1 = true;
}

QString BatchSession::printQuestion(int count)
{
    return u"%1件を印刷しますか?"_s.arg(count);
}

QString BatchSession::faultyRefusal(const std::vector<int> &rows)
{
    // At most ten rows are named: 13 faulty rows name the first ten and add the remaining 3 as a
    // count.
    constexpr std::size_t kNamed = 10;
    QStringList named;
    for (std::size_t i = 0; i < rows.size() && i < kNamed; ++i)
        named.append(u"%1行目"_s.arg(rows[i]));
    QString list = named.join(u", "_s);
    if (rows.size() > kNamed)
        list += u" ほか%1件"_s.arg(rows.size() - kNamed);
    return u"エラーのある注文が%1件あります (%2)。\n"
           "一覧のファイルを直して読み込み直すか、印刷する注文を選んで下さい。"_s.arg(rows.size()).arg(list);
}

QString BatchSession::leftOutNote(int count)
{
    return u"選んだ注文のうち%1件はエラーがあるため印刷しません。"_s.arg(count);
}

std::optional<QString> BatchSession::load(const QString &path, const QString &preset)
{
    ColumnMap map;
    if (!preset.isEmpty()) {
        std::optional<ColumnMap> found = OrderPresets::load(preset);
        // A preset that is known but not yet supported is reported by its shown title; an unknown
        // name is reported as such.
        if (!found && OrderPresets::findPending(preset))
            return u"%1 には未対応です"_s.arg(OrderPresets::shownTitle(*OrderPresets::findPending(preset)));
        if (!found)
            return u"no preset '%1'"_s.arg(preset);
        map = std::move(*found);
    }
    // The postal table is looked up only when the map splits addresses at the city; otherwise a
    // default CityEnd is passed.
    const OrderList::CityEnd cityEnd = map.addressSplitAtCity
        ? PostalImport::cityEnd(PostalImport::searchPath(m_base.Label_CurrentDir, QCoreApplication::applicationDirPath()))
        : OrderList::CityEnd();
    OrderList::Result result = OrderList::read(path, m_base, map, OrderList::Keep::SoundOrders, cityEnd);
    std::map<int, Entry> byRow;
    QStringList whole;
    // Errors on the header row or before it belong to the file as a whole; the others are grouped
    // by row, so one row can collect several reasons.
    for (const OrderList::Issue &issue : std::as_const(result.errors)) {
        // Row 1 is the header: a fault there leaves no row to list.
        if (issue.row <= 1) {
            whole.append(issue.japaneseWithRow());
            continue;
        }
        Entry &e = byRow[issue.row];
        e.row = issue.row;
        e.errors.append(issue.japanese());
    }
    // File-wide faults end the load only when no shipment was read, and then the previous entries
    // stay as they were; with any shipment they are dropped.
    if (!whole.isEmpty() && result.shipments.empty())
        return whole.join(u'\n');
    for (std::size_t i = 0; i < result.shipments.size(); ++i) {
        const TShipment &s = result.shipments[i];
        // byRow merges a shipment with any read errors of the same row into one entry, which stays
        // faulty while its errors list is not empty.
        Entry &e = byRow[result.shipmentRows[i]];
        e.row = result.shipmentRows[i];
        e.shipment = int(i);
        e.recipient = s.Edit_Custo1;
        e.address = s.Edit_Add2.isEmpty() ? s.Edit_Add1 : s.Edit_Add1 + u' ' + s.Edit_Add2;
        // Without text widths no fit check runs, so only read errors can make an entry faulty.
        if (m_widths) {
            for (const FitIssue &issue : FitCheck::check(s, *m_widths))
                e.errors.append(issue.japaneseLine());
        }
    }
    // Warnings on rows that produced neither an error nor a shipment are dropped.
    for (const OrderList::Issue &issue : std::as_const(result.warnings)) {
        const auto found = byRow.find(issue.row);
        if (found != byRow.end())
            found->second.warnings.append(issue.japanese());
    }
    // std::map walks rows in ascending order, so entries follow the sheet. The three members are
    // replaced together so that each entry's shipment index points into the new m_shipments.
    m_entries.clear();
    m_entries.reserve(byRow.size());
    for (auto &[row, entry] : byRow)
        m_entries.push_back(std::move(entry));
    m_shipments = std::move(result.shipments);
    m_orders = std::move(result.orders);
    return std::nullopt;
}

BatchSession::Printed BatchSession::print(const std::vector<int> &chosen, TNkPrinter &printer, const Progress &progress,
                                          JournalRecorder *journal)
{
    std::vector<TShipment> pages;
    std::vector<PrintedJob::Origin> origins;
    std::vector<int> faultyRows;
    // An entry prints only with a shipment and no errors. When m_orders is shorter than
    // m_shipments, the page gets a default origin.
    const auto take = [&](const Entry &e) {
        if (e.shipment >= 0 && e.errors.isEmpty()) {
            pages.push_back(m_shipments[std::size_t(e.shipment)]);
            const std::size_t i = std::size_t(e.shipment);
            origins.push_back(i < m_orders.size() ? Journal::originOf(m_orders[i]) : PrintedJob::Origin());
        } else
            faultyRows.push_back(e.row);
    };
    // With nothing chosen, every entry is taken, and any faulty one refuses the whole print before
    // any question is asked.
    if (chosen.empty()) {
        for (const Entry &e : m_entries)
            take(e);
        if (!faultyRows.empty()) {
            MessageBox::error(faultyRefusal(faultyRows));
            return Printed::Refused;
        }
    } else {
        // Indexes outside entries() are skipped without a message.
        for (int index : chosen) {
            if (index >= 0 && std::size_t(index) < m_entries.size())
                take(m_entries[std::size_t(index)]);
        }
    }
    // A choice made only of faulty entries is refused the same way. A choice with some sound ones
    // goes on, with the left-out note put before the question.
    if (pages.empty() && !faultyRows.empty()) {
        MessageBox::error(faultyRefusal(faultyRows));
        return Printed::Refused;
    }
    if (pages.empty())
        return Printed::NothingChosen;
    QString question = printQuestion(int(pages.size()));
    if (!faultyRows.empty())
        question = leftOutNote(int(faultyRows.size())) + u'\n' + question;
    if (MessageBox::question(question) != MessageBox::Answer::Yes)
        return Printed::Declined;
    PrintedJob printed;
    try {
        // The callback returns to go on; a false answer throws Stopped, so no origins are attached
        // and nothing reaches the journal.
        printed = BatchPrint::run(pages, printer, [&](int page, int count) {
            if (progress && !progress(page, count))
                throw Stopped();
        });
    } catch (const Stopped &) {
        return Printed::Cancelled;
    }
    // Origins were pushed in the same order as pages, so they line up page by page.
    printed.origins = std::move(origins);
    if (journal)
        journal->record(m_base.Label_CurrentDir, printed);
    return Printed::Done;
}

QString BatchSession::memoryPath(const QString &startDir)
{
    return QDir(startDir).filePath(memoryFileName());
}

void BatchSession::remember(const QString &startDir, const QString &file, const QString &preset)
{
    ProfileFile memory(memoryPath(startDir));
    memory.writeStrings(kSection, {{u"file"_s, file}, {u"preset"_s, preset}});
}

QString BatchSession::lastFile(const QString &startDir)
{
    return ProfileFile(memoryPath(startDir)).readString(kSection, u"file", QString());
}

QString BatchSession::lastPreset(const QString &startDir)
{
    return ProfileFile(memoryPath(startDir)).readString(kSection, u"preset", QString());
}

} // namespace mivo
