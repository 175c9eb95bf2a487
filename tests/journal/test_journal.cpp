#include "journal/Journal.h"

#include "formats/ShipmentJson.h"
#include "platform/FileName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

// Only a regular file is read: a FIFO would wait for a writer.
QByteArray readBytes(const QString &path)
{
    // A symbolic link is refused even when it points at a regular file, so a planted link gives an
    // empty result instead of its target's bytes. A missing file also gives empty, which lets the
    // tests add the -wal file's bytes whether or not that file exists.
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return {};
    QFile f(path);
    // A failed open also yields an empty array, so a before-and-after comparison cannot tell an
    // unreadable file from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or truncates the file. QVERIFY in a helper returns only from the helper: the failure is
// recorded, but the calling test runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A connection of its own, as another program would have, closed when it goes.
class RawConnection {
public:
    // Each instance registers a Qt SQL connection under its own name (raw_1, raw_2, and so on)
    // from the static counter, since Qt keys connections by name. A busy timeout of 0 makes a lock
    // held by the Journal fail at once instead of waiting.
    explicit RawConnection(const QString &file) : m_name(u"raw_%1"_s.arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=0"_s);
        db.open();
    }
    ~RawConnection()
    {
        // The connection is closed before removeDatabase, and no QSqlDatabase copy is kept in a
        // member, so Qt can drop the connection without one still in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Returns only whether the statement ran; any result rows are discarded.
    bool exec(const QString &sql) { return QSqlQuery(db()).exec(sql); }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(db());
        // Yields the first column of the first row, or an invalid QVariant when the statement
        // fails or returns no row. toInt() on that gives 0 and toString() gives an empty string.
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // The false argument means the handle is looked up, not reopened, so a connection whose open
    // failed stays closed.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    // Shared by all instances and never reset, so names stay unique for the whole test process.
    static inline int s_count = 0;
    QString m_name;
};

// A journal as version 2 made it, with one entry.
void makeVersion2(const QString &path)
{
    // Builds the file by hand through one raw connection, so no Journal code takes part in making
    // it: the entries table with its added columns, search_keys with its delete trigger, the
    // index, one entry with id 1, and user_version 2.
    RawConnection raw(path);
    // Each step is checked on its own, and the failing statement is printed with the failure.
    // auto_vacuum comes first because SQLite fixes it once the file has its first table. The WAL
    // mode set here stays in the file.
    for (const char *step : {
             "PRAGMA auto_vacuum = INCREMENTAL",
             "PRAGMA journal_mode = WAL",
             "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, printed_at TEXT NOT NULL, "
             "printer TEXT NOT NULL DEFAULT '', pdf_file TEXT NOT NULL DEFAULT '', job_id INTEGER NOT NULL DEFAULT 0, "
             "fields TEXT NOT NULL)",
             "ALTER TABLE entries ADD COLUMN source TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN reprint_of INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE entries ADD COLUMN name TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN zip TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN tel TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN add1 TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN add2 TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN g1 TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN g2 TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE entries ADD COLUMN g3 TEXT NOT NULL DEFAULT ''",
             "CREATE TABLE search_keys (id INTEGER PRIMARY KEY, search TEXT NOT NULL, digits TEXT NOT NULL)",
             "CREATE TRIGGER entries_forget AFTER DELETE ON entries BEGIN DELETE FROM search_keys WHERE id = old.id; END",
             "CREATE INDEX entries_printed_at ON entries (printed_at)",
             "INSERT INTO entries (printed_at, printer, job_id, fields, source, name, tel) VALUES "
             "('2026-03-01T10:00:00.000Z', 'q', 3, '{\"Edit_Custo1\":\"鈴木一郎\",\"Edit_tel\":\"03-5555-6666\"}', "
             "'print', '鈴木一郎', '03-5555-6666')",
             "INSERT INTO search_keys (id, search, digits) VALUES (1, '鈴木一郎\n03-5555-6666', '0355556666\n')",
             "PRAGMA user_version = 2",
         })
        QVERIFY2(raw.exec(QString::fromUtf8(step)), step);
}

// Source, printer and job id get fixed values, which tests compare against "print", "queue" and 7.
// An empty argument leaves its field empty, and printedAt is not touched here.
JournalEntry entry(const QString &name, const QString &tel, const QString &zip, const QString &add1,
                   const QString &item)
{
    JournalEntry e;
    e.source = u"print"_s;
    e.printer = u"queue"_s;
    e.jobId = 7;
    e.shipment.Edit_Custo1 = name;
    e.shipment.Edit_tel = tel;
    e.shipment.Edit_Zip = zip;
    e.shipment.Edit_Add1 = add1;
    e.shipment.Edit_G1 = item;
    return e;
}

// Each builder changes one field of an otherwise default Query, so the other filters keep their
// defaults.
Journal::Query searchFor(const QString &text)
{
    Journal::Query q;
    q.search = text;
    return q;
}

Journal::Query from(const QDateTime &since)
{
    Journal::Query q;
    q.since = since;
    return q;
}

Journal::Query limited(int limit)
{
    Journal::Query q;
    q.limit = limit;
    return q;
}

Journal::Query withFields()
{
    Journal::Query q;
    q.withFields = true;
    return q;
}

// Reduces entries to their customer names in list order, which lets one comparison check both
// which entries matched and their newest-first order.
QStringList names(const std::vector<JournalEntry> &entries)
{
    QStringList out;
    for (const JournalEntry &e : entries)
        out.append(e.shipment.Edit_Custo1);
    return out;
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name.
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void appendsAndListsNewestFirst();
    void fileIsPrivateAndLogged();
    void readingAnAbsentJournalCreatesNothing();
    void search_data();
    void search();
    void sinceSkipsOlderEntries();
    void forgetBeforeDeletesAndReclaims_data();
    void forgetBeforeDeletesAndReclaims();
    void forgetLetsAPrintIn();
    void unusableFile_data();
    void unusableFile();
    void plantedFile_data();
    void plantedFile();
    void ownLinkIsFollowed();
    void folderNameThatIsNoUtf8();
    void lockedJournalFailsWithItsName();
    void fullDiskKeepsEarlierEntries();
    void twoWritersStartingAtOnce();
    void killedWriterLeavesWholeEntries();
    void versionTwoIsReadAsItIsAndMigratedOnWrite();
    void killedMigrationLeavesASoundJournal();
    void originsAndSpoiledForms();
};

void TestJournal::appendsAndListsNewestFirst()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    JournalEntry first = entry(u"山田太郎"_s, u"03-1234-5678"_s, u"100-0001"_s, u"東京都千代田区千代田1-1"_s, u"ジャム"_s);
    first.shipment.Edit_MyZip = u"530-0001"_s;
    first.shipment.Label_Prn_Top = u"-12"_s;
    first.shipment.ComboBox_SEL = 1;
    first.shipment.CheckBox_t3 = true;
    first.shipment.DateTimePicker_1 = QDate(2026, 12, 24);
    JournalEntry second = entry(u"佐藤花子"_s, {}, {}, u"大阪府"_s, u"本"_s);
    second.reprintOf = 1;
    {
        Journal journal(path, Journal::Access::Write);
        // append returns the new entry's id, counting from 1 in a new file.
        QCOMPARE(journal.append(first), 1);
        QCOMPARE(journal.append(second), 2);
    }
    // The writer above is destroyed at the end of its block before this Read journal opens, so the
    // list reflects what was committed.
    Journal journal(path, Journal::Access::Read);
    // An empty Query lists every entry, newest first, so the second entry comes back at index 0.
    const auto listed = journal.list({});
    QCOMPARE(names(listed), (QStringList{u"佐藤花子"_s, u"山田太郎"_s}));
    QCOMPARE(listed[0].reprintOf, 1);
    QCOMPARE(listed[1].printer, u"queue"_s);
    QCOMPARE(listed[1].jobId, 7);
    QCOMPARE(listed[1].printedAt, first.printedAt);

    const auto found = journal.find(1);
    QVERIFY(found);
    // Comparing both shipments as JSON checks that every field set above survives the round trip
    // through find, including the date, the check box and the combo index.
    QCOMPARE(ShipmentJson::toJson(found->shipment), ShipmentJson::toJson(first.shipment));
    // find for an id that was never given returns an empty result rather than throwing.
    QVERIFY(!journal.find(3));
    QCOMPARE(journal.list(limited(1)).size(), size_t(1));
}

void TestJournal::fileIsPrivateAndLogged()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    // With umask 0, a file created with the usual 0666 would be open to all. A result of 0600
    // therefore shows the journal sets its mode itself. The old umask is restored before the
    // checks.
    const mode_t old = ::umask(0);
    Journal journal(path, Journal::Access::Write);
    JournalEntry e = entry(u"山田"_s, {}, {}, {}, {});
    journal.append(e);
    ::umask(old);
    // The -wal and -shm files beside the journal hold the same data and must be private too. stat
    // fails the test if either was not made while the journal was open.
    for (const QString &file : {path, path + u"-wal"_s, path + u"-shm"_s}) {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
}

void TestJournal::readingAnAbsentJournalCreatesNothing()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    // A Read journal on a missing path lists nothing and counts 0 without making the file, and
    // append on it throws EJournal.
    Journal journal(path, Journal::Access::Read);
    QCOMPARE(journal.list({}).size(), size_t(0));
    QCOMPARE(journal.count(), 0);
    QVERIFY(!QFile::exists(path));
    JournalEntry e;
    QVERIFY_THROWS_EXCEPTION(EJournal, journal.append(e));
}

