#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/CupsPrinter.h"
#include "platform/Exceptions.h"
#include "platform/PdfFilePrinter.h"
#include "platform/PrinterErrors.h"
#include "print/PrintCommand.h"
#include "tools/JournalTool.h"
#include "tools/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace mivo::tool {

namespace {

struct PrintTarget {
    QString printer;  // empty: the system's default printer
    QString pdf;
    bool journal = true;
};

std::optional<QString> parseArgs(const QStringList &args, PrintTarget &target)
{
    bool chosen = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--no-journal")) {
            target.journal = false;
            continue;
        }
        const bool isPrinter = arg == QLatin1String("--printer");
        if (!isPrinter && arg != QLatin1String("--pdf"))
            return QStringLiteral("unknown argument '%1' (print [--printer NAME | --pdf FILE] [--no-journal])").arg(arg);
        if (chosen)
            return QStringLiteral("give either --printer or --pdf, once");
        if (i + 1 >= args.size() || args[i + 1].isEmpty())
            return QStringLiteral("%1 needs a value").arg(arg);
        (isPrinter ? target.printer : target.pdf) = args[++i];
        chosen = true;
    }
    return std::nullopt;
}

} // namespace

// Exit 0 once the page is handed over (to the print queue, or written to the PDF file), with
// the job on standard output as JSON; 2 for input that cannot be printed (arguments, JSON,
// offsets or resolutions that are no whole numbers); 1 for a printer or file failure.
int runPrint(const QStringList &args)
{
    PrintTarget target;
    if (const auto error = parseArgs(args, target))
        return fail(kBadInput, *error);

    TShipment shipment;
    if (const auto error = ShipmentJson::readStdin(shipment, ShipmentJson::Geometry::OffsetsOnly))
        return fail(error->code, error->message);

    try {
        QJsonObject out;
        if (!target.pdf.isEmpty()) {
            PdfFilePrinter printer(target.pdf);
            PrintCommand::run(shipment, printer, PrintCommand::Confirmation::Skip);
            out.insert(QStringLiteral("file"), QFileInfo(target.pdf).absoluteFilePath());
            if (target.journal)
                journalPrinted(QDir::currentPath(), QStringLiteral("print"), {{}, 0, QFileInfo(target.pdf).absoluteFilePath()}, {&shipment, 1});
        } else {
            CupsPrinter printer;
            if (target.printer.isEmpty()) {
                printer.setPrinterIndex(-1);
            } else {
                // Never let an unknown name fall through to another queue.
                const int index = printer.printerNames().indexOf(target.printer);
                if (index < 0)
                    return fail(kFailed, PrinterErrors::notFound(target.printer));
                printer.setPrinterIndex(index);
            }
            PrintCommand::run(shipment, printer, PrintCommand::Confirmation::Skip);
            out.insert(QStringLiteral("printer"), printer.printerName());
            out.insert(QStringLiteral("job"), printer.lastJobId());
            if (target.journal)
                journalPrinted(QDir::currentPath(), QStringLiteral("print"), {printer.printerName(), printer.lastJobId(), {}}, {&shipment, 1});
        }
        out.insert(QStringLiteral("Label_dpix"), shipment.Label_dpix);
        out.insert(QStringLiteral("Label_dpiy"), shipment.Label_dpiy);
        return writeJson(out);
    } catch (const EConvertError &e) {
        return fail(kBadInput, e.message());
    } catch (const Exception &e) {
        return fail(kFailed, e.message());
    }
}

} // namespace mivo::tool
