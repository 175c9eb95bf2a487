#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "print/BatchPrint.h"
#include "print/FitCheck.h"
#include "print/SlipTextWidths.h"
#include "print/StartState.h"
#include "orders/OrderList.h"
#include "orders/OrderPresets.h"
#include "postal/PostalImport.h"
#include "tools/CommandLine.h"
#include "journal/Journal.h"
#include "tools/JournalTool.h"
#include "tools/PrintTarget.h"
#include "formats/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace mivo::tool {

namespace {

using namespace Qt::StringLiterals;

constexpr int kSenderProfiles = 10;

struct BatchArgs {
    QString startDir;
    QString columns;
    QString preset;
    QString orders;
    int sender = 1;
    bool check = false;
    bool journal = true;
};

std::optional<QString> readArgs(const Arguments &args, BatchArgs &out)
{
    out.startDir = args.value(u"--start-dir"_s, u"."_s);
    out.columns = args.value(u"--columns"_s);
    out.preset = args.value(u"--preset"_s);
    out.orders = args.operands().front();
    out.check = args.has(u"--check"_s);
    out.journal = !args.has(u"--no-journal"_s);
    if (args.has(u"--sender"_s)) {
        const QString value = args.value(u"--sender"_s);
        bool ok = false;
        out.sender = value.toInt(&ok);
        if (!ok || out.sender < 1 || out.sender > kSenderProfiles)
            return u"--sender takes a profile from 1 to %1, not '%2'"_s.arg(kSenderProfiles).arg(value);
    }
    if (!QFileInfo(out.startDir).isDir())
        return u"--start-dir '%1' is no folder"_s.arg(out.startDir);
    return std::nullopt;
}

// The window's start state from the start directory, on the printer the batch will use: the
// settings file, the registered printer and offsets of the current feed, the sender profile.
// Input faults (a missing or unreadable file, a registration that is no number) give kBadInput,
// a printer the system cannot give kFailed.
std::optional<InputError> loadBase(const BatchArgs &a, TNkPrinter &printer, TShipment &base)
{
    try {
        base = StartState::load(printer, a.startDir, a.sender - 1);
        return std::nullopt;
    } catch (const ENkPrinter &e) {
        return InputError{kFailed, e.message()};
    } catch (const Exception &e) {
        return InputError{kBadInput, u"--start-dir %1: %2"_s.arg(a.startDir, e.message())};
    }
}

// "page N of M" on one line of the terminal, rewritten for each page (an order of several rows
// is one page); nothing when standard error goes to a file or a pipe, where a line per page
// would only bury the messages.
class ProgressLine {
public:
    ProgressLine() : m_shown(::isatty(2) == 1) {}
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    BatchPrint::Progress callback()
    {
        if (!m_shown)
            return {};
        return [this](int page, int pages) {
            std::fprintf(stderr, "\rpage %d of %d", page, pages);
            std::fflush(stderr);
            m_open = true;
        };
    }
    void finish()
    {
        if (m_open)
            std::fputc('\n', stderr);
        m_open = false;
    }

private:
    bool m_shown;
    bool m_open = false;
};

// The check's answer, {...head, "shipments": [...]}, written a shipment at a time: the whole
// document at once would take several times the memory of the list itself.
int writeCheck(const QJsonObject &head, const std::vector<TShipment> &shipments)
{
    QFile out;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(kFailed, u"cannot write the output: %1"_s.arg(out.errorString()));
    QByteArray text = QJsonDocument(head).toJson(QJsonDocument::Indented);
    // The head's closing brace gives way to the list; the head is never empty.
    text.truncate(text.lastIndexOf('}'));
    while (text.endsWith('\n'))
        text.chop(1);
    text += ",\n    \"shipments\": [";
    bool ok = out.write(text) == text.size();
    for (std::size_t i = 0; ok && i < shipments.size(); ++i) {
        QByteArray item = QJsonDocument(ShipmentJson::toJson(shipments[i])).toJson(QJsonDocument::Compact);
        item.prepend(i == 0 ? "\n        " : ",\n        ");
        ok = out.write(item) == item.size();
    }
    const QByteArray end = "\n    ]\n}\n";
    // A buffered write may only fail when the buffer goes out: both steps are checked.
    if (!ok || out.write(end) != end.size() || !out.flush())
        return fail(kFailed, u"cannot write the output: %1"_s.arg(out.errorString()));
    return kOk;
}

} // namespace


