#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"
#include "platform/ProfileFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mivo;

// The settings file is written once at shutdown (eighteen keys applied in memory, then one
// atomic replacement of the file, flushed to the disk) and read once at start. The folder is QTemporaryDir's, so TMPDIR chooses the disk.

namespace {

TShipment fullShipment()
{
    TShipment s;
    s.ComboBox_FontSize = 2;
    s.Edit_Zip = u"100-0001"_qs;
    s.Edit_Add1 = u"東京都千代田区千代田1-1"_qs;
    s.Edit_Add2 = u"千代田ビル3階"_qs;
    s.Edit_Custo1 = u"山田 太郎"_qs;
    s.Edit_tel = u"03-1234-5678"_qs;
    s.Edit_G1 = u"手作りジャム"_qs;
    s.Edit_G2 = u"焼き菓子"_qs;
    s.Edit_G3 = u"ワレモノ注意"_qs;
    s.Edit_de_date1 = u"12"_qs;
    s.Edit_de_date2 = u"24"_qs;
    s.Edit_de_date3 = u"午前"_qs;
    s.Edit_My = u"佐藤 花子"_qs;
    s.Edit_MyZip = u"530-0001"_qs;
    s.Edit_MyADD1 = u"大阪府大阪市北区梅田2-2"_qs;
    s.Edit_MyADD2 = u"梅田商店"_qs;
    s.Edit_MyTEL = u"06-9876-5432"_qs;
    s.ComboBox_SEL = 1;
    return s;
}

// Shutdown: every key written over the file of the previous run.
void BM_WriteAllSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    ProfileFile file(SettingsFile::path(dir.path()));
    const TShipment shipment = fullShipment();
    SettingsFile::write(shipment, file);
    for (auto _ : state)
        SettingsFile::write(shipment, file);
}
BENCHMARK(BM_WriteAllSettings)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Start: every key read into a fresh record.
void BM_ReadAllSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    ProfileFile file(SettingsFile::path(dir.path()));
    SettingsFile::write(fullShipment(), file);
    for (auto _ : state) {
        TShipment shipment;
        SettingsFile::read(file, shipment);
        benchmark::DoNotOptimize(shipment.Edit_Add1.data());
    }
}
BENCHMARK(BM_ReadAllSettings)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
