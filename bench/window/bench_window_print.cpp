// Printing from the running program against handing the same finished PDF to the same queue:
// what the drawing and our own work add to what the print service needs anyway. Both end when
// the print service has accepted the job. Run by run_window_print_bench, which provides the
// queue (its name is the first argument).

#include "shipment/Shipment.h"
#include "platform/printers/CupsPrinter.h"
#include "platform/printers/HelperPrintService.h"
#include "platform/FontSubstitutes.h"
#include "platform/printers/PdfFilePrinter.h"
#include "print/BatchPrint.h"
#include "print/PrintCommand.h"
#include "session/JournalRecorder.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cups/cups.h>

#include <cstdio>

using namespace mivo;

namespace {

QString g_queue;

TShipment sampleShipment()
{
    TShipment s;
    s.Edit_Zip = u"100-0001"_qs;
    s.Edit_Add1 = u"東京都千代田区千代田1-1"_qs;
    s.Edit_Add2 = u"千代田ビル3階"_qs;
    s.Edit_Custo1 = u"山田 太郎"_qs;
    s.Edit_tel = u"03-1234-5678"_qs;
    s.Edit_MyZip = u"530-0001"_qs;
    s.Edit_MyADD1 = u"大阪府大阪市北区梅田2-2"_qs;
    s.Edit_MyADD2 = u"梅田商店"_qs;
    s.Edit_My = u"佐藤 花子"_qs;
    s.Edit_MyTEL = u"06-9876-5432"_qs;
    s.Edit_G1 = u"手作りジャム"_qs;
    s.Edit_G2 = u"焼き菓子"_qs;
    s.Edit_G3 = u"ワレモノ注意"_qs;
    s.Edit_de_date1 = u"12"_qs;
    s.Edit_de_date2 = u"20"_qs;
    s.CheckBox_t2 = true;
    return s;
}

void printCommand(benchmark::State &state, CupsPrinter &printer)
{
    printer.setPrinterIndex(int(printer.printerNames().indexOf(g_queue)));
    TShipment shipment = sampleShipment();
    for (auto _ : state)
        PrintCommand::run(shipment, printer);
}

// The confirmed print command, as the window runs it after "はい": through the print helper.
void BM_PrintCommandFromTheWindow(benchmark::State &state)
{
    CupsPrinter printer(std::make_unique<HelperPrintService>(QStringLiteral(MIVO_PRINT_HELPER)));
    printCommand(state, printer);
}

// The same command with libcups in the process, as mivo_tool prints.
void BM_PrintCommandInProcess(benchmark::State &state)
{
    CupsPrinter printer;
    printCommand(state, printer);
}

// The print service's questions counted on their way to the helper.
class CountingService : public PrintService {
public:
    explicit CountingService(std::unique_ptr<PrintService> inner) : m_inner(std::move(inner)) {}
    int questions = 0;

    Listing list() override { return (++questions, m_inner->list()); }
    Description describe(const QString &q) override { return (++questions, m_inner->describe(q)); }
    std::optional<Media> media(const QString &q, const QPageSize &s) override { return (++questions, m_inner->media(q, s)); }
    Paper paper(const QString &q) override { return (++questions, m_inner->paper(q)); }
    int submitPdf(const QString &q, const QString &f, const QString &t, const Options &o) override
    {
        return (++questions, m_inner->submitPdf(q, f, t, o));
    }
    JobState jobState(const QString &q, int id) override { return (++questions, m_inner->jobState(q, id)); }
    bool stopped(const QString &q) override { return (++questions, m_inner->stopped(q)); }

private:
    std::unique_ptr<PrintService> m_inner;
};

// The window's printer through the print helper, its questions counted, and a start folder
// whose journal the window keeps or not.
struct CountedWindow {
    CountingService *service;
    CupsPrinter printer;
    QTemporaryDir dir;
    JournalRecorder journal;

    explicit CountedWindow(bool journaled, std::unique_ptr<CountingService> counting =
                                               std::make_unique<CountingService>(std::make_unique<HelperPrintService>(
                                                   QStringLiteral(MIVO_PRINT_HELPER))))
        : service(counting.get()), printer(std::move(counting))
    {
        printer.setPrinterIndex(int(printer.printerNames().indexOf(g_queue)));
        journal.setEnabled(journaled);
        service->questions = 0;
    }
};

// F11 as the window runs it after "はい", with the journal kept or not: keeping it must cost no
// question of the print service.
void f11FromTheWindow(benchmark::State &state, bool journaled)
{
    CountedWindow window(journaled);
    TShipment shipment = sampleShipment();
    shipment.Label_CurrentDir = window.dir.path();
    for (auto _ : state)
        window.journal.record(window.dir.path(), PrintCommand::run(shipment, window.printer));
    state.counters["questions per print"] = double(window.service->questions) / double(state.iterations());
}

void BM_F11FromTheWindow(benchmark::State &state) { f11FromTheWindow(state, false); }
void BM_F11FromTheWindowJournaled(benchmark::State &state) { f11FromTheWindow(state, true); }

// A hundred orders as one job from the window, journaled: how many questions (helper runs) the
// whole batch costs.
void BM_BatchOf100FromTheWindowJournaled(benchmark::State &state)
{
    CountedWindow window(true);
    std::vector<TShipment> orders(100, sampleShipment());
    for (auto _ : state)
        window.journal.record(window.dir.path(), BatchPrint::run(orders, window.printer));
    state.counters["helper runs per batch"] = double(window.service->questions) / double(state.iterations());
}

// The same slip, already a PDF, handed to the same queue with libcups.
void BM_FinishedPdfThroughLibcups(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    {
        PdfFilePrinter printer(pdf);
        TShipment shipment = sampleShipment();
        PrintCommand::run(shipment, printer);
    }
    const QByteArray queue = g_queue.toUtf8();
    const QByteArray file = pdf.toLocal8Bit();
    for (auto _ : state) {
        if (cupsPrintFile(queue.constData(), file.constData(), "mivo_ZELBRA  ", 0, nullptr) == 0)
            state.SkipWithError(cupsLastErrorString());
    }
}

BENCHMARK(BM_PrintCommandFromTheWindow)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_F11FromTheWindow)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_F11FromTheWindowJournaled)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BatchOf100FromTheWindowJournaled)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintCommandInProcess)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FinishedPdfThroughLibcups)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    installFontSubstitutes();
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window_print QUEUE [benchmark options]\n");
        return 2;
    }
    g_queue = QString::fromLocal8Bit(argv[1]);
    argv[1] = argv[0];
    int rest = argc - 1;
    benchmark::Initialize(&rest, argv + 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
