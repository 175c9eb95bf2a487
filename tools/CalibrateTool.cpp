#include "tools/Commands.h"

#include "shipment/SenderProfiles.h"
#include "shipment/Shipment.h"
#include "print/CalibrationSheet.h"
#include "print/PrinterRegistration.h"
#include "print/StartState.h"
#include "platform/Exceptions.h"
#include "platform/printers/NkPrinter.h"
#include "tools/CommandLine.h"
#include "tools/PrintTarget.h"
#include "tools/ToolIo.h"

#include <QDir>
#include <QFileInfo>

namespace mivo::tool {

// The calibration sheet of the paper feed the start directory's settings choose, with that
// feed's offsets: on its registered printer, on the queue NAME, or into a PDF. Exit 0 once the
// page is handed over, with the job on standard output as JSON; 2 for arguments or start files
// that cannot be used (offsets that are no whole number among them); 1 for a printer or file
// failure.
int runCalibrate(const QStringList &args)
{
    const CommandRow &declared = CommandLine::command("calibrate");
    Arguments parsed;
    if (const auto error = CommandLine::parse(declared, args, parsed))
        return fail(kBadInput, *error);
    if (parsed.helpAsked())
        return CommandLine::printHelp(declared);
    const QString startDir = parsed.value(QStringLiteral("--start-dir"), QStringLiteral("."));
    if (!QFileInfo(startDir).isDir())
        return fail(kBadInput, QStringLiteral("--start-dir '%1' is no folder").arg(startDir));

    PrintTarget target(parsed);
    TNkPrinter *printer = nullptr;
    // The window's start state: the feed, its registered printer and its offsets. The sender
    // profile, read last, is no part of the sheet: a folder without one still calibrates.
    TShipment base;
    try {
        printer = &target.open();
        PrinterRegistration registration(base, *printer);
        StartState::load(base, registration, startDir, 0);
    } catch (const ENkPrinter &e) {
        return fail(kFailed, e.message());
    } catch (const EInOutError &e) {
        if (!e.message().contains(SenderProfiles::path(base.Label_CurrentDir, 0)))
            return fail(kBadInput, QStringLiteral("--start-dir %1: %2").arg(startDir, e.message()));
    } catch (const Exception &e) {
        return fail(kBadInput, QStringLiteral("--start-dir %1: %2").arg(startDir, e.message()));
    }

    QJsonObject out;
    try {
        target.selectNamed();
        PrintTarget::describe(CalibrationSheet::print(base, *printer), out);
    } catch (const Exception &e) {
        return fail(PrintTarget::exitCode(e), e.message());
    }
    out.insert(QStringLiteral("feed"), base.paperFeedText());
    out.insert(QStringLiteral("xDpi"), printer->xDpi());
    out.insert(QStringLiteral("yDpi"), printer->yDpi());
    out.insert(QStringLiteral("Label_Prn_Top"), base.Label_Prn_Top);
    out.insert(QStringLiteral("Label_Prn_Left"), base.Label_Prn_Left);
    return writeJson(out);
}

} // namespace mivo::tool