void TestJournal::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    const QString a = u"山田太郎"_s;
    const QString b = u"ＡＢＣ商店"_s;
    const QString c = u"C:\\temp 様"_s;
    // With no text every entry matches, newest first; c is listed first because it was appended
    // last.
    QTest::newRow("nothing typed") << QString() << QStringList{c, b, a};
    // The rows pair typed text with the expected names. They cover width folding, digit-only
    // matching of phone, postal and slip numbers with or without hyphens, and characters that mean
    // something in LIKE patterns or SQL literals.
    QTest::newRow("half-width finds full-width") << u"abc"_s << QStringList{b};
    QTest::newRow("full-width finds itself") << u"ＡＢＣ"_s << QStringList{b};
    QTest::newRow("full-width katakana finds half-width") << u"カタカナ"_s << QStringList{c};
    QTest::newRow("phone with hyphens") << u"090-1234-5678"_s << QStringList{a};
    QTest::newRow("phone without hyphens") << u"09012345678"_s << QStringList{a};
    QTest::newRow("phone in full-width digits") << u"０９０１２３４５６７８"_s << QStringList{a};
    QTest::newRow("postal code without hyphen") << u"1000001"_s << QStringList{a};
    QTest::newRow("slip number with hyphens") << u"4055-4842-4886"_s << QStringList{b};
    QTest::newRow("slip number without hyphens") << u"405548424886"_s << QStringList{b};
    QTest::newRow("address") << u"千代田"_s << QStringList{a};
    QTest::newRow("item") << u"ジャム"_s << QStringList{a};
    QTest::newRow("quote") << u"O'Brien"_s << QStringList{b};
    QTest::newRow("double quote") << u"\"x\""_s << QStringList{c};
    // A lone "%" must match only b, whose item holds a literal percent sign; treated as a LIKE
    // wildcard it would match all three.
    QTest::newRow("percent sign alone") << u"%"_s << QStringList{b};
    QTest::newRow("percent with text") << u"100%"_s << QStringList{b};
    // "_" must match only c's "50_off", not any single character.
    QTest::newRow("underscore") << u"_"_s << QStringList{c};
    QTest::newRow("backslash") << u"C:\\temp"_s << QStringList{c};
    QTest::newRow("backslash alone") << u"\\"_s << QStringList{c};
    QTest::newRow("not in the journal") << u"存在しない"_s << QStringList{};
    // Digits found in no stored number give no match, so a digit search does not fall back to
    // matching everything.
    QTest::newRow("digits not in the journal") << u"999-9999"_s << QStringList{};
}

