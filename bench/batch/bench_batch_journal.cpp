// A printed batch going into the journal as the window writes it: the whole time, and the
// longest stretch in it without a call back to the window (where it paints and hears a signal),
// the median of a few rounds per size.
//
//     bench_batch_journal [ROUNDS]

#include "journal/Journal.h"
#include "print/PrintedJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

mivo::PrintedJob batchOf(int count)
{
    mivo::PrintedJob job;
    job.printer = QStringLiteral("Office");
    job.job = 42;
    job.slips.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        mivo::TShipment &s = job.slips[std::size_t(i)];
        s.Edit_Custo1 = QStringLiteral("山田 太郎 %1").arg(i);
        s.Edit_Zip = QStringLiteral("100-0001");
        s.Edit_tel = QStringLiteral("03-1234-%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        s.Edit_Add1 = QStringLiteral("東京都千代田区千代田1-%1").arg(i);
        s.Edit_G1 = QStringLiteral("手作りジャム");
    }
    return job;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    for (int count : {1000, 10000}) {
        const mivo::PrintedJob job = batchOf(count);
        std::vector<double> whole, longest;
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir start;
            QElapsedTimer clock;
            qint64 last = 0;
            qint64 gap = 0;
            clock.start();
            mivo::Journal::record(start.path(), job, QStringLiteral("window"), 0, [&] {
                gap = std::max(gap, clock.nsecsElapsed() - last);
                last = clock.nsecsElapsed();
            });
            const qint64 end = clock.nsecsElapsed();
            gap = std::max(gap, end - last);
            whole.push_back(double(end) / 1e6);
            longest.push_back(double(gap) / 1e6);
        }
        std::printf("%5d slips: journaled in %.1f ms, longest stretch without the window's events %.1f ms\n", count,
                    median(whole), median(longest));
    }
    return 0;
}