// Checks every row of an order list before anything else; with --check that is all it does.
// Exit 0 when every row is sound and printed (the shipments on standard output as JSON with
// --check, else the job), 2 with every bad row listed on standard error and nothing printed,
// 1 for a printer or file failure.
int runBatch(const QStringList &args)
{
    const CommandRow &declared = CommandLine::command("batch");
    Arguments parsed;
    if (const auto error = CommandLine::parse(declared, args, parsed))
        return fail(kBadInput, *error);
    if (parsed.helpAsked())
        return CommandLine::printHelp(declared);
    if (parsed.has(u"--list-presets"_s)) {
        std::fputs(OrderPresets::listing().toUtf8().constData(), stdout);
        return std::fflush(stdout) == 0 ? kOk : kFailed;
    }
    BatchArgs a;
    if (const auto error = readArgs(parsed, a))
        return fail(kBadInput, *error);

    OrderList::ColumnMap columns;
    if (!a.columns.isEmpty()) {
        columns.name = u"the column map %1"_s.arg(QFileInfo(a.columns).fileName());
        if (const auto error = OrderList::readColumnMap(a.columns, columns))
            return fail(kBadInput, *error);
    } else if (!a.preset.isEmpty()) {
        std::optional<ColumnMap> preset = OrderPresets::load(a.preset);
        if (const OrderPresets::Pending *pending = OrderPresets::findPending(a.preset); !preset && pending)
            return fail(kBadInput, u"--preset: '%1' is not yet available: %2"_s.arg(a.preset, QString::fromUtf8(pending->note)));
        if (!preset) {
            QStringList names;
            for (const OrderPresets::Preset &p : OrderPresets::all())
                names.append(p.name);
            return fail(kBadInput, u"--preset: no preset '%1' (%2)"_s.arg(a.preset, names.join(", "_L1)));
        }
        columns = std::move(*preset);
    }

    // The printer exists before the base, since the registration selects its printer on it.
    // A check prints nothing and needs no print service: the PDF target stands in, and the
    // offsets it checks do not depend on the printer.
    PrintTarget target(parsed);
    TNkPrinter &printer = target.open(a.check);
    TShipment base;
    if (const auto error = loadBase(a, printer, base))
        return fail(error->code, error->message);

    const OrderList::CityEnd cityEnd = columns.addressSplitAtCity
        ? PostalImport::cityEnd(PostalImport::searchPath(a.startDir, QCoreApplication::applicationDirPath()))
        : OrderList::CityEnd();
    OrderList::Result result = OrderList::read(a.orders, base, columns, OrderList::Keep::NothingOnFault, cityEnd);
    // Only a list sound so far keeps its shipments; the slip's text is measured on them.
    const SlipTextWidths widths;
    for (std::size_t i = 0; i < result.shipments.size(); ++i) {
        const int row = result.shipmentRows[i];
        for (const FitIssue &issue : FitCheck::check(result.shipments[i], widths))
            result.errors.append({row, row, issue.field, issue.english, issue.caption, issue.japanese});
    }
    const QString name = QFileInfo(a.orders).fileName();
    if (!result.ignoredColumns.isEmpty())
        warn(u"%1: columns ignored (no field of that name): %2"_s.arg(name, result.ignoredColumns.join(", "_L1)));
    for (const OrderList::Issue &warning : result.warnings)
        warn(u"%1: warning: %2"_s.arg(name, warning.toString()));
    if (!result.errors.isEmpty()) {
        for (const OrderList::Issue &error : result.errors)
            warn(u"%1: %2"_s.arg(name, error.toString()));
        return fail(kBadInput, u"%1: nothing printed; every fault found is listed above"_s.arg(name));
    }

    if (a.check) {
        QJsonObject out;
        out.insert(u"file"_s, QFileInfo(a.orders).absoluteFilePath());
        out.insert(u"encoding"_s, result.encoding);
        out.insert(u"rows"_s, result.rows);
        out.insert(u"orders"_s, qint64(result.shipments.size()));
        out.insert(u"warnings"_s, result.warnings.size());
        return writeCheck(out, result.shipments);
    }
    if (result.shipments.empty())
        return fail(kBadInput, u"%1: no order to print"_s.arg(name));

    QJsonObject out;
    try {
        target.selectNamed();
        ProgressLine progress;
        PrintedJob printed = BatchPrint::run(result.shipments, printer, progress.callback());
        progress.finish();
        for (const OrderList::Order &order : result.orders)
            printed.origins.push_back(Journal::originOf(order));
        PrintTarget::describe(printed, out);
        out.insert(u"pages"_s, qint64(printed.slips.size()));
        if (a.journal)
            journalPrinted(a.startDir, u"batch"_s, printed);
        out.insert(u"Label_dpix"_s, result.shipments.front().Label_dpix);
        out.insert(u"Label_dpiy"_s, result.shipments.front().Label_dpiy);
    } catch (const Exception &e) {
        const int code = PrintTarget::exitCode(e);
        // A value the slip cannot use stops the job before a page leaves: say so.
        return fail(code, code == kBadInput ? u"%1: nothing printed: %2"_s.arg(name, e.message()) : e.message());
    }
    return writeJson(out);
}

} // namespace mivo::tool
