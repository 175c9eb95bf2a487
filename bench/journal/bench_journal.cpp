#include "app/JournalDialog.h"
#include "journal/Journal.h"
#include "tests/support/RecordingPrinter.h"
#include "session/JournalBrowser.h"
#include "session/MainSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace mivo;
using namespace Qt::StringLiterals;

// The folder is QTemporaryDir's, so TMPDIR chooses the disk. Run on the offscreen platform
// unless another is asked for; the dialog is drawn, not only filled.

namespace {

constexpr int kBigJournal = 100000;

JournalEntry slip(int n)
{
    JournalEntry e;
    e.source = u"window"_s;
    e.printer = u"Office"_s;
    e.jobId = n;
    TShipment &s = e.shipment;
    s.Edit_Zip = u"100-0001"_s;
    s.Edit_Add1 = u"東京都千代田区千代田1-%1"_s.arg(n);
    s.Edit_Add2 = u"千代田ビル3階"_s;
    s.Edit_Custo1 = u"山田 太郎%1"_s.arg(n);
    s.Edit_tel = u"03-1234-%1"_s.arg(n % 10000, 4, 10, QLatin1Char('0'));
    s.Edit_G1 = u"手作りジャム"_s;
    s.Edit_G2 = u"焼き菓子"_s;
    s.Edit_G3 = u"ワレモノ注意"_s;
    s.Edit_My = u"佐藤 花子"_s;
    s.Edit_MyZip = u"530-0001"_s;
    s.Edit_MyADD1 = u"大阪府大阪市北区梅田2-2"_s;
    s.Edit_MyADD2 = u"梅田商店"_s;
    s.Edit_MyTEL = u"06-9876-5432"_s;
    s.Label_dpix = s.Label_dpiy = u"600"_s;
    return e;
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + u"-wal"_s).size();
}

// A journal of 100,000 different entries, made once: one entry through the journal, then
// doubled in SQL and told apart by id, which takes seconds where 100,000 appends take minutes.
const QString &bigJournal()
{
    static QTemporaryDir dir;
    static const QString start = [] {
        const QString path = Journal::path(dir.path());
        {
            Journal journal(path, Journal::Access::Write);
            JournalEntry e = slip(0);
            journal.append(e);
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_fill"_s);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            const QString columns = u"printed_at, printer, pdf_file, job_id, fields, source, reprint_of, name, zip, "
                                    "tel, add1, add2, g1, g2, g3"_s;
            bool grown = true;
            while (grown && q.exec(u"SELECT count(*) FROM entries"_s) && q.next() && q.value(0).toInt() < kBigJournal)
                grown = q.exec(u"INSERT INTO entries (%1) SELECT %1 FROM entries LIMIT %2"_s.arg(columns).arg(
                    kBigJournal - q.value(0).toInt()));
            q.exec(u"UPDATE entries SET name = name || id"_s);
            q.exec(u"INSERT INTO search_keys (id, search, digits) SELECT e.id, k.search || char(10) || e.id, "
                   "'0312' || substr('000000' || e.id, -6, 6) || char(10) || '1000001' "
                   "FROM entries e, (SELECT search FROM search_keys WHERE id = 1) k WHERE e.id > 1"_s);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"bench_fill"_s);
        return dir.path();
    }();
    return start;
}

// The big journal grown to 400,000 entries (near half a gigabyte, a shop's years), nine in ten
// printed a year before the rest, closed (so one file), ready to be copied for each forget.
// Without autoVacuum it is made as journals were before they had incremental vacuum.
constexpr int kForgetJournal = 4 * kBigJournal;
constexpr int kForgotten = kForgetJournal / 10 * 9;

QString forgetJournal(bool autoVacuum)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(autoVacuum ? u"incremental.sqlite"_s : u"none.sqlite"_s);
    if (QFile::exists(path))
        return path;
    QFile::copy(Journal::path(bigJournal()), path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_forget"_s);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        const QString columns = u"printed_at, printer, pdf_file, job_id, fields, source, reprint_of, name, zip, "
                                "tel, add1, add2, g1, g2, g3"_s;
        for (int i = 0; i < 2; ++i)
            q.exec(u"INSERT INTO entries (%1) SELECT %1 FROM entries"_s.arg(columns));
        q.exec(u"INSERT INTO search_keys (id, search, digits) SELECT e.id, k.search, k.digits FROM entries e "
               "JOIN search_keys k ON k.id = (e.id - 1) % %1 + 1 WHERE e.id > %1"_s.arg(kBigJournal));
        q.exec(u"UPDATE entries SET printed_at = CASE WHEN id <= %1 THEN '2025-06-01T00:00:00.000Z' "
               "ELSE '2026-06-01T00:00:00.000Z' END"_s.arg(kForgotten));
        q.exec(u"PRAGMA auto_vacuum = %1"_s.arg(autoVacuum ? u"INCREMENTAL"_s : u"NONE"_s));
        q.exec(u"VACUUM"_s);
        q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bench_forget"_s);
    return path;
}

