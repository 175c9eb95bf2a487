// "印刷確認" from the key to the page on screen, with and without the scan of a blank form of
// A4 size at 300 dpi behind it; the memory that scan costs while the preview is open; and one
// zoom step. Runs on the offscreen platform when no display is set.
//
// With MIVO_PREVIEW_PEAK_SCAN set, it opens one preview instead and ends: over that scan,
// registered at MIVO_PREVIEW_PEAK_DPI, zoomed to MIVO_PREVIEW_PEAK_PERCENT, its status line on
// standard output. run_preview_memory_bench reads the peak memory of such runs.

#include "app/SlipPreviewDialog.h"
#include "session/MainSession.h"
#include "print/PreviewBackground.h"
#include "print/PreviewScan.h"
#include "shipment/Shipment.h"
#include "platform/FontSubstitutes.h"
#include "tests/support/RecordingPrinter.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace mivo;

namespace {

QTemporaryDir *g_dir = nullptr;

void fill(TShipment &s, const QString &dir)
{
    s.Label_CurrentDir = dir;
    s.ComboBox_SEL = 0;
    s.Label_PrinterIndex = QStringLiteral("0");
    s.Label_Prn_Top = QStringLiteral("30");
    s.Label_Prn_Left = QStringLiteral("-12");
    s.Edit_G1 = QStringLiteral("手作りジャム");
    s.Edit_G2 = QStringLiteral("焼き菓子");
    s.Edit_tel = QStringLiteral("03-1234-5678");
    s.Edit_Zip = QStringLiteral("100-0001");
    s.Edit_Add1 = QStringLiteral("東京都千代田区千代田1-1");
    s.Edit_Add2 = QStringLiteral("千代田ビル3階");
    s.Edit_Custo1 = QStringLiteral("山田太郎");
    s.CheckBox_My = true;
    s.Edit_MyTEL = QStringLiteral("06-9876-5432");
    s.Edit_MyZip = QStringLiteral("530-0001");
    s.Edit_MyADD1 = QStringLiteral("大阪府大阪市北区梅田2-2");
    s.Edit_My = QStringLiteral("佐藤花子");
    s.CheckBox_t2 = true;
}

// A scan as a flatbed gives it: A4 at 300 dpi, a tinted paper with the form's ruled boxes and
// some noise, so the PNG does not shrink to nothing. Written once per format for the run.
const QString &a4Scan(const char *format)
{
    static QHash<QByteArray, QString> written;
    QString &path = written[format];
    if (!path.isEmpty())
        return path;
    QImage scan(2480, 3508, QImage::Format_RGB32);
    scan.fill(QColor(250, 246, 236));
    QPainter p(&scan);
    p.setPen(QPen(QColor(200, 40, 40), 4));
    for (int y = 100; y < 1200; y += 90)
        p.drawRect(120, y, 1100, 70);
    p.setPen(QPen(QColor(40, 120, 40), 2));
    for (int x = 0; x < 2480; x += 37)
        p.drawLine(x, 1300, 2480 - x, 3400);
    p.end();
    path = g_dir->path() + QStringLiteral("/a4scan.") + QString::fromLatin1(format);
    scan.save(path, format);
    return path;
}

long rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// A start directory of its own, so that two fixtures alive at once keep their own scans.
struct Fixture {
    QTemporaryDir dir;
    RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Printer A")}}};
    MainSession session{printer};
    explicit Fixture(const QString &background, int dpi)
    {
        fill(session.shipment(), dir.path());
        PreviewBackground::write(dir.path(), session.shipment().paperFeedText(), {background, dpi});
    }
};

void openAndShow(MainSession &session)
{
    SlipPreviewDialog dialog(session);
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.page().constBits());
}

void BM_F5ToPreviewShown_NoBackground(benchmark::State &state)
{
    Fixture f(QString(), 0);
    for (auto _ : state)
        openAndShow(f.session);
}

void BM_F5ToPreviewShown_A4Scan300dpi(benchmark::State &state, const char *format)
{
    Fixture f(a4Scan(format), 300);
    for (auto _ : state)
        openAndShow(f.session);
}

// The first F5 of a run: the scan is decoded.
void BM_FirstF5ToPreviewShown_A4Scan300dpi(benchmark::State &state, const char *format)
{
    Fixture f(a4Scan(format), 300);
    for (auto _ : state) {
        state.PauseTiming();
        PreviewScan::clearKept();
        state.ResumeTiming();
        openAndShow(f.session);
    }
}

// Resident memory the scan adds over a preview without one, once: while the first preview of a
// run is open and has just decoded it (open_MiB), after it has zoomed to 200 % and so holds the
// decoded scan (zoomed_MiB), and once it is closed (closed_MiB: the picture kept for the run).
void BM_MemoryWithA4Background(benchmark::State &state)
{
    const QString &scan = a4Scan("png");
    PreviewScan::clearKept();
    Fixture bare(QString(), 0);
    Fixture with(scan, 300);
    long open = 0, zoomed = 0, closed = 0;
    for (auto _ : state) {
        auto a = std::make_unique<SlipPreviewDialog>(bare.session);
        a->show();
        QApplication::processEvents();
        const long plain = rssKiB();
        auto b = std::make_unique<SlipPreviewDialog>(with.session);
        b->show();
        QApplication::processEvents();
        open = rssKiB() - plain;
        b->zoom().setPercent(200);
        b->refresh();
        QApplication::processEvents();
        zoomed = rssKiB() - plain;
        b.reset();
        QApplication::processEvents();
        closed = rssKiB() - plain;
    }
    state.counters["open_MiB"] = double(open) / 1024.0;
    state.counters["zoomed_MiB"] = double(zoomed) / 1024.0;
    state.counters["closed_MiB"] = double(closed) / 1024.0;
}

// One step of + or -, the page drawn again over the scan scaled anew.
void BM_ZoomStep_A4Background(benchmark::State &state)
{
    const QString &scan = a4Scan("png");
    Fixture f(scan, 300);
    SlipPreviewDialog dialog(f.session);
    dialog.show();
    QApplication::processEvents();
    int percent = 100;
    for (auto _ : state) {
        percent = percent == 100 ? 200 : 100;
        dialog.zoom().setPercent(percent);
        dialog.refresh();
        QApplication::processEvents();
    }
}

// One F5 and a zoom, nothing else in the process.
int peakRun(const QString &scan, int dpi, int percent)
{
    Fixture f(scan, dpi);
    SlipPreviewDialog dialog(f.session);
    dialog.show();
    QApplication::processEvents();
    dialog.zoom().setPercent(percent);
    dialog.refresh();
    QApplication::processEvents();
    std::printf("%s\n", dialog.Label_Status->text().toUtf8().constData());
    return 0;
}

} // namespace

BENCHMARK(BM_F5ToPreviewShown_NoBackground)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_F5ToPreviewShown_A4Scan300dpi, Png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_F5ToPreviewShown_A4Scan300dpi, Jpeg, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstF5ToPreviewShown_A4Scan300dpi, Png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstF5ToPreviewShown_A4Scan300dpi, Jpeg, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryWithA4Background)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStep_A4Background)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutes();
    if (!qEnvironmentVariableIsEmpty("MIVO_PREVIEW_PEAK_SCAN"))
        return peakRun(qEnvironmentVariable("MIVO_PREVIEW_PEAK_SCAN"), qEnvironmentVariableIntValue("MIVO_PREVIEW_PEAK_DPI"),
                       qEnvironmentVariableIntValue("MIVO_PREVIEW_PEAK_PERCENT"));
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
