#include "journal/Journal.h"

#include "formats/ShipmentJson.h"
#include "platform/FileIo.h"
#include "platform/FileName.h"
#include "shipment/SlipNumber.h"

#include <QAtomicInteger>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>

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

// From version 2 to 3, run on a new file after kCreate as well. The slip number joins the digits
// search key of new entries only: an entry of version 2 has none, so its keys stay right as they
// are, and the forget trigger already deletes by id.
const char *const kToVersion3[] = {
    "ALTER TABLE entries ADD COLUMN slip_number TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE entries ADD COLUMN platform TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE entries ADD COLUMN order_number TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE entries ADD COLUMN items TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE entries ADD COLUMN spoiled_at TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE entries ADD COLUMN spoiled_reason TEXT NOT NULL DEFAULT ''",
    // A form is marked spoiled by its number.
    "CREATE INDEX entries_slip_number ON entries (slip_number) WHERE slip_number <> ''",
};

constexpr auto kListColumns = "e.id, e.printed_at, e.source, e.printer, e.pdf_file, e.job_id, e.reprint_of, "
                              "e.name, e.zip, e.tel, e.add1, e.add2, e.g1, e.g2, e.g3";
// The columns of version 3, read from a version 2 file as empty text.
QString originColumns(int version, const QString &prefix)
{
    if (version < 3)
        return u"'', '', '', '', '', ''"_s;
    QStringList columns;
    for (const char *name : {"slip_number", "platform", "order_number", "items", "spoiled_at", "spoiled_reason"})
        columns << prefix + QLatin1StringView(name);
    return columns.join(u", "_s);
}

// Reads what originColumns() selects, from column first on.
void readOrigin(const QSqlQuery &q, int first, JournalEntry &e)
{
    e.slipNumber = q.value(first).toString();
    e.platform = q.value(first + 1).toString();
    e.orderNumber = q.value(first + 2).toString();
    e.items = q.value(first + 3).toString();
    const QString spoiledAt = q.value(first + 4).toString();
    e.spoiledAt = spoiledAt.isEmpty() ? QDateTime() : QDateTime::fromString(spoiledAt, Qt::ISODateWithMs);
    e.spoiledReason = q.value(first + 5).toString();
}

QString isoUtc(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QAtomicInteger<quint64> g_connections;

// A forget works in steps of this long at most, each its own transaction, and pauses between
// them longer than SQLite's longest sleep between two tries of a waiting writer (100 ms): a print
// waiting its busy time finds the journal free within a step and a pause, never shut out for the
// whole forget as by one transaction (a half-gigabyte journal held it for six seconds).
constexpr int kForgetStepMs = 50;
constexpr int kForgetPauseMs = 120;
// Entries deleted by one statement of a step; the step ends after the statement that passes its
// time.
constexpr int kForgetChunk = 32;

// The file's name for SQLite, as a URI with its bytes percent-encoded: SQLite takes a plain name
// as UTF-8, and Qt would hand it bytes that are no UTF-8 as U+FFFD, which names another file.
QByteArray fileUri(const QByteArray &name)
{
    // An empty authority before an absolute name, so a name starting with two slashes stays one.
    return (name.startsWith('/') ? QByteArray("file://") : QByteArray("file:")) + name.toPercentEncoding("/");
}

QString ownerText(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return u"%1, uid %2"_s.arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return u"uid %1"_s.arg(uid);
}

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
    : m_file(file), m_connection(u"mivo_journal_%1"_s.arg(g_connections.fetchAndAddRelaxed(1))), m_busyMs(busyMs),
      m_readOnly(access == Access::Read)
{
    QByteArray name = toNativeName(file);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // A user may keep the journal elsewhere; a link someone else could have put here would
        // lead the personal data anywhere. SQLite puts the log beside the file the link names.
        if (!FileIo::isTrustedLink(file))
            fail(u"開けません"_s, FileIo::untrustedLinkText());
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.constData(), nullptr), &std::free);
        if (!resolved && errno == ENOENT && access == Access::Read) {
            m_empty = true;
            return;
        }
        if (!resolved)
            fail(u"開けません"_s, errno == ENOENT ? u"リンク先がありません"_s : qt_error_string(errno));
        name = resolved.get();
    }
    // SQLite would open a folder, a FIFO or a device as readily as a file.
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
    checkFiles(name);

    try {
        if (access == Access::Write) {
            // rw, not rwc: a file removed since it was looked at is not made again with SQLite's mode.
            connect(name, "?mode=rw");
            openSchema(access, busyMs);
        } else {
            try {
                connect(name, "?mode=ro");
                openSchema(access, busyMs);
            } catch (const EJournal &) {
                // In a folder the user may not write, SQLite cannot make the index beside the
                // file that a read of a logged journal needs. With no log to read, nobody is
                // writing it (a writer's log would be there), and the file alone is the journal.
                const std::exception_ptr first = std::current_exception();
                struct stat log {};
                const QByteArray logName = name + "-wal";
                if (::lstat(logName.constData(), &log) == 0 && log.st_size > 0)
                    throw;
                disconnect();
                try {
                    connect(name, "?immutable=1");
                    openSchema(access, busyMs);
                } catch (const EJournal &) {
                    std::rethrow_exception(first);
                }
            }
        }
        // Once more now that the log and its index are there: one planted between the look
        // above and SQLite's open is refused as well.
        checkFiles(name);
    } catch (...) {
        disconnect();
        throw;
    }
}