void TestJournal::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    Journal journal(Journal::path(dir.path()), Journal::Access::Write);
    JournalEntry a = entry(u"山田太郎"_s, u"090-1234-5678"_s, u"100-0001"_s, u"東京都千代田区千代田1-1"_s, u"手作りジャム"_s);
    JournalEntry b = entry(u"ＡＢＣ商店"_s, u"06-1111-2222"_s, u"530-0001"_s, u"O'Brien ビル"_s, u"100% オレンジ"_s);
    // The slip number is stored without hyphens; the search rows look for it both with and without
    // them.
    b.slipNumber = u"405548424886"_s;
    JournalEntry c = entry(u"C:\\temp 様"_s, u"011-222-3333"_s, u"060-0000"_s, u"50_off \"x\""_s, u"ｶﾀｶﾅ"_s);
    journal.append(a);
    journal.append(b);
    journal.append(c);
    QCOMPARE(names(journal.list(searchFor(text))), found);
}

void TestJournal::sinceSkipsOlderEntries()
{
    QTemporaryDir dir;
    Journal journal(Journal::path(dir.path()), Journal::Access::Write);
    JournalEntry old = entry(u"古い"_s, {}, {}, {}, {});
    // The times are UTC, so the bound below names the same instant whatever the machine's time
    // zone.
    old.printedAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    JournalEntry recent = entry(u"新しい"_s, {}, {}, {}, {});
    recent.printedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    journal.append(old);
    journal.append(recent);
    // since is midnight of the day "recent" was printed at 09:00, and lies eleven months after
    // "old", so the bound falls between the two entries.
    const QDateTime since(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);
    QCOMPARE(names(journal.list(from(since))), QStringList{u"新しい"_s});
}

void TestJournal::forgetBeforeDeletesAndReclaims_data()
{
    QTest::addColumn<bool>("madeBefore");
    QTest::newRow("journal of this version") << false;
    // Without incremental vacuum its space is only reused, but what was deleted is gone all the same.
    QTest::newRow("journal made before incremental vacuum") << true;
}

void TestJournal::forgetBeforeDeletesAndReclaims()
{
    QFETCH(bool, madeBefore);
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    const QString secret = u"消える名前ＸＹＺ"_s;
    if (madeBefore) {
        // A temporary Journal creates the file with its schema and is destroyed at once.
        // auto_vacuum is then turned off, which takes effect only through the full VACUUM that
        // follows.
        Journal(path, Journal::Access::Write);
        RawConnection raw(path);
        QVERIFY(raw.exec(u"PRAGMA auto_vacuum = NONE"_s) && raw.exec(u"VACUUM"_s));
        // Reading 0 confirms the file now has no auto vacuum, like a file made before this
        // version.
        QCOMPARE(raw.value(u"PRAGMA auto_vacuum"_s).toInt(), 0);
    }
    {
        Journal journal(path, Journal::Access::Write);
        // 200 entries, each with a 100-character address, dated before the cut-off, plus one after
        // it, free enough pages for a drop in size to show.
        for (int i = 0; i < 200; ++i) {
            JournalEntry e = entry(secret, u"090-0000-0000"_s, {}, QString(100, u'字'), {});
            e.printedAt = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
            journal.append(e);
        }
        JournalEntry kept = entry(u"残る"_s, {}, {}, {}, {});
        kept.printedAt = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
        journal.append(kept);
        // The -wal file's size is counted too, since written pages may still be waiting there.
        const qint64 before = QFileInfo(path).size() + QFileInfo(path + u"-wal"_s).size();
        // forgetBefore returns how many entries it deleted: all 200 dated 2025, and not the one
        // dated 2026.
        QCOMPARE(journal.forgetBefore(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)), 200);
        QCOMPARE(names(journal.list({})), QStringList{u"残る"_s});
        if (!madeBefore)
            QVERIFY(QFileInfo(path).size() + QFileInfo(path + u"-wal"_s).size() < before);
    }
    // The deleted names are gone from the bytes on disk, not only from the list.
    const QByteArray bytes = readBytes(path) + readBytes(path + u"-wal"_s);
    // The secret is looked for as UTF-8, the encoding its text has in the file. The journal was
    // closed at the end of the block above before these bytes were read.
    QVERIFY(!bytes.contains(secret.toUtf8()));
    QVERIFY(bytes.contains(u"残る"_s.toUtf8()));
}

