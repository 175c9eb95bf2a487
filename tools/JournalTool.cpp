/*
 * Runs the journal command: reads its options into JournalArgs, checks that they choose at most
 * one mode, then lists, reprints or forgets entries of the start directory's journal. Listing
 * queries the journal with fields and writes either a JSON array of entryJson objects or a CSV
 * whose rows take dates and shipment values from entryJson. Reprinting opens the print target,
 * prints the stored shipment as it was, and journals the new job as a reprint of the old entry. A
 * journaling failure after printing only warns, here and in journalPrinted.
 */
#include "tools/Commands.h"
#include "tools/JournalTool.h"

#include "formats/CsvWriter.h"
#include "journal/Journal.h"
#include "journal/Reprint.h"
#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "print/PrintCommand.h"
#include "shipment/ShipmentFields.h"
#include "shipment/SlipNumber.h"
#include "tools/CommandLine.h"
#include "tools/PrintTarget.h"
#include "formats/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

#include <sys/stat.h>

namespace mivo::tool {

namespace {

using namespace Qt::StringLiterals;

// The three modes as separate forms, quoted when readArgs finds more than one mode given.
const QString kUsage = u"journal [--start-dir DIR] [--since DATE] [--search TEXT] [--csv] | "
                       "journal [--start-dir DIR] --reprint ID [--printer NAME | --pdf FILE] | "
                       "journal [--start-dir DIR] --forget-before DATE"_s;

// A zero reprint and invalid QDateTimes stand for options not given; readArgs fills only the
// fields whose options are present.
struct JournalArgs {
    QString startDir = u"."_s;
    QDateTime since;
    QString search;
    bool csv = false;
    qint64 reprint = 0;
    QDateTime forgetBefore;
};

// A day as "yyyy-MM-dd", taken from its first moment in local time.
std::optional<QDateTime> parseDay(const QString &text)
{
    // A text in another format, or a day that does not exist, gives an invalid QDate and so
    // nullopt.
    const QDate day = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!day.isValid())
        return std::nullopt;
    // startOfDay is local midnight, or the first moment that exists on that day when the zone
    // skips midnight.
    return day.startOfDay();
}

std::optional<QString> readArgs(const Arguments &args, JournalArgs &out)
{
    out.startDir = args.value(u"--start-dir"_s, u"."_s);
    out.search = args.value(u"--search"_s);
    out.csv = args.has(u"--csv"_s);
    // Both date options share one loop, and the conditional chooses which field the parsed day
    // goes into.
    for (const QString &option : {u"--since"_s, u"--forget-before"_s}) {
        if (!args.has(option))
            continue;
        const QString value = args.value(option);
        const auto day = parseDay(value);
        if (!day)
            return u"%1 takes a date as yyyy-MM-dd, not '%2'"_s.arg(option, value);
        (option == "--since"_L1 ? out.since : out.forgetBefore) = *day;
    }
    if (args.has(u"--reprint"_s)) {
        const QString value = args.value(u"--reprint"_s);
        bool ok = false;
        // ok is false for text that is not a number and for values that overflow qint64. Zero and
        // negative ids are refused as well, so reprint > 0 means a reprint was asked for.
        out.reprint = value.toLongLong(&ok);
        if (!ok || out.reprint < 1)
            return u"--reprint takes an entry's id, not '%1'"_s.arg(value);
    }
    const bool listing = out.csv || args.has(u"--search"_s) || args.has(u"--since"_s);
    // Counts the modes given. "--csv --reprint 3" counts two and is refused; no option at all
    // counts zero and lists every entry.
    const int modes = int(listing) + int(out.reprint > 0) + int(out.forgetBefore.isValid());
    if (modes > 1)
        return u"list, --reprint and --forget-before go alone (%1)"_s.arg(kUsage);
    // --printer and --pdf have a use only with --reprint.
    if ((args.has(u"--printer"_s) || args.has(u"--pdf"_s)) && out.reprint == 0)
        return u"--printer and --pdf belong to --reprint"_s;
    // By the name's own bytes: a folder unpacked from a Windows archive keeps a name that is no UTF-8.
    struct stat folder {};
    // stat follows symbolic links, so a link to a folder is accepted. A missing path and a plain
    // file both give the same message.
    if (::stat(toNativeName(out.startDir).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return u"--start-dir '%1' is no folder"_s.arg(out.startDir);
    return std::nullopt;
}

// Local time with its offset from UTC, so a script reads the moment without knowing the zone.
QString localTime(const QDateTime &when)
{
    // Converts to local time, then fixes that offset so the ISO text carries it, as in "+09:00".
    const QDateTime local = when.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

// Optional keys are left out when they are empty or zero, so a script tests whether they are
// present. id, printedAt, source and shipment are always written.
QJsonObject entryJson(const JournalEntry &e)
{
    QJsonObject o;
    o.insert(u"id"_s, e.id);
    o.insert(u"printedAt"_s, localTime(e.printedAt));
    o.insert(u"source"_s, e.source);
    if (!e.printer.isEmpty())
        o.insert(u"printer"_s, e.printer);
    if (e.jobId)
        o.insert(u"job"_s, e.jobId);
    if (!e.pdfFile.isEmpty())
        o.insert(u"file"_s, e.pdfFile);
    if (e.reprintOf)
        o.insert(u"reprintOf"_s, e.reprintOf);
    if (!e.slipNumber.isEmpty())
        o.insert(u"slip_number"_s, SlipNumber::formatted(e.slipNumber));
    if (!e.platform.isEmpty())
        o.insert(u"platform"_s, e.platform);
    if (!e.orderNumber.isEmpty())
        o.insert(u"order_number"_s, e.orderNumber);
    // items is stored as JSON text; text that does not parse as an array gives an empty array.
    if (!e.items.isEmpty())
        o.insert(u"items"_s, QJsonDocument::fromJson(e.items.toUtf8()).array());
    if (!e.spoiledAt.isNull())
        o.insert(u"spoiled"_s, QJsonObject{{u"at"_s, localTime(e.spoiledAt)}, {u"reason"_s, e.spoiledReason}});
    o.insert(u"shipment"_s, ShipmentJson::toJson(e.shipment));
    return o;
}

int writeCsv(const std::vector<JournalEntry> &entries)
{
    QStringList header = {u"id"_s, u"printedAt"_s, u"source"_s, u"printer"_s, u"job"_s, u"file"_s, u"reprintOf"_s};
    for (const ShipmentField &f : shipmentFields())
        header.append(QString(f.name));
    // After the columns a sheet made from an earlier export already reads by their place.
    header << u"slip_number"_s << u"platform"_s << u"order_number"_s << u"items"_s << u"spoiled"_s
           << u"spoiled_reason"_s;
    CsvWriter csv;
    csv.writeRecord(header);
    for (const JournalEntry &e : entries) {
        const QJsonObject o = entryJson(e);
        const QJsonObject s = o.value(u"shipment"_s).toObject();
        // The leading columns repeat entryJson's values; a zero job or reprint id becomes an empty
        // cell.
        QStringList row = {QString::number(e.id), o.value(u"printedAt"_s).toString(), e.source, e.printer,
                           e.jobId ? QString::number(e.jobId) : QString(), e.pdfFile,
                           e.reprintOf ? QString::number(e.reprintOf) : QString()};
        for (const ShipmentField &f : shipmentFields()) {
            // Each field's value comes from the entry's shipment JSON. Booleans become "true" or
            // "false", numbers become integers through toInt, and anything else becomes its
            // string.
            const QJsonValue v = s.value(QString(f.name));
            row.append(v.isBool() ? (v.toBool() ? u"true"_s : u"false"_s)
                       : v.isDouble() ? QString::number(v.toInt())
                                      : v.toString());
        }
        // The trailing columns follow the header after the fields. items stays the stored JSON
        // text, and spoiled is a local time with its offset.
        row << (e.slipNumber.isEmpty() ? QString() : SlipNumber::formatted(e.slipNumber)) << e.platform
            << e.orderNumber << e.items << (e.spoiledAt.isNull() ? QString() : localTime(e.spoiledAt))
            << e.spoiledReason;
        csv.writeRecord(row);
    }
    // Whatever writeStdout returns becomes the command's exit code.
    return writeStdout(csv.bytes());
}

int reprint(const JournalArgs &a, const Arguments &args, Journal &journal)
{
    // An unknown id is an input error with exit 2, found before any printer is opened.
    const std::optional<JournalEntry> entry = journal.find(a.reprint);
    if (!entry)
        return fail(kBadInput, u"%1: no entry %2"_s.arg(journal.file()).arg(a.reprint));
    PrintedJob printed;
    QJsonObject out;
    try {
        PrintTarget target(args);
        TNkPrinter &printer = target.open();
        target.selectNamedOrDefault();
        printed = Reprint::print(*entry, Reprint::Rule::AsItWas, entry->shipment, printer);
        PrintTarget::describe(printed, out);
    } catch (const Exception &e) {
        return fail(PrintTarget::exitCode(e), e.message());
    }
    try {
        // appendJob returns ids, and the first is reported. A failure here comes after the page
        // has gone out, so it only warns and the command still succeeds.
        out.insert(u"id"_s, journal.appendJob(printed, u"print"_s, entry->id).front());
    } catch (const Exception &e) {
        warn(u"printed, but not journaled: %1"_s.arg(e.message()));
    }
    out.insert(u"reprintOf"_s, entry->id);
    out.insert(u"Label_dpix"_s, printed.slips.front().Label_dpix);
    out.insert(u"Label_dpiy"_s, printed.slips.front().Label_dpiy);
    return writeJson(out);
}

} // namespace

// Journaling never fails the print: the job has already been handed over, so any error is only
// written as a warning.
void journalPrinted(const QString &startDir, const QString &source, const PrintedJob &job)
{
    try {
        Journal::record(startDir, job, source);
    } catch (const Exception &e) {
        warn(u"printed, but not journaled: %1"_s.arg(e.message()));
    }
}

// Lists the journal of the start directory as JSON (or CSV), newest first; prints one of its
// entries again; or deletes the entries before a day. Exit 0 done, 2 arguments or an id that is
// not in the journal, 1 a journal, printer or output failure.
int runJournal(const QStringList &given)
{
    const CommandRow &declared = CommandLine::command("journal");
    Arguments args;
    if (const auto error = CommandLine::parse(declared, given, args))
        return fail(kBadInput, *error);
    if (args.helpAsked())
        return CommandLine::printHelp(declared);
    JournalArgs a;
    if (const auto error = readArgs(args, a))
        return fail(kBadInput, *error);
    const QString path = Journal::path(a.startDir);
    try {
        if (a.reprint > 0) {
            // Reprint needs write access to add the new entry.
            Journal journal(path, Journal::Access::Write);
            return reprint(a, args, journal);
        }
        if (a.forgetBefore.isValid()) {
            // Nothing to forget creates no journal.
            struct stat file {};
            // lstat checks for the journal file without opening it, so forgetting in a folder that
            // has no journal reports 0 deleted and creates no file.
            const qint64 deleted = ::lstat(toNativeName(path).constData(), &file) == 0
                ? Journal(path, Journal::Access::Write).forgetBefore(a.forgetBefore)
                : 0;
            QJsonObject out;
            out.insert(u"file"_s, QFileInfo(path).absoluteFilePath());
            out.insert(u"deleted"_s, deleted);
            return writeJson(out);
        }
        Journal journal(path, Journal::Access::Read);
        Journal::Query query;
        query.search = a.search;
        query.since = a.since;
        // Asks for the shipment fields, which both entryJson and writeCsv write out.
        query.withFields = true;
        const std::vector<JournalEntry> entries = journal.list(query);
        if (a.csv)
            return writeCsv(entries);
        QJsonArray out;
        for (const JournalEntry &e : entries)
            out.append(entryJson(e));
        return writeJson(out);
    } catch (const Exception &e) {
        return fail(kFailed, e.message());
    }
}

} // namespace mivo::tool
