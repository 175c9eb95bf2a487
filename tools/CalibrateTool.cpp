#include "tools/Commands.h"

#include "session/MainSession.h"
#include "shipment/SenderProfiles.h"
#include "print/CalibrationSheet.h"
#include "platform/CupsPrinter.h"
#include "platform/Exceptions.h"
#include "platform/PdfFilePrinter.h"
#include "platform/PrinterErrors.h"
#include "tools/ToolIo.h"

#include <QFileInfo>

#include <memory>

namespace mivo::tool {

namespace {

struct CalibrateArgs {
    QString printer;  // empty: the printer registered for the feed
    QString pdf;
    QString startDir = QStringLiteral(".");
};

const QString kUsage = QStringLiteral("calibrate [--printer NAME | --pdf FILE] [--start-dir DIR]");

std::optional<QString> parseArgs(const QStringList &args, CalibrateArgs &out)
{
    bool targetGiven = false;
    bool dirGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        QString *value = nullptr;
        if (arg == QLatin1String("--printer") || arg == QLatin1String("--pdf")) {
            if (targetGiven)
                return QStringLiteral("give either --printer or --pdf, once");
            targetGiven = true;
            value = arg == QLatin1String("--printer") ? &out.printer : &out.pdf;
        } else if (arg == QLatin1String("--start-dir")) {
            if (dirGiven)
                return QStringLiteral("give --start-dir once");
            dirGiven = true;
            value = &out.startDir;
        } else {
            return QStringLiteral("unknown argument '%1' (%2)").arg(arg, kUsage);
        }
        // An option where a value should be is a value forgotten, not a file named so.
        if (i + 1 >= args.size() || args[i + 1].isEmpty() || args[i + 1].startsWith(QLatin1String("--")))
            return QStringLiteral("%1 needs a value").arg(arg);
        *value = args[++i];
    }
    if (!QFileInfo(out.startDir).isDir())
        return QStringLiteral("--start-dir '%1' is no folder").arg(out.startDir);
    return std::nullopt;
}

} // namespace

// The calibration sheet of the paper feed the start directory's settings choose, with that
// feed's offsets: on its registered printer, on the queue NAME, or into a PDF. Exit 0 once the
// page is handed over, with the job on standard output as JSON; 2 for arguments or start files
// that cannot be used (offsets that are no whole number among them); 1 for a printer or file
// failure.
int runCalibrate(const QStringList &args)
{
    CalibrateArgs a;
    if (const auto error = parseArgs(args, a))
        return fail(kBadInput, *error);

    std::unique_ptr<TNkPrinter> printer;
    CupsPrinter *queue = nullptr;
    if (!a.pdf.isEmpty()) {
        printer = std::make_unique<PdfFilePrinter>(a.pdf);
    } else {
        auto cups = std::make_unique<CupsPrinter>();
        queue = cups.get();
        printer = std::move(cups);
    }

    // The window's start state: the feed, its registered printer and its offsets. The sender
    // profile, read last, is no part of the sheet: a folder without one still calibrates.
    TShipment base;
    MainSession session(*printer);
    try {
        session.loadBase(a.startDir, 0);
    } catch (const ENkPrinter &e) {
        return fail(kFailed, e.message());
    } catch (const EInOutError &e) {
        const QString senderFile = SenderProfiles::path(session.shipment().Label_CurrentDir, 0);
        if (!e.message().contains(senderFile))
            return fail(kBadInput, QStringLiteral("--start-dir %1: %2").arg(a.startDir, e.message()));
    } catch (const Exception &e) {
        return fail(kBadInput, QStringLiteral("--start-dir %1: %2").arg(a.startDir, e.message()));
    }
    base = session.shipment();

    QJsonObject out;
    try {
        if (queue && !a.printer.isEmpty()) {
            // Never let an unknown name fall through to another queue.
            const int index = queue->printerNames().indexOf(a.printer);
            if (index < 0)
                return fail(kFailed, PrinterErrors::notFound(a.printer));
            queue->setPrinterIndex(index);
        }
        CalibrationSheet::print(base, *printer);
        if (queue) {
            out.insert(QStringLiteral("printer"), queue->printerName());
            out.insert(QStringLiteral("job"), queue->lastJobId());
        } else {
            out.insert(QStringLiteral("file"), QFileInfo(a.pdf).absoluteFilePath());
        }
    } catch (const EConvertError &e) {
        return fail(kBadInput, e.message());
    } catch (const Exception &e) {
        return fail(kFailed, e.message());
    }
    out.insert(QStringLiteral("feed"), base.paperFeedText());
    out.insert(QStringLiteral("xDpi"), printer->xDpi());
    out.insert(QStringLiteral("yDpi"), printer->yDpi());
    out.insert(QStringLiteral("Label_Prn_Top"), base.Label_Prn_Top);
    out.insert(QStringLiteral("Label_Prn_Left"), base.Label_Prn_Left);
    return writeJson(out);
}

} // namespace mivo::tool
