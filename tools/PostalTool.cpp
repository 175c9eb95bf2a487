#include "tools/Commands.h"

#include "postal/PostalCode.h"
#include "postal/PostalEntry.h"
#include "postal/PostalImport.h"
#include "postal/PostalTable.h"
#include "platform/FileName.h"
#include "tools/CommandLine.h"
#include "tools/ToolIo.h"

#include <QCoreApplication>

#include <unistd.h>

#include <optional>

namespace mivo::tool {

namespace {

// The keys in the order people read them; QJsonObject would sort them.
QByteArray entriesLine(const std::vector<PostalEntry> &entries)
{
    QByteArray line = "[";
    for (const PostalEntry &e : entries) {
        if (line.size() > 1)
            line += ',';
        line += "{\"postal_code\":" + jsonString(PostalCode::digits(e.code)) + ",\"prefecture\":"
                + jsonString(e.prefecture) + ",\"city\":" + jsonString(e.city) + ",\"town\":" + jsonString(e.town)
                + ",\"note\":" + jsonString(e.note) + ",\"office\":" + jsonString(e.office) + '}';
    }
    return line + "]\n";
}

} // namespace

// Looks codes up in the table the window uses, or rebuilds the user's table from newly
// downloaded archives. The user's table lives in the start directory (the current folder
// unless --start-dir names one), where the window prefers it to the installed one.
int runPostal(const QStringList &given)
{
    const CommandRow &declared = CommandLine::command("postal");
    Arguments parsed;
    if (const auto error = CommandLine::parse(declared, given, parsed))
        return fail(kBadInput, *error);
    if (parsed.helpAsked())
        return CommandLine::printHelp(declared);
    // Not QDir::currentPath(): it cannot give back a folder name that is no UTF-8.
    const QString startDir = parsed.value(QStringLiteral("--start-dir"), currentDirectoryName());
    const QStringList &args = parsed.operands();
    if (parsed.has(QStringLiteral("--import"))) {
        if (args.size() > 2)
            return fail(kBadInput, QStringLiteral("postal --import takes the addresses' zip and, if wanted, the offices' zip"));
        const QString target = PostalImport::searchPath(startDir, {}).value(0);
        QString error;
        const qsizetype rows = PostalImport::importInto(target, args[0], args.value(1), error);
        if (rows < 0)
            return fail(kBadInput, QStringLiteral("postal --import: %1; %2 is unchanged").arg(error, target));
        std::fprintf(stderr, "mivo_tool: %s: %lld rows\n", qPrintable(target), static_cast<long long>(rows));
        return kOk;
    }
    if (args.isEmpty())
        return fail(kBadInput, QStringLiteral("postal takes one or more postal codes"));

    std::vector<quint32> codes;
    for (const QString &arg : args) {
        const std::optional<quint32> code = PostalCode::parse(arg);
        if (!code)
            return fail(kBadInput, QStringLiteral("\"%1\" is no postal code (7 digits, e.g. 100-0001)").arg(arg));
        codes.push_back(*code);
    }
    const PostalImport::Found found =
        PostalImport::openFirst(PostalImport::searchPath(startDir, QCoreApplication::applicationDirPath()));
    if (!found.table) {
        return fail(kFailed, found.passedOver.isEmpty()
                                 ? QStringLiteral("no postal data (%1)").arg(PostalTable::fileName())
                                 : found.passedOver.join(u'\n'));
    }
    // Said, since the answers come from another table than the user may expect.
    for (const QString &reason : found.passedOver)
        warn(QStringLiteral("%1; using %2").arg(reason, found.path));
    const PostalTable *table = found.table.get();
    QByteArray out;
    bool unknown = false;
    for (quint32 code : codes) {
        const std::vector<PostalEntry> entries = table->lookup(code);
        unknown = unknown || entries.empty();
        out += entriesLine(entries);
    }
    if (const int written = writeStdout(out); written != kOk)
        return written;
    return unknown ? kFailed : kOk;
}

} // namespace mivo::tool