// What a print beside a forget meets: another connection tries to take the write lock every
// millisecond without waiting; the longest stretch between two successes is the longest the
// forget kept printing out. Argument: 0 a journal of this version, 1 one without auto_vacuum.
void BM_ForgetLongestLock(benchmark::State &state)
{
    const QString source = forgetJournal(state.range(0) == 0);
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = Journal::path(dir.path());
        QFile::copy(source, path);
        std::atomic<bool> done{false};
        qint64 held = 0;
        QThread *probe = QThread::create([&] {
            const QString name = u"bench_probe"_s;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
                db.setDatabaseName(path);
                db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=0"_s);
                db.open();
                QSqlQuery q(db);
                QElapsedTimer clock;
                clock.start();
                qint64 lastFree = 0;
                while (!done) {
                    if (q.exec(u"BEGIN IMMEDIATE"_s)) {
                        q.exec(u"COMMIT"_s);
                        held = std::max(held, clock.elapsed() - lastFree);
                        lastFree = clock.elapsed();
                    }
                    QThread::msleep(1);
                }
                held = std::max(held, clock.elapsed() - lastFree);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        probe->start();
        {
            Journal journal(path, Journal::Access::Write);
            if (journal.forgetBefore(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)) != kForgotten)
                state.SkipWithError("forgot another number of entries");
        }
        total = double(clock.elapsed());
        done = true;
        probe->wait();
        delete probe;
        longest = std::max(longest, double(held));
    }
    state.counters["longest_lock_ms"] = longest;
    state.counters["forget_ms"] = total;
    state.counters["journal_mb"] = double(QFileInfo(source).size()) / (1024 * 1024);
}
BENCHMARK(BM_ForgetLongestLock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Append(benchmark::State &state)
{
    QTemporaryDir dir;
    Journal journal(Journal::path(dir.path()), Journal::Access::Write);
    int n = 0;
    for (auto _ : state) {
        JournalEntry e = slip(++n);
        journal.append(e);
    }
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);

// The window's way: the file opened, one entry appended, the file closed, for every slip.
void BM_AppendOpeningTheFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    int n = 0;
    for (auto _ : state) {
        Journal journal(path, Journal::Access::Write);
        JournalEntry e = slip(++n);
        journal.append(e);
    }
}
BENCHMARK(BM_AppendOpeningTheFile)->Unit(benchmark::kMillisecond);

void BM_SizePer1000(benchmark::State &state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = Journal::path(dir.path());
        {
            Journal journal(path, Journal::Access::Write);
            for (int i = 0; i < 1000; ++i) {
                JournalEntry e = slip(i);
                journal.append(e);
            }
        }
        // Closed: the log is folded into the file.
        bytes = fileSize(path);
    }
    state.counters["bytes_per_1000"] = double(bytes);
}
BENCHMARK(BM_SizePer1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The dialog opened on the big journal until its list is drawn.
void BM_DialogShown(benchmark::State &state)
{
    RecordingPrinter printer;
    MainSession session(printer);
    session.shipment().Label_CurrentDir = bigJournal();
    for (auto _ : state) {
        JournalDialog dialog(session);
        dialog.show();
        QApplication::processEvents();
        if (dialog.ListView_Journal->topLevelItemCount() != JournalBrowser::kShownRows)
            state.SkipWithError("the list is not full");
        dialog.ListView_Journal->viewport()->repaint();
        dialog.hide();
    }
}
BENCHMARK(BM_DialogShown)->Unit(benchmark::kMillisecond);

// One keystroke: the search text grows by one character, the list is filled again and drawn.
// Arguments: 0 a name that is found late, 1 a phone typed as digits, 2 text found nowhere (the
// whole journal read).
void BM_Keystroke(benchmark::State &state)
{
    static const QString texts[] = {u"山田 太郎99999"_s, u"0312099999"_s, u"存在しない名前"_s};
    const QString &text = texts[state.range(0)];
    RecordingPrinter printer;
    MainSession session(printer);
    session.shipment().Label_CurrentDir = bigJournal();
    JournalDialog dialog(session);
    dialog.show();
    QApplication::processEvents();
    qsizetype keys = 0;
    for (auto _ : state) {
        for (qsizetype n = 1; n <= text.size(); ++n) {
            dialog.Edit_Search->setText(text.left(n));
            dialog.ListView_Journal->viewport()->repaint();
        }
        keys += text.size();
        state.PauseTiming();
        dialog.Edit_Search->clear();
        state.ResumeTiming();
    }
    state.counters["per_key_ms"] =
        benchmark::Counter(double(keys) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
