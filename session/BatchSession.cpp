#include "session/BatchSession.h"

#include "session/JournalRecorder.h"

#include "orders/OrderPresets.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "print/BatchPrint.h"
#include "print/PrintCommand.h"

#include <QDir>

#include <algorithm>
#include <map>

namespace mivo {

using namespace Qt::StringLiterals;

namespace {

struct Stopped {};

constexpr auto kSection = u"batch";

} // namespace

std::optional<QString> BatchSession::load(const QString &path, const QString &preset)
{
    ColumnMap map;
    if (!preset.isEmpty()) {
        std::optional<ColumnMap> found = OrderPresets::load(preset);
        if (!found)
            return u"no preset '%1'"_s.arg(preset);
        map = std::move(*found);
    }
    OrderList::Result result = OrderList::read(path, m_base, map, OrderList::Keep::SoundOrders);
    std::map<int, Entry> byRow;
    QStringList whole;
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
    if (!whole.isEmpty() && result.shipments.empty())
        return whole.join(u'\n');
    for (std::size_t i = 0; i < result.shipments.size(); ++i) {
        const TShipment &s = result.shipments[i];
        Entry &e = byRow[result.shipmentRows[i]];
        e.row = result.shipmentRows[i];
        e.shipment = int(i);
        e.recipient = s.Edit_Custo1;
        e.address = s.Edit_Add2.isEmpty() ? s.Edit_Add1 : s.Edit_Add1 + u' ' + s.Edit_Add2;
    }
    for (const OrderList::Issue &issue : std::as_const(result.warnings)) {
        const auto found = byRow.find(issue.row);
        if (found != byRow.end())
            found->second.warnings.append(issue.japanese());
    }
    m_entries.clear();
    m_entries.reserve(byRow.size());
    for (auto &[row, entry] : byRow)
        m_entries.push_back(std::move(entry));
    m_shipments = std::move(result.shipments);
    return std::nullopt;
}

BatchSession::Printed BatchSession::print(const std::vector<int> &chosen, TNkPrinter &printer, const Progress &progress,
                                          JournalRecorder *journal)
{
    std::vector<TShipment> pages;
    const auto take = [&](const Entry &e) {
        if (e.shipment >= 0 && e.errors.isEmpty())
            pages.push_back(m_shipments[std::size_t(e.shipment)]);
    };
    if (chosen.empty()) {
        for (const Entry &e : m_entries)
            take(e);
    } else {
        for (int index : chosen) {
            if (index >= 0 && std::size_t(index) < m_entries.size())
                take(m_entries[std::size_t(index)]);
        }
    }
    if (pages.empty())
        return Printed::NothingChosen;
    if (MessageBox::question(PrintCommand::question()) != MessageBox::Answer::Yes)
        return Printed::Declined;
    try {
        BatchPrint::run(pages, printer, [&](int page, int count) {
            if (progress && !progress(page, count))
                throw Stopped();
        });
    } catch (const Stopped &) {
        return Printed::Cancelled;
    }
    if (journal) {
        for (const TShipment &page : pages)
            journal->recordPrint(page, printer);
    }
    return Printed::Done;
}

QString BatchSession::memoryPath(const QString &startDir)
{
    return QDir(startDir).filePath(u"mivo_batch.ini"_s);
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