// A forget beside a print: the print gets its turn within its busy wait. The wait is shortened
// so that a journal of tens of megabytes shows what one of hundreds did: a forget that rewrites
// the entries it keeps, or deletes all in one transaction, keeps the print out for longer.
void TestJournal::forgetLetsAPrintIn()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    Journal journal(path, Journal::Access::Write);
    JournalEntry old = entry(u"古い"_s, u"090-0000-0000"_s, {}, QString(2000, u'字'), {});
    old.printedAt = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    // 1000 entries to forget and 3000 to keep, each with a 2000-character address and each batch
    // added in one appendAll call, make a file large enough for the forget to take a while.
    std::vector<JournalEntry> olds(1000, old);
    journal.appendAll(olds);
    JournalEntry kept = old;
    kept.printedAt = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    std::vector<JournalEntry> keep(3000, kept);
    journal.appendAll(keep);

    std::atomic<bool> done{false};
    int appended = 0;
    QStringList failures;
    QThread *print = QThread::create([&] {
        // The third argument is the shortened busy wait. A failed append is recorded instead of
        // thrown, so the test sees every refusal.
        Journal other(path, Journal::Access::Write, 200);
        // done is atomic because the main thread sets it while this thread reads it. appended and
        // failures are read only after wait() has joined the thread.
        while (!done) {
            JournalEntry e = entry(u"新しい"_s, {}, {}, {}, {});
            try {
                other.append(e);
                ++appended;
            } catch (const EJournal &error) {
                failures.append(error.message());
            }
            // A 10 ms pause between appends gives several attempts while the forget runs.
            QThread::msleep(10);
        }
    });
    print->start();
    const qint64 forgotten = journal.forgetBefore(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    done = true;
    print->wait();
    delete print;
    QCOMPARE(forgotten, qint64(olds.size()));
    QCOMPARE(failures, QStringList());
    QVERIFY(appended > 0);
    // The count after the forget must equal the kept entries plus every successful print, so no
    // print was lost and none was forgotten.
    QCOMPARE(journal.count(), qint64(keep.size()) + appended);
}

void TestJournal::unusableFile_data()
{
    using Make = std::function<void(const QString &)>;
    // A std::function column lets each row build its own kind of bad file at the given path; why
    // is a piece of the expected message.
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("why");
    QTest::newRow("not SQLite") << Make([](const QString &p) { writeBytes(p, "Name,Tel\r\n山田,03\r\n"); })
                                << u"file is not a database"_s;
    QTest::newRow("newer schema") << Make([](const QString &p) {
        RawConnection raw(p);
        raw.exec(u"CREATE TABLE entries (id INTEGER PRIMARY KEY, everything TEXT)"_s);
        // A user_version one above kSchemaVersion stands for a file made by a newer program.
        raw.exec(u"PRAGMA user_version = %1"_s.arg(Journal::kSchemaVersion + 1));
    }) << u"新しい版"_s;
    // The first format, which never left development: its entries hold nothing the list reads.
    QTest::newRow("version 1") << Make([](const QString &p) {
        RawConnection raw(p);
        raw.exec(u"CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, printed_at TEXT NOT NULL, "
                 "printer TEXT NOT NULL DEFAULT '', pdf_file TEXT NOT NULL DEFAULT '', "
                 "job_id INTEGER NOT NULL DEFAULT 0, fields TEXT NOT NULL)"_s);
        raw.exec(u"INSERT INTO entries (printed_at, printer, job_id, fields) "
                 "VALUES ('2026-03-01T10:00:00.000Z', 'q', 3, '{\"Edit_Custo1\":\"鈴木一郎\"}')"_s);
        raw.exec(u"PRAGMA user_version = 1"_s);
    }) << u"知らない形式のファイルです (形式 1)"_s;
    // A negative user_version is reported with its number, the same way as version 1.
    QTest::newRow("negative version") << Make([](const QString &p) {
        RawConnection raw(p);
        raw.exec(u"CREATE TABLE entries (id INTEGER PRIMARY KEY)"_s);
        raw.exec(u"PRAGMA user_version = -2"_s);
    }) << u"知らない形式のファイルです (形式 -2)"_s;
    QTest::newRow("another program's database") << Make([](const QString &p) {
        RawConnection raw(p);
        raw.exec(u"CREATE TABLE customers (name TEXT)"_s);
    }) << u"履歴のファイルではありません"_s;
    // mkpath puts a folder where the journal file should be.
    QTest::newRow("a folder") << Make([](const QString &p) { QDir().mkpath(p); }) << u"通常のファイル"_s;
    QTest::newRow("a FIFO") << Make([](const QString &p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); })
                            << u"通常のファイル"_s;
    // elsewhere is a folder beside the journal. The test later checks it stays empty, so nothing
    // was made inside it through the link.
    QTest::newRow("a link to a folder") << Make([](const QString &p) {
        const QString folder = QFileInfo(p).dir().filePath(u"elsewhere"_s);
        QDir().mkpath(folder);
        QFile::link(folder, p);
    }) << u"通常のファイル"_s;
}

