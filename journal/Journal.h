#pragma once

#include "journal/JournalEntry.h"
#include "orders/OrderList.h"
#include "print/PrintedJob.h"
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace mivo {

// A fault of the journal file: not a journal, of a format unknown here, locked, read-only,
// full. The message names the file. Printing never stops for it; the caller says it and goes on.
class EJournal : public Exception {
public:
    using Exception::Exception;
};

// Every printed slip, in one SQLite file in the start directory. Entries are only appended, each
// in its own transaction, so a kill at any moment leaves whole entries only (a spoiled form's
// mark is the one thing written into an entry later); the write-ahead log
// lets a list be read while another program appends. The file holds names, addresses and phone
// numbers: it is created readable by its owner only, and forgetBefore() deletes and reclaims.
// The file and its log and index beside it (-wal, -shm) are used only when they are the user's
// and nobody else may write them: in a folder others can write to, a planted log would replace
// the entries or a file of another's would let them read the new ones. A link to the journal is
// followed by the files' rule (FileIo::isTrustedLink). Every failure is an EJournal; nothing
// here ends the program.
class Journal {
public:
    // The entries with their fields as JSON, the source, the entry a reprint repeats, and the
    // columns the list shows and searches. Version 1 never left development: a file that says
    // 1 is refused as any format this program does not know is. Version 3 adds the form's
    // number, the order a slip ships and the spoiled mark; a version 2 file is read as it is,
    // with those empty, and brought to 3 by the first write open, in one transaction.
    static constexpr int kSchemaVersion = 3;
    static constexpr int kOldestReadable = 2;
    static constexpr int kDefaultBusyMs = 2000;

    static QString fileName() { return QStringLiteral("mivo_journal.sqlite"); }
    static QString path(const QString &startDir);

    enum class Access {
        Read,   // read-only: an absent file reads as an empty journal and is not created, and a
                // journal in a folder or file the user may not write is read all the same
        Write,  // an absent file is created, with the schema
    };
    // Opens the journal, creating the schema in a new file. A file of another format is
    // refused and left as it is: nothing here rewrites what it does not know.
    Journal(const QString &file, Access access, int busyMs = kDefaultBusyMs);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    const QString &file() const { return m_file; }

    // Appends one entry in one transaction and gives it its id; a null printedAt is now.
    qint64 append(JournalEntry &entry);
    // Called inside a long append every so many entries: a window handles its events there, so
    // it keeps painting and hears a signal while a batch of thousands goes in.
    using Progress = std::function<void()>;
    static constexpr std::size_t kProgressEvery = 100;

    // Appends the entries in one transaction, all or none, and gives each its id (answered in
    // their order); a null printedAt is now.
    std::vector<qint64> appendAll(std::span<JournalEntry> entries, const Progress &progress = {});
    // An entry for each slip of a job just printed, in one transaction, with what the job knew
    // of its slips (PrintedJob::origins). source is "window", "print" or "batch"; reprintOf the
    // entry the job printed again, 0 for a first print.
    std::vector<qint64> appendJob(const PrintedJob &job, const QString &source, qint64 reprintOf = 0,
                                  const Progress &progress = {});
    // The one way a print goes into the journal, for the window and the tools alike: the
    // journal of startDir opened once for the whole job (created when absent), which appendJob
    // fills. A job without slips opens nothing.
    static std::vector<qint64> record(const QString &startDir, const PrintedJob &job, const QString &source,
                                      qint64 reprintOf = 0, const Progress &progress = {});

    struct Query {
        QString search;       // empty: every entry
        QDateTime since;      // null: from the first
        int limit = -1;       // -1: no limit
        bool withFields = false;  // every field of the shipment, not only what the list shows
    };
    // Newest first. Without withFields, an entry's shipment holds the recipient and the item
    // names only.
    std::vector<JournalEntry> list(const Query &query) const;

    // An entry's search keys (JournalEntry::searchKey and digitsKey as they were stored), and
    // whether a search finds it, with the search made into JournalEntry::searchNeedle and
    // digitsNeedle: the test list() makes, for narrowing a list already read.
    struct SearchKeys {
        QString search;
        QString digits;
    };
    static bool found(const SearchKeys &keys, const QString &needle, const QString &digits);
    // The keys of these entries by id; an entry deleted meanwhile is missing from the answer.
    QHash<qint64, SearchKeys> searchKeys(const std::vector<qint64> &ids) const;
    std::optional<JournalEntry> find(qint64 id) const;
    qint64 count() const;

    // Marks a form spoiled (書き損じ): the entry's, or every entry's printed on that number
    // (read as SlipNumber reads it; another text is refused). A mark already there is kept
    // with its time and reason. Answers how many entries were marked now. A reprint marks the
    // entry it replaces by itself, in the reprint's own transaction.
    bool markSpoiled(qint64 entryId, const QString &reason);
    qint64 markSpoiled(const QString &slipNumber, const QString &reason);
    // The items of an order as the journal keeps them (JournalEntry::items), empty for none.
    static QString itemsText(const std::vector<PrintedJob::Item> &items);
    // What a batch hands the print of an order's slip.
    static PrintedJob::Origin originOf(const OrderList::Order &order);

    // Deletes every entry printed before that moment, overwrites what they held, and gives the
    // file's space back (a journal made before incremental vacuum keeps its size and reuses the
    // space); answers how many were deleted. It works in short steps with pauses between, so
    // a print waiting its busy time always gets its turn: never one long lock.
    qint64 forgetBefore(const QDateTime &before);

    // A test's stand-in for a full disk: the file may grow to this many pages and no further.
    void limitPages(int pages);

private:
    // Opens the connection to the file's name (bytes) with SQLite's URI parameters.
    void connect(const QByteArray &name, const char *parameters);
    void disconnect();
    void checkFiles(const QByteArray &name) const;
    void openSchema(Access access, int busyMs);
    // Runs inside the caller's transaction and leaves why empty when it went well.
    void createSchema(int from, QString &why);
    qint64 spoil(const QString &where, const QVariant &key, const QString &reason);
    [[noreturn]] void fail(const QString &what, const QString &why) const;

    QString m_file;
    QString m_connection;
    int m_busyMs;
    bool m_empty = false;  // read access to an absent file
    bool m_readOnly = false;
    int m_version = kSchemaVersion;  // of the file opened: a read leaves a version 2 file as it is
};

} // namespace mivo
