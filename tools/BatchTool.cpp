#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/CupsPrinter.h"
#include "platform/Exceptions.h"
#include "platform/PdfFilePrinter.h"
#include "platform/PrinterErrors.h"
#include "print/BatchPrint.h"
#include "session/MainSession.h"
#include "tools/JournalTool.h"
#include "tools/OrderList.h"
#include "tools/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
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
    QString printer;  // empty: the system's default printer
    QString pdf;
    QString startDir = u"."_s;
    QString columns;
    QString orders;
    int sender = 1;
    bool check = false;
    bool journal = true;
};

const QString kUsage =
    u"batch [--printer NAME | --pdf FILE] [--start-dir DIR] [--sender N] [--check] [--columns MAP.json] [--no-journal] ORDERS.csv"_s;

std::optional<QString> parseArgs(const QStringList &args, BatchArgs &out)
{
    bool targetChosen = false;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsDone || !arg.startsWith(u'-') || arg == "-"_L1) {
            if (!out.orders.isEmpty())
                return u"one order list only, '%1' is a second (%2)"_s.arg(arg, kUsage);
            out.orders = arg;
            continue;
        }
        if (arg == "--"_L1) {
            optionsDone = true;
            continue;
        }
        if (arg == "--check"_L1) {
            out.check = true;
            continue;
        }
        if (arg == "--no-journal"_L1) {
            out.journal = false;
            continue;
        }
        QString *value = nullptr;
        if (arg == "--printer"_L1 || arg == "--pdf"_L1) {
            if (targetChosen)
                return u"give either --printer or --pdf, once"_s;
            targetChosen = true;
            value = arg == "--printer"_L1 ? &out.printer : &out.pdf;
        } else if (arg == "--start-dir"_L1 || arg == "--columns"_L1 || arg == "--sender"_L1) {
            value = arg == "--start-dir"_L1 ? &out.startDir : arg == "--columns"_L1 ? &out.columns : nullptr;
        } else {
            return u"unknown argument '%1' (%2)"_s.arg(arg, kUsage);
        }
        if (i + 1 >= args.size() || args[i + 1].isEmpty() || args[i + 1].startsWith("--"_L1))
            return u"%1 needs a value"_s.arg(arg);
        const QString &next = args[++i];
        if (value) {
            *value = next;
            continue;
        }
        bool ok = false;
        out.sender = next.toInt(&ok);
        if (!ok || out.sender < 1 || out.sender > kSenderProfiles)
            return u"--sender takes a profile from 1 to %1, not '%2'"_s.arg(kSenderProfiles).arg(next);
    }
    if (out.orders.isEmpty())
        return u"no order list given (%1)"_s.arg(kUsage);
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
        MainSession session(printer);
        session.loadBase(a.startDir, a.sender - 1);
        base = session.shipment();
        return std::nullopt;
    } catch (const ENkPrinter &e) {
        return InputError{kFailed, e.message()};
    } catch (const Exception &e) {
        return InputError{kBadInput, u"--start-dir %1: %2"_s.arg(a.startDir, e.message())};
    }
}

// "row N of M" on one line of the terminal, rewritten for each row; nothing when standard error
// goes to a file or a pipe, where a line per row would only bury the messages.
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
            std::fprintf(stderr, "\rrow %d of %d", page, pages);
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

} // namespace

// Checks every row of an order list before anything else; with --check that is all it does.
// Exit 0 when every row is sound and printed (the shipments on standard output as JSON with
// --check, else the job), 2 with every bad row listed on standard error and nothing printed,
// 1 for a printer or file failure.
int runBatch(const QStringList &args)
{
    BatchArgs a;
    if (const auto error = parseArgs(args, a))
        return fail(kBadInput, *error);

    OrderList::ColumnMap columns;
    if (!a.columns.isEmpty()) {
        if (const auto error = OrderList::readColumnMap(a.columns, columns))
            return fail(kBadInput, *error);
    }

    // The printer exists before the base, since the registration selects its printer on it.
    // A check prints nothing and needs no print service: the PDF target stands in (it writes
    // only when a job ends), and the offsets it checks do not depend on the printer.
    std::unique_ptr<TNkPrinter> printer;
    CupsPrinter *queue = nullptr;
    if (a.check || !a.pdf.isEmpty()) {
        printer = std::make_unique<PdfFilePrinter>(a.pdf);
    } else {
        auto cups = std::make_unique<CupsPrinter>();
        queue = cups.get();
        printer = std::move(cups);
    }
    TShipment base;
    if (const auto error = loadBase(a, *printer, base))
        return fail(error->code, error->message);

    OrderList::Result result = OrderList::read(a.orders, base, columns);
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
        QJsonArray shipments;
        for (const TShipment &s : result.shipments)
            shipments.append(ShipmentJson::toJson(s));
        QJsonObject out;
        out.insert(u"file"_s, QFileInfo(a.orders).absoluteFilePath());
        out.insert(u"encoding"_s, result.encoding);
        out.insert(u"rows"_s, result.rows);
        out.insert(u"warnings"_s, result.warnings.size());
        out.insert(u"shipments"_s, shipments);
        return writeJson(out);
    }
    if (result.shipments.empty())
        return fail(kBadInput, u"%1: no order to print"_s.arg(name));

    QJsonObject out;
    try {
        if (queue && !a.printer.isEmpty()) {
            // Never let an unknown name fall through to another queue.
            const int index = queue->printerNames().indexOf(a.printer);
            if (index < 0)
                return fail(kFailed, PrinterErrors::notFound(a.printer));
            queue->setPrinterIndex(index);
        }
        ProgressLine progress;
        const int pages = BatchPrint::run(result.shipments, *printer, progress.callback());
        progress.finish();
        if (queue) {
            out.insert(u"printer"_s, queue->printerName());
            out.insert(u"job"_s, queue->lastJobId());
        } else {
            out.insert(u"file"_s, QFileInfo(a.pdf).absoluteFilePath());
        }
        out.insert(u"pages"_s, pages);
        if (a.journal)
            journalPrinted(a.startDir, u"batch"_s,
                           queue ? PrintedJob{queue->printerName(), queue->lastJobId(), {}}
                                 : PrintedJob{{}, 0, QFileInfo(a.pdf).absoluteFilePath()},
                           result.shipments);
        out.insert(u"Label_dpix"_s, result.shipments.front().Label_dpix);
        out.insert(u"Label_dpiy"_s, result.shipments.front().Label_dpiy);
    } catch (const EConvertError &e) {
        return fail(kBadInput, u"%1: nothing printed: %2"_s.arg(name, e.message()));
    } catch (const Exception &e) {
        return fail(kFailed, e.message());
    }
    return writeJson(out);
}

} // namespace mivo::tool
