#include "tools/Commands.h"

#include "orders/OrderPresets.h"
#include "shipment/Shipment.h"
#include "shipment/SlipNumber.h"
#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "print/PrintCommand.h"
#include "tools/CommandLine.h"
#include "tools/JournalTool.h"
#include "tools/PrintTarget.h"
#include "tools/ShipmentInput.h"
#include "tools/ToolIo.h"

namespace mivo::tool {

namespace {

using namespace Qt::StringLiterals;

// The form and the order the slip goes with, as given: refused before anything is printed, so
// a mistyped number never reaches the journal nor wastes a form.
std::optional<QString> readOrigin(const Arguments &parsed, PrintedJob::Origin &origin)
{
    if (parsed.has(u"--slip-number"_s)) {
        const QString typed = parsed.value(u"--slip-number"_s);
        const SlipNumber::Read number = SlipNumber::read(typed);
        if (!number.valid())
            return number.message(typed);
        origin.slipNumber = number.digits;
    }
    if (parsed.has(u"--order"_s)) {
        const QString value = parsed.value(u"--order"_s);
        const qsizetype colon = value.indexOf(u':');
        origin.platform = value.left(colon).trimmed();
        origin.orderNumber = value.mid(colon + 1).trimmed();
        if (colon < 0 || origin.orderNumber.isEmpty() || !OrderPresets::find(origin.platform))
            return u"--order takes PLATFORM:ID with PLATFORM one of the presets (mivo_tool batch "
                   "--list-presets), not '%1'"_s.arg(value);
    }
    return std::nullopt;
}

} // namespace

// Exit 0 once the page is handed over (to the print queue, or written to the PDF file), with
// the job on standard output as JSON; 2 for input that cannot be printed (arguments, JSON,
// offsets or resolutions that are no whole numbers); 1 for a printer or file failure.
int runPrint(const QStringList &args)
{
    const CommandRow &declared = CommandLine::command("print");
    Arguments parsed;
    if (const auto error = CommandLine::parse(declared, args, parsed))
        return fail(kBadInput, *error);
    if (parsed.helpAsked())
        return CommandLine::printHelp(declared);

    PrintedJob::Origin origin;
    if (const auto error = readOrigin(parsed, origin))
        return fail(kBadInput, *error);
    TShipment shipment;
    if (const auto error = tool::readShipment(shipment, tool::Geometry::OffsetsOnly))
        return fail(error->code, error->message);

    try {
        PrintTarget target(parsed);
        TNkPrinter &printer = target.open();
        target.selectNamedOrDefault();
        PrintedJob printed = PrintCommand::run(shipment, printer);
        if (!origin.slipNumber.isEmpty() || !origin.platform.isEmpty())
            printed.origins.push_back(origin);
        QJsonObject out;
        PrintTarget::describe(printed, out);
        if (!parsed.has(QStringLiteral("--no-journal")))
            journalPrinted(currentDirectoryName(), QStringLiteral("print"), printed);
        out.insert(QStringLiteral("Label_dpix"), shipment.Label_dpix);
        out.insert(QStringLiteral("Label_dpiy"), shipment.Label_dpiy);
        return writeJson(out);
    } catch (const Exception &e) {
        return fail(PrintTarget::exitCode(e), e.message());
    }
}

} // namespace mivo::tool
