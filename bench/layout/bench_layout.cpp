/*
 * Times one step of the slip's layout: listing the placements of a fully filled shipment and
 * turning each placement's X and Y into printer dots. The shipment is built once, outside the
 * timed loop, so only building the mapping, listing the placements and converting them are
 * measured.
 */
#include "shipment/Shipment.h"
#include "print/Nk_d97Y_DotUnit.h"

#include <benchmark/benchmark.h>

using namespace mivo;

namespace {

TShipment fullShipment()
{
    TShipment s;
    s.Edit_de_date1 = u"12"_qs;
    s.Edit_de_date2 = u"24"_qs;
    s.Edit_de_date3 = u"午前"_qs;
    s.CheckBox_t2 = true;
    s.Edit_G1 = u"手作りジャム"_qs;
    s.Edit_G2 = u"焼き菓子"_qs;
    s.Edit_G3 = u"ワレモノ注意"_qs;
    s.Edit_tel = u"03-1234-5678"_qs;
    s.Edit_Zip = u"100-0001"_qs;
    s.Edit_Add1 = u"東京都千代田区千代田1-1"_qs;
    s.Edit_Add2 = u"千代田ビル3階"_qs;
    s.Edit_Custo1 = u"山田 太郎"_qs;
    s.Edit_MyTEL = u"06-9876-5432"_qs;
    s.Edit_MyZip = u"530-0001"_qs;
    s.Edit_MyADD1 = u"大阪府大阪市北区梅田2-2"_qs;
    s.Edit_MyADD2 = u"梅田商店"_qs;
    s.Edit_My = u"佐藤 花子"_qs;
    s.Label_dpix = u"600"_qs;
    s.Label_dpiy = u"600"_qs;
    s.Label_Prn_Top = u"30"_qs;
    s.Label_Prn_Left = u"-12"_qs;
    return s;
}

// All 22 placements of a full shipment, and each mapped to printer dots.
void BM_LayoutAndMapping(benchmark::State &state)
{
    const TShipment shipment = fullShipment();
    for (auto _ : state) {
        // The mapping is rebuilt in every iteration, so its construction from the shipment counts
        // in the time.
        const SlipMapping mapping = SlipMapping::fromShipment(shipment);
        qint64 sum = 0;
        for (const TSlipPlacement &p : TNk_d97_Dot::placements(shipment))
            sum += mapping.toDotX(p.X) + mapping.toDotY(p.Y);
        // Without DoNotOptimize, the sum would be unused, and the compiler could drop the
        // conversions it is meant to measure.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LayoutAndMapping);

} // namespace

BENCHMARK_MAIN();
