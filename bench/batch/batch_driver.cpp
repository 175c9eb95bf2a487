// The batch print alone, for run_batch_bench: the shipment on standard input printed N times as
// one job, each page with its own recipient name, into a PDF file or on a print queue.
//
//     bench_batch_driver N (--pdf FILE | --printer QUEUE) < shipment.json
//
// Prints the job's number (on a queue) or nothing (into a file) on standard output.

#include "shipment/Shipment.h"
#include "platform/printers/CupsPrinter.h"
#include "platform/Exceptions.h"
#include "platform/FontSubstitutes.h"
#include "platform/printers/PdfFilePrinter.h"
#include "print/BatchPrint.h"
#include "formats/ShipmentJson.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    mivo::installFontSubstitutes();
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    const int pages = args.size() == 4 ? args[1].toInt(&ok) : 0;
    if (!ok || pages < 1 || (args[2] != QLatin1String("--pdf") && args[2] != QLatin1String("--printer"))) {
        std::fprintf(stderr, "usage: bench_batch_driver N (--pdf FILE | --printer QUEUE) < shipment.json\n");
        return 2;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    mivo::TShipment shipment;
    if (const auto error = mivo::ShipmentJson::parseShipment(in.readAll(), shipment)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 2;
    }
    std::vector<mivo::TShipment> rows(static_cast<size_t>(pages), shipment);
    for (int i = 0; i < pages; ++i)
        rows[size_t(i)].Edit_Custo1 = shipment.Edit_Custo1 + QStringLiteral(" %1").arg(i + 1);
    try {
        if (args[2] == QLatin1String("--pdf")) {
            mivo::PdfFilePrinter printer(args[3]);
            mivo::BatchPrint::run(rows, printer);
        } else {
            mivo::CupsPrinter printer;
            const int index = int(printer.printerNames().indexOf(args[3]));
            if (index < 0) {
                std::fprintf(stderr, "no queue %s\n", qPrintable(args[3]));
                return 1;
            }
            printer.setPrinterIndex(index);
            mivo::BatchPrint::run(rows, printer);
            std::printf("%d\n", printer.lastJobId());
        }
    } catch (const mivo::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
