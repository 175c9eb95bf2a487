#include "journal/Journal.h"

#include "formats/ShipmentJson.h"

#include <QAtomicInteger>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mivo {

namespace {

using namespace Qt::StringLiterals;

// The schema, as the statements every journal so far was created by: a table written in one
// statement would store other text in the file's schema than the journals already out there.
const char *const kCreate[] = {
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
    // The keys a search reads, apart from the wide rows: a keystroke's search reads every key
    // it does not find, and this table is a tenth of the entries' size.
    "CREATE TABLE search_keys (id INTEGER PRIMARY KEY, search TEXT NOT NULL, digits TEXT NOT NULL)",
    "CREATE TRIGGER entries_forget AFTER DELETE ON entries BEGIN DELETE FROM search_keys WHERE id = old.id; END",
    "CREATE INDEX entries_printed_at ON entries (printed_at)",
};

constexpr auto kListColumns = "e.id, e.printed_at, e.source, e.printer, e.pdf_file, e.job_id, e.reprint_of, "
                              "e.name, e.zip, e.tel, e.add1, e.add2, e.g1, e.g2, e.g3";

QString isoUtc(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QAtomicInteger<quint64> g_connections;

// A null QString binds as SQL NULL; the columns hold empty text instead.
QVariant bound(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QString(u""_s);
    return value;
}

} // namespace

QString Journal::path(const QString &startDir)
{
    return QDir(startDir).filePath(fileName());
}

Journal::Journal(const QString &file, Access access, int busyMs)
    : m_file(file), m_connection(u"mivo_journal_%1"_s.arg(g_connections.fetchAndAddRelaxed(1)))
{
    // SQLite would open a folder, a FIFO or a device as readily as a file; a link could lead
    // the personal data anywhere.
    struct stat info {};
    const QByteArray name = QFile::encodeName(file);
    if (::lstat(name.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            fail(u"開けません"_s, u"通常のファイルではありません"_s);
    } else if (errno != ENOENT) {
        fail(u"開けません"_s, qt_error_string(errno));
    } else if (access == Access::Read) {
        m_empty = true;
        return;
    } else {
        // Created here with the owner's rights only; SQLite gives its log files the same.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            fail(u"作れません"_s, qt_error_string(errno));
        if (fd >= 0)
            ::close(fd);
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    if (!db.isValid())
        fail(u"開けません"_s, u"Qt の SQLite ドライバがありません (libqt6sql6-sqlite)"_s);
    db.setDatabaseName(file);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(busyMs));
    if (!db.open())
        fail(u"開けません"_s, db.lastError().text());
    openSchema(access, busyMs);
}

Journal::~Journal()
{
    if (m_connection.isEmpty() || !QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void Journal::fail(const QString &what, const QString &why) const
{
    throw EJournal(u"履歴 %1 を%2: %3"_s.arg(QDir::toNativeSeparators(m_file), what, why));
}

void Journal::openSchema(Access access, int busyMs)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    const auto readVersion = [&] {
        // One statement, so one moment of the file: read apart, another program could create
        // the schema between the version and the tables, and the file would look foreign.
        if (!q.exec(u"SELECT user_version, (SELECT count(*) FROM sqlite_master) FROM pragma_user_version"_s)
            || !q.next())
            fail(u"読めません"_s, q.lastError().text());
        const int version = q.value(0).toInt();
        const int objects = q.value(1).toInt();
        // A statement left open keeps its read lock: two programs opening a new file at once
        // would each hold one while waiting for the other's, and SQLite breaks that at once.
        q.finish();
        if (version > kSchemaVersion)
            fail(u"使えません"_s, u"新しい版のプログラムが書いたファイルです (形式 %1)"_s.arg(version));
        if (version == 0 && objects != 0)
            fail(u"使えません"_s, u"履歴のファイルではありません"_s);
        // Any other format, an older one too, is refused before anything is written to the file.
        if (version != 0 && version != kSchemaVersion)
            fail(u"使えません"_s, u"このプログラムの知らない形式のファイルです (形式 %1)"_s.arg(version));
        return version;
    };
    // A list searches its keys at every keystroke: they stay in memory between two.
    q.exec(u"PRAGMA cache_size = -32768"_s);
    const int version = readVersion();
    if (version == 0 && access == Access::Read) {
        m_empty = true;
        return;
    }
    if (access == Access::Write) {
        // The log survives a killed program; a commit need not wait for the disk, which only a
        // power loss could cost the last entries of.
        // SQLite does not wait on its busy timeout for the switch while another program makes
        // the same switch or recovers the log: try again for as long as it would have waited.
        QElapsedTimer waited;
        waited.start();
        while (!q.exec(u"PRAGMA journal_mode=WAL"_s)) {
            if (waited.elapsed() > busyMs)
                fail(u"開けません"_s, q.lastError().text());
            QThread::msleep(10);
        }
        q.exec(u"PRAGMA synchronous=NORMAL"_s);
    }
    if (version == kSchemaVersion)
        return;

    // A new file, opened for writing. The write lock is taken before the version is read again,
    // so two programs that open a new file at once create it once.
    if (!q.exec(u"BEGIN IMMEDIATE"_s))
        fail(u"作れません"_s, q.lastError().text());
    bool ok = true;
    QString why;
    try {
        if (readVersion() == 0)
            createSchema(why);
        ok = why.isEmpty();
    } catch (const EJournal &) {
        q.exec(u"ROLLBACK"_s);
        throw;
    }
    if (ok && !q.exec(u"COMMIT"_s)) {
        ok = false;
        why = q.lastError().text();
    }
    if (!ok) {
        q.exec(u"ROLLBACK"_s);
        fail(u"作れません"_s, why);
    }
}

void Journal::createSchema(QString &why)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    bool ok = true;
    for (const char *step : kCreate)
        ok = ok && q.exec(QString::fromLatin1(step));
    ok = ok && q.exec(u"PRAGMA user_version = %1"_s.arg(kSchemaVersion));
    if (!ok)
        why = q.lastError().text();
}

qint64 Journal::append(JournalEntry &entry)
{
    return appendAll({&entry, 1}).front();
}

std::vector<qint64> Journal::appendAll(std::span<JournalEntry> entries, const Progress &progress)
{
    if (m_empty)
        fail(u"書けません"_s, u"読むために開いた履歴です"_s);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        fail(u"書けません"_s, db.lastError().text());
    QSqlQuery q(db);
    QSqlQuery keys(db);
    bool ok = q.prepare(u"INSERT INTO entries (printed_at, printer, pdf_file, job_id, fields, source, reprint_of, "
                        "name, zip, tel, add1, add2, g1, g2, g3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s)
              && keys.prepare(u"INSERT INTO search_keys (id, search, digits) VALUES (?, ?, ?)"_s);
    std::vector<qint64> ids;
    ids.reserve(entries.size());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (std::size_t i = 0; ok && i < entries.size(); ++i) {
        const JournalEntry &entry = entries[i];
        const TShipment &s = entry.shipment;
        const QDateTime printedAt = entry.printedAt.isNull() ? now : entry.printedAt;
        for (const QVariant &v :
             {QVariant(isoUtc(printedAt)), QVariant(entry.printer), QVariant(entry.pdfFile), QVariant(entry.jobId),
              QVariant(ShipmentJson::toText(s)), QVariant(entry.source), QVariant(entry.reprintOf),
              QVariant(s.Edit_Custo1), QVariant(s.Edit_Zip.text()), QVariant(s.Edit_tel.text()), QVariant(s.Edit_Add1),
              QVariant(s.Edit_Add2), QVariant(s.Edit_G1), QVariant(s.Edit_G2), QVariant(s.Edit_G3)})
            q.addBindValue(bound(v));
        ok = q.exec();
        const qint64 id = q.lastInsertId().toLongLong();
        if (ok) {
            keys.addBindValue(id);
            keys.addBindValue(JournalEntry::searchKey(s));
            keys.addBindValue(JournalEntry::digitsKey(s));
            ok = keys.exec();
        }
        ids.push_back(id);
        if (progress && ok && (i + 1) % kProgressEvery == 0)
            progress();
    }
    if (!ok) {
        const QString why = q.lastError().isValid() ? q.lastError().text() : keys.lastError().text();
        db.rollback();
        fail(u"書けません"_s, why);
    }
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        fail(u"書けません"_s, why);
    }
    // Only a committed entry has its id and time.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].id = ids[i];
        if (entries[i].printedAt.isNull())
            entries[i].printedAt = now;
    }
    return ids;
}

std::vector<qint64> Journal::appendJob(const PrintedJob &job, const QString &source, qint64 reprintOf,
                                       const Progress &progress)
{
    std::vector<JournalEntry> entries(job.slips.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        JournalEntry &entry = entries[i];
        entry.source = source;
        entry.printer = job.printer;
        entry.jobId = job.job;
        entry.pdfFile = job.file;
        entry.reprintOf = reprintOf;
        entry.shipment = job.slips[i];
    }
    if (entries.empty())
        return {};
    return appendAll(entries, progress);
}

std::vector<qint64> Journal::record(const QString &startDir, const PrintedJob &job, const QString &source,
                                    qint64 reprintOf, const Progress &progress)
{
    if (job.slips.empty())
        return {};
    Journal journal(path(startDir), Access::Write);
    return journal.appendJob(job, source, reprintOf, progress);
}

std::vector<JournalEntry> Journal::list(const Query &query) const
{
    std::vector<JournalEntry> entries;
    if (m_empty)
        return entries;
    const QString needle = JournalEntry::searchNeedle(query.search);
    const QString digits = JournalEntry::digitsNeedle(query.search);
    QString sql = u"SELECT %1%2 FROM "_s.arg(QString::fromLatin1(kListColumns),
                                            query.withFields ? u", e.fields"_s : QString());
    // Newest first through the narrow keys, each match's row looked up by its id: a search that
    // finds enough stops early, one that finds nothing reads the keys only. instr() compares
    // literally: quotes, percent signs and backslashes are only characters.
    if (needle.isEmpty())
        sql += u"entries e WHERE 1"_s;
    else if (digits.isEmpty())
        sql += u"search_keys k JOIN entries e ON e.id = k.id WHERE instr(k.search, :needle) > 0"_s;
    else
        sql += u"search_keys k JOIN entries e ON e.id = k.id "
               "WHERE (instr(k.search, :needle) > 0 OR instr(k.digits, :digits) > 0)"_s;
    if (query.since.isValid())
        sql += u" AND e.printed_at >= :since"_s;
    sql += needle.isEmpty() ? u" ORDER BY e.id DESC"_s : u" ORDER BY k.id DESC"_s;
    if (query.limit >= 0)
        sql += u" LIMIT %1"_s.arg(query.limit);

    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    if (!needle.isEmpty())
        q.bindValue(u":needle"_s, needle);
    if (!needle.isEmpty() && !digits.isEmpty())
        q.bindValue(u":digits"_s, digits);
    if (query.since.isValid())
        q.bindValue(u":since"_s, isoUtc(query.since));
    if (!q.exec())
        fail(u"読めません"_s, q.lastError().text());
    while (q.next()) {
        JournalEntry &e = entries.emplace_back();
        e.id = q.value(0).toLongLong();
        e.printedAt = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
        e.source = q.value(2).toString();
        e.printer = q.value(3).toString();
        e.pdfFile = q.value(4).toString();
        e.jobId = q.value(5).toInt();
        e.reprintOf = q.value(6).toLongLong();
        if (query.withFields) {
            ShipmentJson::readStored(q.value(15).toString(), e.shipment);
            continue;
        }
        TShipment &s = e.shipment;
        s.Edit_Custo1 = q.value(7).toString();
        s.Edit_Zip = q.value(8).toString();
        s.Edit_tel = q.value(9).toString();
        s.Edit_Add1 = q.value(10).toString();
        s.Edit_Add2 = q.value(11).toString();
        s.Edit_G1 = q.value(12).toString();
        s.Edit_G2 = q.value(13).toString();
        s.Edit_G3 = q.value(14).toString();
    }
    if (q.lastError().isValid())
        fail(u"読めません"_s, q.lastError().text());
    return entries;
}

bool Journal::found(const SearchKeys &keys, const QString &needle, const QString &digits)
{
    // As list() asks SQLite: instr() > 0 on the keys, the digits only for a number.
    return keys.search.contains(needle) || (!digits.isEmpty() && keys.digits.contains(digits));
}

QHash<qint64, Journal::SearchKeys> Journal::searchKeys(const std::vector<qint64> &ids) const
{
    QHash<qint64, SearchKeys> keys;
    if (m_empty || ids.empty())
        return keys;
    // The ids are this file's own integers, written into the statement as numbers.
    QStringList numbers;
    numbers.reserve(qsizetype(ids.size()));
    for (const qint64 id : ids)
        numbers << QString::number(id);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT id, search, digits FROM search_keys WHERE id IN (%1)"_s.arg(numbers.join(u','))))
        fail(u"読めません"_s, q.lastError().text());
    while (q.next())
        keys.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
    if (q.lastError().isValid())
        fail(u"読めません"_s, q.lastError().text());
    return keys;
}

std::optional<JournalEntry> Journal::find(qint64 id) const
{
    if (m_empty)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"SELECT printed_at, source, printer, pdf_file, job_id, reprint_of, fields FROM entries WHERE id = ?"_s);
    q.addBindValue(id);
    if (!q.exec())
        fail(u"読めません"_s, q.lastError().text());
    if (!q.next())
        return std::nullopt;
    JournalEntry e;
    e.id = id;
    e.printedAt = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);
    e.source = q.value(1).toString();
    e.printer = q.value(2).toString();
    e.pdfFile = q.value(3).toString();
    e.jobId = q.value(4).toInt();
    e.reprintOf = q.value(5).toLongLong();
    ShipmentJson::readStored(q.value(6).toString(), e.shipment);
    return e;
}

qint64 Journal::count() const
{
    if (m_empty)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(u"SELECT count(*) FROM entries"_s) || !q.next())
        fail(u"読めません"_s, q.lastError().text());
    return q.value(0).toLongLong();
}

qint64 Journal::forgetBefore(const QDateTime &before)
{
    if (m_empty)
        return 0;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.prepare(u"DELETE FROM entries WHERE printed_at < ?"_s);
    q.addBindValue(isoUtc(before));
    if (!q.exec())
        fail(u"消せません"_s, q.lastError().text());
    const qint64 deleted = q.numRowsAffected();
    // Deleted rows stay readable in free pages and in the log until the file is rebuilt.
    if (!q.exec(u"VACUUM"_s) || !q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s))
        fail(u"消した分を詰められません"_s, q.lastError().text());
    return deleted;
}

void Journal::limitPages(int pages)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(u"PRAGMA max_page_count = %1"_s.arg(pages));
}

} // namespace mivo
