#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "print/PrintCommand.h"
#include "tools/CommandLine.h"
#include "tools/JournalTool.h"
#include "tools/PrintTarget.h"
#include "tools/ShipmentInput.h"
#include "tools/ToolIo.h"

namespace mivo::tool {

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

    TShipment shipment;
    if (const auto error = tool::readShipment(shipment, tool::Geometry::OffsetsOnly))
        return fail(error->code, error->message);

    try {
        PrintTarget target(parsed);
        TNkPrinter &printer = target.open();
        target.selectNamedOrDefault();
        const PrintedJob printed = PrintCommand::run(shipment, printer);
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
