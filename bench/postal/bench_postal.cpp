#include "postal/PostalImport.h"
#include "postal/PostalTable.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace mivo;

// The table the build made from the real archives. Targets: one lookup under 2 µs; opening
// (what the window pays before its first lookup) well under 5 ms; the file and what it takes in
// memory under 4 MiB.

namespace {

std::unique_ptr<PostalTable> openTable()
{
    try {
        if (auto table = PostalTable::open(QStringLiteral(MIVO_POSTAL_TABLE)))
            return table;
        qFatal("no table at %s", MIVO_POSTAL_TABLE);
    } catch (const Exception &e) {
        qFatal("%s", qPrintable(e.message()));
    }
}

// Codes people would type: every known one, in a random order, so the cache does not help.
std::vector<quint32> knownCodes(const PostalTable &table)
{
    std::vector<quint32> codes;
    for (quint32 code = 0; code <= 9'999'999; ++code) {
        if (!table.lookup(code).empty())
            codes.push_back(code);
    }
    std::shuffle(codes.begin(), codes.end(), *QRandomGenerator::global());
    return codes;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void BM_LookupKnownCode(benchmark::State &state)
{
    const auto table = openTable();
    static const std::vector<quint32> codes = knownCodes(*table);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->lookup(codes[i]));
        i = (i + 1) % codes.size();
    }
    state.counters["known_codes"] = double(codes.size());
}
BENCHMARK(BM_LookupKnownCode);

void BM_LookupUnknownCode(benchmark::State &state)
{
    const auto table = openTable();
    quint32 code = 9'999'999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->lookup(code));
        code = code == 9'999'990 ? 9'999'999 : code - 1;
    }
}
BENCHMARK(BM_LookupUnknownCode);

// What the window pays for the table before its first lookup: open, read, check every part.
void BM_OpenTable(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(openTable());
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMicrosecond);

void BM_OpenAndFirstLookup(benchmark::State &state)
{
    for (auto _ : state) {
        const auto table = openTable();
        benchmark::DoNotOptimize(table->lookup(1000001));
    }
}
BENCHMARK(BM_OpenAndFirstLookup)->Unit(benchmark::kMicrosecond);

// The file's size, and the resident memory it adds: after one lookup, and after a lookup of
// every known code (the table is read whole, so the two should agree).
void BM_TableSizeAndMemory(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 before = residentKiB();
        auto table = openTable();
        benchmark::DoNotOptimize(table->lookup(1000001));
        const qint64 afterOne = residentKiB();
        for (quint32 code = 0; code <= 9'999'999; code += 7)
            benchmark::DoNotOptimize(table->lookup(code));
        const qint64 afterAll = residentKiB();
        state.counters["file_bytes"] = double(table->byteSize());
        state.counters["rss_kib_one_lookup"] = double(afterOne - before);
        state.counters["rss_kib_all_pages"] = double(afterAll - before);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableSizeAndMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The build's converter: both archives read, inflated, parsed and written into the table.
void BM_Converter(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        const QByteArray table = PostalImport::tableFromArchives(QStringLiteral(MIVO_POSTAL_DATA "/utf_ken_all.zip"),
                                                                 QStringLiteral(MIVO_POSTAL_DATA "/jigyosyo.zip"),
                                                                 error);
        if (table.isNull())
            state.SkipWithError(qPrintable(error));
        state.counters["table_bytes"] = double(table.size());
    }
}
BENCHMARK(BM_Converter)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