void TestJournal::unusableFile()
{
    QFETCH(std::function<void(const QString &)>, make);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    make(path);
    // before is empty for a folder, a FIFO or a link, because readBytes skips them; for those rows
    // the -wal and elsewhere checks carry the proof.
    const QByteArray before = readBytes(path);
    // Both access modes must refuse, with a message that gives the reason and names the path.
    for (const Journal::Access access : {Journal::Access::Read, Journal::Access::Write}) {
        try {
            Journal journal(path, access);
            // Reaching this line means the constructor accepted the file.
            QFAIL("opened");
        } catch (const EJournal &e) {
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
    }
    // Left as it was: no byte changed, no log begun beside it.
    QCOMPARE(readBytes(path), before);
    QVERIFY(!QFile::exists(path + u"-wal"_s));
    QVERIFY(QDir(dir.filePath(u"elsewhere"_s)).isEmpty());
}

namespace {
// The three ways a file is planted: owned by another user, writable by others, or a link. Rows
// carry the value as an int.
enum class Plant { OtherOwner, OpenToOthers, Link };
}

// In a folder others may write to, somebody plants the journal's log, its index or the journal
// itself before the user prints: each is refused, and nothing of the user's is changed.
void TestJournal::plantedFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("plant");
    QTest::addColumn<QString>("why");
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s}) {
        // Row names use "journal" for the main file and the suffix itself for the -wal and -shm.
        const QByteArray file = suffix.isEmpty() ? "journal" : suffix.toLatin1();
        QTest::addRow("%s of another user", file.constData()) << suffix << int(Plant::OtherOwner)
                                                              << u"他のユーザー (uid 4242)"_s;
        QTest::addRow("%s others may write", file.constData()) << suffix << int(Plant::OpenToOthers)
                                                               << u"他のユーザーも書き込めます"_s;
        // The expected text differs for a link in place of the journal and for a link in place of
        // its -wal or -shm.
        QTest::addRow("%s a link", file.constData()) << suffix << int(Plant::Link)
                                                     << (suffix.isEmpty() ? u"たどりません"_s : u"リンクです"_s);
    }
}

void TestJournal::plantedFile()
{
    QFETCH(QString, suffix);
    QFETCH(int, plant);
    QFETCH(QString, why);
    // chown to another uid needs root, so only that row is skipped for other users.
    if (Plant(plant) == Plant::OtherOwner && ::geteuid() != 0)
        QSKIP("a file of another user is made by chown, as root");
    QTemporaryDir dir;
    QString journalFile = Journal::path(dir.path());
    {
        Journal journal(journalFile, Journal::Access::Write);
        JournalEntry e = entry(u"山田太郎"_s, u"03-1234-5678"_s, {}, u"東京都"_s, {});
        journal.append(e);
    }
    const QString notes = dir.filePath(u"notes.txt"_s);
    writeBytes(notes, "the user's own notes\n");
    const QString planted = journalFile + suffix;
    const QByteArray name = QFile::encodeName(planted);
    switch (Plant(plant)) {
    case Plant::OtherOwner:
        if (!QFile::exists(planted))
            writeBytes(planted, {});
        // 4242 is the uid the expected message names.
        QCOMPARE(::chown(name.constData(), 4242, 4242), 0);
        break;
    case Plant::OpenToOthers:
        if (!QFile::exists(planted))
            writeBytes(planted, {});
        QCOMPARE(::chmod(name.constData(), 0666), 0);
        break;
    case Plant::Link:
        // A shop's shared folder, where anybody may put a link to a file of the user's.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
        // For the journal itself, the real file moves to moved.sqlite and a link takes its place,
        // so journalFile then names the moved file. For -wal or -shm, the link points at the
        // user's notes.
        if (suffix.isEmpty()) {
            journalFile = dir.filePath(u"moved.sqlite"_s);
            QVERIFY(QFile::rename(planted, journalFile));
            QVERIFY(QFile::link(journalFile, planted));
        } else {
            QVERIFY(QFile::link(notes, planted));
        }
        break;
    }
    const QByteArray journalBefore = readBytes(journalFile);
    const QByteArray plantedBefore = readBytes(planted);
    // The journal must hold bytes, or the unchanged checks below would prove nothing.
    QVERIFY(!journalBefore.isEmpty());
    for (const Journal::Access access : {Journal::Access::Read, Journal::Access::Write}) {
        try {
            // Journal::path is asked again because journalFile may now name the moved file.
            Journal journal(Journal::path(dir.path()), access);
            QFAIL("opened");
        } catch (const EJournal &e) {
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
        }
    }
    QCOMPARE(readBytes(journalFile), journalBefore);
    QCOMPARE(readBytes(planted), plantedBefore);
    // The notes are checked on their own because a planted -wal or -shm link points at them.
    QCOMPARE(readBytes(notes), QByteArray("the user's own notes\n"));
}

// The user keeps the journal in a folder of their own and links it into the start folder: the
// link is followed, and the log lives beside the file it names.
void TestJournal::ownLinkIsFollowed()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"kept"_s));
    const QString target = dir.filePath(u"kept/journal.sqlite"_s);
    const QString path = Journal::path(dir.path());
    // A temporary Journal creates the real file in kept before the link to it is made.
    Journal(target, Journal::Access::Write);
    QVERIFY(QFile::link(target, path));
    {
        Journal journal(path, Journal::Access::Write);
        JournalEntry e = entry(u"山田太郎"_s, {}, {}, {}, {});
        journal.append(e);
        // Checked while the journal is still open after an append, while its -wal exists.
        QVERIFY(QFile::exists(target + u"-wal"_s));
        QVERIFY(!QFile::exists(path + u"-wal"_s));
    }
    // Writing through the link left it a link; nothing replaced it with a regular file.
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(names(Journal(target, Journal::Access::Read).list({})), QStringList{u"山田太郎"_s});
    QCOMPARE(names(Journal(path, Journal::Access::Read).list({})), QStringList{u"山田太郎"_s});
}

