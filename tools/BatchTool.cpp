#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "tools/OrderList.h"
#include "tools/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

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
};

const QString kUsage =
    u"batch [--printer NAME | --pdf FILE] [--start-dir DIR] [--sender N] [--check] [--columns MAP.json] ORDERS.csv"_s;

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

} // namespace

// Checks every row of an order list before anything else; with --check that is all it does.
// Exit 0 when every row is sound (the shipments on standard output as JSON with --check), 2 with
// every bad row listed on standard error and nothing printed, 1 for what failed beyond the input.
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

    // TODO(lead): the base is the window's start state from a.startDir (settings file, printer
    // registration and the current feed's offsets) with the sender of profile a.sender.
    const TShipment base;

    const OrderList::Result result = OrderList::read(a.orders, base, columns);
    const QString name = QFileInfo(a.orders).fileName();
    if (!result.ignoredColumns.isEmpty())
        fail(kOk, u"%1: columns ignored (no field of that name): %2"_s.arg(name, result.ignoredColumns.join(", "_L1)));
    for (const OrderList::Issue &warning : result.warnings)
        fail(kOk, u"%1: warning: %2"_s.arg(name, warning.toString()));
    if (!result.errors.isEmpty()) {
        for (const OrderList::Issue &error : result.errors)
            fail(kBadInput, u"%1: %2"_s.arg(name, error.toString()));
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

    // TODO(lead): one job (or one PDF with --pdf) with a page per shipment, in the file's order.
    return fail(kFailed, u"printing a batch is not available yet; --check checks the list"_s);
}

} // namespace mivo::tool
