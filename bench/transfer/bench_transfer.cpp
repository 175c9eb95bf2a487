#include "platform/FontSubstitutes.h"
#include "transfer/MemoReflowMetrics.h"
#include "transfer/TextTransfer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mivo;

namespace {

// The reflow box's metrics, prepared once as the program does.
const MemoReflowMetrics *g_metrics = nullptr;

// An order mail's block of 16 lines: labels, a mail and a web line, a blank line, a line long
// enough to wrap, full-width digits.
QString orderMail()
{
    return QStringLiteral(
        "【お届け先】\r\n"
        "〒１００－０００１ 東京都千代田区千代田１－１\r\n"
        "千代田ビル３階\r\n"
        "お名前：山田 太郎 様\r\n"
        "電話番号：０３－１２３４－５６７８\r\n"
        "メール：taro@example.co.jp\r\n"
        "\r\n"
        "【ご注文内容】\r\n"
        "手作りジャム詰め合わせ（いちご・ブルーベリー・マーマレード）３個セット、化粧箱入り、のし紙付き、"
        "お届け日のご指定なし、ご不在の場合は宅配ボックスへお願いいたします\r\n"
        "数量：1\r\n"
        "小計：3,240円\r\n"
        "送料：800円\r\n"
        "合計：4,040円\r\n"
        "お支払い方法：銀行振込\r\n"
        "ショップ：https://shop.example.jp/\r\n"
        "ありがとうございました。\r\n");
}

void BM_TransferOrderMail(benchmark::State &state)
{
    const QString mail = orderMail();
    const ReflowMetrics metrics = g_metrics->reflowMetrics();
    for (auto _ : state) {
        TransferResult r = transferText(mail, metrics);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TransferOrderMail);

// A paste of 10 MB: only its first lines may cost anything.
void BM_TransferTenMegabytes(benchmark::State &state)
{
    QString paste = orderMail();
    paste.reserve(10'000'000);
    while (paste.size() < 10'000'000)
        paste += QStringLiteral("東京都千代田区千代田1-1 千代田ビル3階 山田 太郎\r\n");
    const ReflowMetrics metrics = g_metrics->reflowMetrics();
    for (auto _ : state) {
        TransferResult r = transferText(paste, metrics);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TransferTenMegabytes)->Unit(benchmark::kMillisecond);

// The worst line the first 16 can hold: 10 MB without a break, scanned for markers and wrapped.
void BM_TransferTenMegabyteLine(benchmark::State &state)
{
    const QString paste(10'000'000, u'山');
    const ReflowMetrics metrics = g_metrics->reflowMetrics();
    for (auto _ : state) {
        TransferResult r = transferText(paste, metrics);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TransferTenMegabyteLine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Measuring text needs the Gui application; a benchmark run has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutes();
    const auto metrics = std::make_unique<MemoReflowMetrics>();
    g_metrics = metrics.get();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