Journal::~Journal()
{
    disconnect();
}

void Journal::connect(const QByteArray &name, const char *parameters)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    if (!db.isValid())
        fail(u"開けません"_s, u"Qt の SQLite ドライバがありません (libqt6sql6-sqlite)"_s);
    db.setDatabaseName(QString::fromLatin1(fileUri(name) + parameters));
    db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1"_s.arg(m_busyMs));
    if (!db.open())
        fail(u"開けません"_s, db.lastError().text());
}

void Journal::disconnect()
{
    if (m_connection.isEmpty() || !QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void Journal::checkFiles(const QByteArray &name) const
{
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QByteArray file = name + suffix;
        const QString shown = fromNativeName(file.mid(file.lastIndexOf('/') + 1));
        struct stat info {};
        if (::lstat(file.constData(), &info) != 0) {
            // SQLite makes what is missing, with the file's own mode and owner.
            if (errno == ENOENT)
                continue;
            fail(u"開けません"_s, u"%1: %2"_s.arg(shown, qt_error_string(errno)));
        }
        if (S_ISLNK(info.st_mode))
            fail(u"開けません"_s, u"%1 はリンクです。履歴のファイルは、リンクを取り除いてから使ってください"_s.arg(shown));
        if (!S_ISREG(info.st_mode))
            fail(u"開けません"_s, u"%1 は通常のファイルではありません"_s.arg(shown));
        if (info.st_uid != ::geteuid())
            fail(u"開けません"_s, u"%1 は他のユーザー (%2) のファイルです。中身を確かめて取り除くか、"
                                  "他の人が書き込めないフォルダで使ってください"_s.arg(shown, ownerText(info.st_uid)));
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            fail(u"開けません"_s, u"%1 は他のユーザーも書き込めます。chmod go-w %1 で自分だけが書けるようにしてください"_s
                                     .arg(shown));
    }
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
        if (version != 0 && (version < kOldestReadable || version > kSchemaVersion))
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
    // Read as it is: a list writes nothing, so an older program can go on using the file.
    m_version = version;
    if (access == Access::Read)
        return;
    if (access == Access::Write) {
        // A forget gives space back in short steps (incremental_vacuum), where a VACUUM would
        // lock out every print for as long as it rewrites the file. SQLite takes the mode only
        // before a file has its first page: a journal made before keeps its own.
        if (version == 0)
            q.exec(u"PRAGMA auto_vacuum = INCREMENTAL"_s);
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

    // A new file or an older version, opened for writing. The write lock is taken before the
    // version is read again, so two programs that open a new file at once create it once, and
    // a file another program migrated meanwhile is left as it is. One transaction: a kill
    // leaves the file as it was or migrated whole.
    if (!q.exec(u"BEGIN IMMEDIATE"_s))
        fail(u"作れません"_s, q.lastError().text());
    bool ok = true;
    QString why;
    try {
        const int now = readVersion();
        if (now != kSchemaVersion)
            createSchema(now, why);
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
        fail(version == 0 ? u"作れません"_s : u"新しい形式にできません"_s, why);
    }
    m_version = kSchemaVersion;
}

void Journal::createSchema(int from, QString &why)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    bool ok = true;
    if (from == 0) {
        for (const char *step : kCreate)
            ok = ok && q.exec(QString::fromLatin1(step));
    }
    for (const char *step : kToVersion3)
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
    if (m_empty || m_readOnly)
        fail(u"書けません"_s, u"読むために開いた履歴です"_s);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        fail(u"書けません"_s, db.lastError().text());
    QSqlQuery q(db);
    QSqlQuery keys(db);
    QSqlQuery replaced(db);
    bool ok = q.prepare(u"INSERT INTO entries (printed_at, printer, pdf_file, job_id, fields, source, reprint_of, "
                        "name, zip, tel, add1, add2, g1, g2, g3, slip_number, platform, order_number, items, "
                        "spoiled_at, spoiled_reason) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s)
              && keys.prepare(u"INSERT INTO search_keys (id, search, digits) VALUES (?, ?, ?)"_s)
              // The form a reprint replaces was not shipped.
              && replaced.prepare(u"UPDATE entries SET spoiled_at = ?, spoiled_reason = 'reprint' "
                                  "WHERE id = ? AND spoiled_at = ''"_s);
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
              QVariant(s.Edit_Add2), QVariant(s.Edit_G1), QVariant(s.Edit_G2), QVariant(s.Edit_G3),
              QVariant(entry.slipNumber), QVariant(entry.platform), QVariant(entry.orderNumber),
              QVariant(entry.items), QVariant(entry.spoiledAt.isNull() ? QString() : isoUtc(entry.spoiledAt)),
              QVariant(entry.spoiledReason)})
            q.addBindValue(bound(v));
        ok = q.exec();
        const qint64 id = q.lastInsertId().toLongLong();
        if (ok) {
            keys.addBindValue(id);
            keys.addBindValue(JournalEntry::searchKey(s));
            keys.addBindValue(JournalEntry::digitsKey(s, entry.slipNumber));
            ok = keys.exec();
        }
        if (ok && entry.reprintOf > 0) {
            replaced.addBindValue(isoUtc(printedAt));
            replaced.addBindValue(entry.reprintOf);
            ok = replaced.exec();
        }
        ids.push_back(id);
        if (progress && ok && (i + 1) % kProgressEvery == 0)
            progress();
    }
    if (!ok) {
        const QString why = q.lastError().isValid()      ? q.lastError().text()
                            : keys.lastError().isValid() ? keys.lastError().text()
                                                         : replaced.lastError().text();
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
        if (i < job.origins.size()) {
            const PrintedJob::Origin &origin = job.origins[i];
            entry.slipNumber = origin.slipNumber;
            entry.platform = origin.platform;
            entry.orderNumber = origin.orderNumber;
            entry.items = itemsText(origin.items);
        }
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
    QString sql = u"SELECT %1, %2%3 FROM "_s.arg(QString::fromLatin1(kListColumns), originColumns(m_version, u"e."_s),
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
        readOrigin(q, 15, e);
        if (query.withFields) {
            ShipmentJson::readStored(q.value(21).toString(), e.shipment);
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
    q.prepare(u"SELECT printed_at, source, printer, pdf_file, job_id, reprint_of, fields, %1 FROM entries WHERE id = ?"_s
                  .arg(originColumns(m_version, {})));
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
    readOrigin(q, 7, e);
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

QString Journal::itemsText(const std::vector<PrintedJob::Item> &items)
{
    if (items.empty())
        return {};
    QJsonArray list;
    for (const PrintedJob::Item &item : items) {
        QJsonObject o;
        o.insert(u"id"_s, item.id);
        o.insert(u"name"_s, item.name);
        o.insert(u"quantity"_s, item.quantity);
        list.append(o);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

PrintedJob::Origin Journal::originOf(const OrderList::Order &order)
{
    PrintedJob::Origin origin;
    origin.platform = order.platform;
    origin.orderNumber = order.number;
    origin.items.reserve(order.items.size());
    for (const OrderList::Item &item : order.items)
        origin.items.push_back({item.id, item.name, item.quantity});
    return origin;
}

bool Journal::markSpoiled(qint64 entryId, const QString &reason)
{
    return spoil(u"id = ?"_s, entryId, reason) > 0;
}

qint64 Journal::markSpoiled(const QString &slipNumber, const QString &reason)
{
    const SlipNumber::Read number = SlipNumber::read(slipNumber);
    if (!number.valid())
        fail(u"書けません"_s, number.japaneseMessage(slipNumber));
    return spoil(u"slip_number = ?"_s, number.digits, reason);
}

qint64 Journal::spoil(const QString &where, const QVariant &key, const QString &reason)
{
    if (m_empty || m_readOnly)
        fail(u"書けません"_s, u"読むために開いた履歴です"_s);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"UPDATE entries SET spoiled_at = ?, spoiled_reason = ? WHERE %1 AND spoiled_at = ''"_s.arg(where));
    q.addBindValue(isoUtc(QDateTime::currentDateTimeUtc()));
    q.addBindValue(bound(reason));
    q.addBindValue(key);
    if (!q.exec())
        fail(u"書けません"_s, q.lastError().text());
    return q.numRowsAffected();
}

qint64 Journal::forgetBefore(const QDateTime &before)
{
    if (m_empty)
        return 0;
    if (m_readOnly)
        fail(u"消せません"_s, u"読むために開いた履歴です"_s);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // What a deleted entry held is overwritten with zeros where it was, in the pages that stay
    // and in those that become free: without a VACUUM, no free page keeps a name or an address.
    if (!q.exec(u"PRAGMA secure_delete = ON"_s))
        fail(u"消せません"_s, q.lastError().text());

    QSqlQuery chunk(db);
    chunk.prepare(u"DELETE FROM entries WHERE id IN "
                  "(SELECT id FROM entries WHERE printed_at < ? ORDER BY printed_at LIMIT %1)"_s.arg(kForgetChunk));
    const QString until = isoUtc(before);
    qint64 deleted = 0;
    for (bool more = true; more;) {
        if (!q.exec(u"BEGIN IMMEDIATE"_s))
            fail(u"消せません"_s, q.lastError().text());
        QElapsedTimer step;
        step.start();
        qint64 inStep = 0;
        do {
            chunk.addBindValue(until);
            if (!chunk.exec()) {
                const QString why = chunk.lastError().text();
                q.exec(u"ROLLBACK"_s);
                fail(u"消せません"_s, why);
            }
            const int n = chunk.numRowsAffected();
            inStep += n;
            more = n == kForgetChunk;
        } while (more && step.elapsed() < kForgetStepMs);
        if (!q.exec(u"COMMIT"_s)) {
            const QString why = q.lastError().text();
            q.exec(u"ROLLBACK"_s);
            fail(u"消せません"_s, why);
        }
        deleted += inStep;
        if (more)
            QThread::msleep(kForgetPauseMs);
    }

    // The space back: each step moves pages from the file's end into free ones and cuts the
    // end off, in a transaction of its own that ends when its time is up.
    const auto pragmaValue = [&](const QString &pragma) {
        if (!q.exec(u"PRAGMA "_s + pragma) || !q.next())
            fail(u"消した分を詰められません"_s, q.lastError().text());
        const qint64 value = q.value(0).toLongLong();
        q.finish();
        return value;
    };
    if (pragmaValue(u"auto_vacuum"_s) == 2) {
        for (qint64 free = pragmaValue(u"freelist_count"_s); free > 0;) {
            if (!q.exec(u"BEGIN IMMEDIATE"_s))
                fail(u"消した分を詰められません"_s, q.lastError().text());
            QElapsedTimer step;
            step.start();
            // One page a statement: Qt's driver takes one step of a statement that names no
            // columns, and the pragma moves one page a step.
            qint64 moved = 0;
            while (moved < free && step.elapsed() < kForgetStepMs) {
                if (!q.exec(u"PRAGMA incremental_vacuum(1)"_s)) {
                    const QString why = q.lastError().text();
                    q.exec(u"ROLLBACK"_s);
                    fail(u"消した分を詰められません"_s, why);
                }
                ++moved;
            }
            q.finish();
            if (!q.exec(u"COMMIT"_s)) {
                const QString why = q.lastError().text();
                q.exec(u"ROLLBACK"_s);
                fail(u"消した分を詰められません"_s, why);
            }
            const qint64 left = pragmaValue(u"freelist_count"_s);
            // A print beside it may have taken free pages too; one that took none back is done.
            if (left >= free)
                break;
            free = left;
            if (free > 0)
                QThread::msleep(kForgetPauseMs);
        }
    }

    // The log still holds the deleted entries' pages as they were; emptied, they are gone from
    // the disk. The checkpoint waits for readers while it keeps writers out, so it waits a short
    // time, and tries again after a pause for as long as a print would wait.
    q.exec(u"PRAGMA busy_timeout = %1"_s.arg(kForgetStepMs));
    bool emptied = false;
    QElapsedTimer waited;
    waited.start();
    while (!emptied) {
        if (!q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) || !q.next()) {
            const QString why = q.lastError().text();
            q.exec(u"PRAGMA busy_timeout = %1"_s.arg(m_busyMs));
            fail(u"消した分を詰められません"_s, why);
        }
        emptied = q.value(0).toInt() == 0;
        q.finish();
        if (emptied || waited.elapsed() > qMax(m_busyMs, kDefaultBusyMs))
            break;
        QThread::msleep(kForgetPauseMs);
    }
    q.exec(u"PRAGMA busy_timeout = %1"_s.arg(m_busyMs));
    if (!emptied)
        fail(u"消した分を詰められません"_s,
             u"%1 件を消しましたが、他のプログラムが履歴を読んでいるため、消した内容がまだ記録 (-wal) に残っています。"
             "履歴を開いているプログラムを閉じてから、もう一度消してください"_s.arg(deleted));
    return deleted;
}

void Journal::limitPages(int pages)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(u"PRAGMA max_page_count = %1"_s.arg(pages));
}

} // namespace mivo