// A start folder unpacked from a Windows archive keeps its Shift_JIS name: the journal is made
// in it, not beside it under a name with U+FFFD.
void TestJournal::folderNameThatIsNoUtf8()
{
    QTemporaryDir dir;
    // The folder name is raw bytes that are not valid UTF-8. fromNativeName turns them into a
    // QString that toNativeName maps back to the same bytes.
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\x93\xfa\x95\x74";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QString path = Journal::path(fromNativeName(folder));
    {
        Journal journal(path, Journal::Access::Write);
        JournalEntry e = entry(u"山田太郎"_s, {}, {}, {}, {});
        journal.append(e);
    }
    QCOMPARE(names(Journal(path, Journal::Access::Read).list({})), QStringList{u"山田太郎"_s});
    struct stat info {};
    // lstat on the byte path shows the file lies inside that very folder, with mode 0600.
    QCOMPARE(::lstat((folder + "/mivo_journal.sqlite").constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    // decodeName gives Qt's own decoding of the bytes, a different name, and nothing may exist
    // under it.
    QVERIFY(!QFileInfo::exists(QFile::decodeName(folder)));
}

void TestJournal::lockedJournalFailsWithItsName()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    // The third argument shortens the busy wait, so the blocked append below fails quickly.
    Journal journal(path, Journal::Access::Write, 50);
    JournalEntry e = entry(u"一件目"_s, {}, {}, {}, {});
    journal.append(e);
    {
        RawConnection other(path);
        // BEGIN EXCLUSIVE on the second connection holds the lock until COMMIT.
        QVERIFY(other.exec(u"BEGIN EXCLUSIVE"_s));
        JournalEntry blocked = entry(u"二件目"_s, {}, {}, {}, {});
        try {
            journal.append(blocked);
            QFAIL("appended to a locked journal");
        } catch (const EJournal &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            QVERIFY2(error.message().contains(u"locked"_s), qPrintable(error.message()));
        }
        // After COMMIT the same Journal object appends again, which shows a failed append leaves
        // it usable.
        QVERIFY(other.exec(u"COMMIT"_s));
    }
    JournalEntry later = entry(u"三件目"_s, {}, {}, {}, {});
    journal.append(later);
    // The blocked entry is absent: only the first and third are listed, newest first.
    QCOMPARE(names(journal.list({})), (QStringList{u"三件目"_s, u"一件目"_s}));
}

void TestJournal::fullDiskKeepsEarlierEntries()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    Journal journal(path, Journal::Access::Write);
    JournalEntry e = entry(u"一件目"_s, {}, {}, {}, {});
    journal.append(e);
    RawConnection raw(path);
    // limitPages caps the file at its present page count, read through the second connection, so
    // the large entries below soon exceed it.
    journal.limitPages(raw.value(u"PRAGMA page_count"_s).toInt());
    int appended = 0;
    try {
        for (; appended < 100; ++appended) {
            // Each address of 2000 characters fills pages quickly; if all 100 appends succeed, the
            // QFAIL below fails the test.
            JournalEntry big = entry(u"大きい"_s, {}, {}, QString(2000, u'字'), {});
            journal.append(big);
        }
        QFAIL("the limit was never reached");
    } catch (const EJournal &error) {
        QVERIFY2(error.message().contains(u"full"_s), qPrintable(error.message()));
    }
    // appended counts the appends that succeeded before the throw. With the first entry that gives
    // the expected count, so the failed append left no entry behind.
    QCOMPARE(journal.count(), appended + 1);
    // After the failed write, integrity_check through the separate connection must still read
    // "ok".
    QCOMPARE(raw.value(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

// The window and a batch may both make the first entry of a journal: each gets its entries in,
// and the schema is made once.
void TestJournal::twoWritersStartingAtOnce()
{
    // MIVO_JOURNAL_WRITER is a macro the build defines with the writer program's path.
    const QString writer = QStringLiteral(MIVO_JOURNAL_WRITER);
    // Each of the five rounds uses a new folder, so both writers race to create the file every
    // time.
    for (int round = 0; round < 5; ++round) {
        QTemporaryDir dir;
        const QString path = Journal::path(dir.path());
        QProcess one;
        QProcess two;
        one.start(writer, {path, u"40"_s});
        two.start(writer, {path, u"40"_s});
        // Each writer appends 40 entries. Both must exit with 0, and a failure prints the writer's
        // error output.
        QVERIFY(one.waitForFinished(60000) && two.waitForFinished(60000));
        QVERIFY2(one.exitCode() == 0, one.readAllStandardError().constData());
        QVERIFY2(two.exitCode() == 0, two.readAllStandardError().constData());
        QCOMPARE(Journal(path, Journal::Access::Read).count(), 80);
    }
}

// Kills at random moments of opening and appending: every time the file opens, passes SQLite's
// own check, and holds whole entries only.
void TestJournal::killedWriterLeavesWholeEntries()
{
    const QString writer = QStringLiteral(MIVO_JOURNAL_WRITER);
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    QElapsedTimer clock;
    clock.start();
    // A timed run of 20 entries to a separate file measures how long the writer takes on this
    // machine, process start included.
    QProcess warmup;
    warmup.start(writer, {dir.filePath(u"warmup.sqlite"_s), u"20"_s});
    QVERIFY(warmup.waitForFinished(30000));
    QCOMPARE(warmup.exitCode(), 0);
    // The elapsed time in microseconds times 1.5, clamped to 5000–200000 µs. For example, a 40 ms
    // warmup gives 40000 × 3 / 2 = 60000 µs as the upper bound of each kill delay.
    const int window = int(std::clamp<qint64>(clock.nsecsElapsed() / 1000 * 3 / 2, 5000, 200000));

    // The fixed seed repeats the same kill delays on every run.
    QRandomGenerator rng(4711);
    qint64 seen = 0;
    for (int i = 0; i < 60; ++i) {
        QProcess p;
        // Without a count, the writer appends until it is killed.
        p.start(writer, {path});
        QVERIFY(p.waitForStarted());
        QThread::usleep(rng.bounded(window));
        p.kill();
        QVERIFY(p.waitForFinished());
        // A kill before the file was created leaves nothing to check.
        if (!QFile::exists(path))
            continue;
        {
            // The raw connection closes at the end of its block, before the Journal opens.
            RawConnection raw(path);
            QCOMPARE(raw.value(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        }
        const auto entries = [&] {
            try {
                // Opening for Write lets the Journal handle the file as a writer would. A refusal
                // is logged and gives no entries, which the next check fails once entries have
                // been seen.
                return Journal(path, Journal::Access::Write).list(withFields());
            } catch (const EJournal &e) {
                qWarning("%s", e.what());
                return std::vector<JournalEntry>{};
            }
        }();
        // The number of entries never falls from one kill to the next, so no committed entry is
        // lost.
        QVERIFY(qint64(entries.size()) >= seen);
        seen = qint64(entries.size());
        for (const JournalEntry &e : entries) {
            const TShipment &s = e.shipment;
            // Every entry must match one of the writer's two shipments in all the fields checked;
            // a partly written entry would match neither.
            const bool first = s.Edit_Custo1 == u"山田太郎"_s && s.Edit_tel.text() == u"03-1234-5678"_s
                && e.printer == u"queue_one"_s && s.Edit_Add2.isEmpty();
            const bool second = s.Edit_Custo1 == u"佐藤花子"_s && s.Edit_Add2 == QString(400, u'あ')
                && e.pdfFile == u"/tmp/slips.pdf"_s && s.Edit_G1 == u"本"_s;
            QVERIFY2(first || second, qPrintable(u"kill %1 left a broken entry %2"_s.arg(i).arg(e.id)));
        }
    }
    // At least one kill must have come after an entry was committed, or the loop checked nothing.
    QVERIFY(seen > 0);
}

// A list leaves a version 2 file byte for byte, for an older program to go on with; a write
// open migrates it once, to the schema a new file has, and keeps what it held.
void TestJournal::versionTwoIsReadAsItIsAndMigratedOnWrite()
{
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    makeVersion2(path);
    // The file and its -wal are read together, since a read could change either one.
    const QByteArray before = readBytes(path) + readBytes(path + u"-wal"_s);
    {
        Journal journal(path, Journal::Access::Read);
        // The search is for the digits the hand-made search_keys row holds.
        const auto listed = journal.list(searchFor(u"0355556666"_s));
        QCOMPARE(names(listed), QStringList{u"鈴木一郎"_s});
        // Fields that the version 2 schema lacks come back empty or null.
        QVERIFY(listed[0].slipNumber.isEmpty() && listed[0].items.isEmpty() && listed[0].spoiledAt.isNull());
        QVERIFY(journal.find(1) && journal.find(1)->platform.isEmpty());
    }
    QCOMPARE(readBytes(path) + readBytes(path + u"-wal"_s), before);

    // Lists every table, index and trigger with its CREATE text, sorted by name, then
    // user_version. Two files compare equal only if the migrated schema matches a new file's
    // exactly.
    const auto schemaOf = [](const QString &file) {
        RawConnection raw(file);
        QSqlQuery q(raw.db());
        q.exec(u"SELECT name, sql FROM sqlite_master ORDER BY name"_s);
        QStringList schema;
        while (q.next())
            schema << q.value(0).toString() + u": "_s + q.value(1).toString();
        return schema << raw.value(u"PRAGMA user_version"_s).toString();
    };
    const QString fresh = dir.filePath(u"fresh.sqlite"_s);
    Journal(fresh, Journal::Access::Write);
    // Two opens: the second must find the schema already current and keep what the first added.
    // The count is 1 the first time and 2 the second.
    for (int open = 0; open < 2; ++open) {
        Journal journal(path, Journal::Access::Write);
        QCOMPARE(schemaOf(path), schemaOf(fresh));
        QCOMPARE(journal.count(), 1 + open);
        JournalEntry e = entry(u"新しい"_s, {}, {}, {}, {});
        e.slipNumber = u"405548424886"_s;
        journal.append(e);
    }
    Journal journal(path, Journal::Access::Read);
    QCOMPARE(names(journal.list(searchFor(u"03-5555-6666"_s))), QStringList{u"鈴木一郎"_s});
    // The hyphenated phone finds the migrated entry, and the hyphenated slip number finds both new
    // ones.
    QCOMPARE(names(journal.list(searchFor(u"4055-4842-4886"_s))), (QStringList{u"新しい"_s, u"新しい"_s}));
}

// A writer killed while it migrates leaves version 2 or 3 whole, never a file between them.
void TestJournal::killedMigrationLeavesASoundJournal()
{
    const QString writer = QStringLiteral(MIVO_JOURNAL_WRITER);
    QTemporaryDir dir;
    const QString path = Journal::path(dir.path());
    QElapsedTimer clock;
    makeVersion2(path);
    clock.start();
    QProcess once;
    // A timed run that migrates the file and appends one entry sets the kill window, computed the
    // same way as in the kill test above.
    once.start(writer, {path, u"1"_s});
    QVERIFY(once.waitForFinished(30000));
    QCOMPARE(once.exitCode(), 0);
    const int window = int(std::clamp<qint64>(clock.nsecsElapsed() / 1000 * 3 / 2, 5000, 200000));

    QRandomGenerator rng(815);
    int migrated = 0;
    for (int i = 0; i < 30; ++i) {
        // Each round starts from a new version 2 file; the old log files are removed first so none
        // carries into the next round.
        for (const QString &file : {path, path + u"-wal"_s, path + u"-shm"_s})
            QFile::remove(file);
        makeVersion2(path);
        QProcess p;
        p.start(writer, {path});
        QVERIFY(p.waitForStarted());
        QThread::usleep(rng.bounded(window));
        p.kill();
        QVERIFY(p.waitForFinished());
        {
            RawConnection raw(path);
            QCOMPARE(raw.value(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
            const int version = raw.value(u"PRAGMA user_version"_s).toInt();
            // Any version other than 2 or 3 fails with the version number shown.
            QVERIFY2(version == 2 || version == 3, qPrintable(QString::number(version)));
            migrated += version == 3;
        }
        // Opening for Write after the kill must succeed on either version and still find entry 1
        // with its name.
        Journal journal(path, Journal::Access::Write);
        QVERIFY(journal.find(1));
        QCOMPARE(journal.find(1)->shipment.Edit_Custo1, u"鈴木一郎"_s);
    }
    QVERIFY(migrated > 0);
}

void TestJournal::originsAndSpoiledForms()
{
    QTemporaryDir dir;
    Journal journal(Journal::path(dir.path()), Journal::Access::Write);
    PrintedJob job;
    job.printer = u"queue"_s;
    // Three slips in one job; appendJob gives them ids 1 to 3 in slip order.
    job.slips.resize(3);
    job.slips[0].Edit_Custo1 = u"一"_s;
    job.slips[1].Edit_Custo1 = u"二"_s;
    job.slips[2].Edit_Custo1 = u"三"_s;
    // The third slip's origin is not known.
    job.origins = {{u"405548424886"_s, u"amazon"_s, u"249-1234567-1234567"_s, {{u"5012"_s, u"ジャム"_s, 2}}},
                   {u"405548424890"_s, {}, {}, {}}};
    // origins holds two items for three slips, so the third slip gets no origin.
    QCOMPARE(journal.appendJob(job, u"batch"_s), (std::vector<qint64>{1, 2, 3}));
    const auto first = journal.find(1);
    QCOMPARE(first->slipNumber, u"405548424886"_s);
    QCOMPARE(first->platform, u"amazon"_s);
    QCOMPARE(first->orderNumber, u"249-1234567-1234567"_s);
    // items is stored as JSON text holding id, name and quantity.
    QCOMPARE(first->items, uR"([{"id":"5012","name":"ジャム","quantity":2}])"_s);
    QVERIFY(journal.find(3)->slipNumber.isEmpty() && journal.find(3)->items.isEmpty());

    // By number, as typed; an invalid number marks nothing and says why.
    QCOMPARE(journal.markSpoiled(u"4055-4842-4890"_s, u"インクのにじみ"_s), 1);
    // Marking the same form again changes nothing and returns 0.
    QCOMPARE(journal.markSpoiled(u"405548424890"_s, u"again"_s), 0);
    QCOMPARE(journal.find(2)->spoiledReason, u"インクのにじみ"_s);
    QVERIFY(!journal.find(2)->spoiledAt.isNull());
    // Unlike the 0 above for a form already marked, this number is refused with an EJournal
    // exception.
    QVERIFY_THROWS_EXCEPTION(EJournal, journal.markSpoiled(u"405548424887"_s, {}));
    // A reprint spoils the form it replaces.
    PrintedJob again;
    again.slips = {job.slips[0]};
    // The last argument names the entry reprinted. Entry 1 is marked spoiled with the reason
    // "reprint", while the new entry 4 stays unspoiled.
    journal.appendJob(again, u"print"_s, 1);
    QCOMPARE(journal.find(1)->spoiledReason, u"reprint"_s);
    QVERIFY(journal.find(4)->spoiledAt.isNull());
    QVERIFY(journal.markSpoiled(3, u"紙詰まり"_s));
    // Marking by id returns false for an id with no entry.
    QVERIFY(!journal.markSpoiled(99, u"none"_s));
    // Newest first: index 0 is entry 4, which is unspoiled, and index 1 is entry 3.
    QCOMPARE(journal.list({})[0].spoiledReason, QString());
    QCOMPARE(journal.list({})[1].spoiledReason, u"紙詰まり"_s);
}

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
