// The window's 「一括印刷」 list filled with an order report of many rows: the time from the
// load button to the list laid out on screen (offscreen platform), and the time of the reading
// alone, the median of a few rounds.
//
//     bench_batch_list REPORT.tsv [ROUNDS]
//
// The report is an Amazon-shaped order report (run_batch_memory_bench writes one).

#include "app/BatchDialog.h"
#include "session/MainSession.h"
#include "platform/FontSubstitutes.h"
#include "tests/support/RecordingPrinter.h"
#include "session/BatchSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QComboBox>
#include <QTableView>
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mivo::installFontSubstitutes();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_batch_list REPORT.tsv [ROUNDS]\n");
        return 2;
    }
    const int rounds = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;
    QTemporaryDir start;
    mivo::TShipment base;
    base.Label_CurrentDir = start.path();
    mivo::RecordingPrinter printer{{mivo::RecordingPrinter::Device{QStringLiteral("Printer A")}}};
    mivo::MainSession window(printer);
    window.shipment() = base;

    std::vector<double> listed, read;
    int rows = 0;
    for (int round = 0; round <= rounds; ++round) {
        mivo::BatchDialog dialog(window);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.Edit_File->setText(args[1]);
        dialog.ComboBox_Preset->setCurrentIndex(dialog.ComboBox_Preset->findData(QStringLiteral("amazon")));
        QElapsedTimer clock;
        clock.start();
        dialog.loadList();
        // The list laid out and painted once.
        dialog.ListView_Rows->viewport()->repaint();
        QCoreApplication::processEvents();
        const double all = clock.nsecsElapsed() / 1e6;
        rows = dialog.model().rowCount();

        mivo::BatchSession session(base);
        clock.restart();
        if (session.load(args[1], QStringLiteral("amazon")))
            return 1;
        const double alone = clock.nsecsElapsed() / 1e6;
        if (round > 0) {  // the first round warms up
            listed.push_back(all);
            read.push_back(alone);
        }
    }
    std::printf("%d orders listed: load to list on screen %.1f ms, reading alone %.1f ms (median of %d)\n", rows,
                median(listed), median(read), rounds);
    return 0;
}
