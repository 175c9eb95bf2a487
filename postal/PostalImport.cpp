/*
 * Builds the postal table file from the two downloaded archives and finds the table the program
 * reads. tableFromArchives requires the address CSV and may add the offices' CSV, parses both
 * through PostalRows and lets PostalTable build the bytes. importInto reads those bytes back and
 * then writes them in one step. searchPath lists the candidate files, openFirst opens the first
 * usable one, and stateOf fingerprints them so that a caller can tell when to look again. cityEnd
 * wraps a lookup in the table it opened in a closure.
 */
#include "postal/PostalImport.h"

#include "postal/PostalCode.h"
#include "postal/PostalEntry.h"
#include "postal/PostalRows.h"
#include "postal/PostalTable.h"
#include "formats/ZipArchive.h"
#include "platform/Exceptions.h"
#include "platform/FileIo.h"
#include "platform/FileName.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace mivo {

namespace {

// The archive a user names, read through the file rules (a FIFO or a device is said to be one,
// a name that is no UTF-8 reaches its file); nothing with the reason in error.
std::optional<ZipArchive> archive(const QString &path, QString &error)
{
    try {
        // A missing file gives nullopt and the "no such file" reason; read failures throw an
        // Exception whose message becomes the error.
        if (std::optional<QByteArray> bytes = FileIo::readIfExists(path, ZipArchive::kMaxArchive))
            return std::make_optional<ZipArchive>(*bytes, QFileInfo(path).fileName());
        error = QStringLiteral("%1: no such file").arg(path);
    } catch (const Exception &e) {
        error = e.message();
    }
    return std::nullopt;
}

} // namespace

QByteArray PostalImport::tableFromArchives(const QString &addressZip, const QString &officeZip, QString &error)
{
    // Each step stops at its first failure, leaving the reason in error. The {} returned is a null
    // array, which importInto tests with isNull.
    std::optional<ZipArchive> addressArchive = archive(addressZip, error);
    if (!addressArchive)
        return {};
    ZipArchive &addresses = *addressArchive;
    const std::optional<QByteArray> addressCsv = addresses.read(addressFileName());
    if (!addressCsv) {
        error = addresses.error();
        return {};
    }
    PostalRows::Result rows = PostalRows::readAddresses(*addressCsv);
    if (!rows.error.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(addressFileName(), rows.error);
        return {};
    }
    // An empty officeZip skips the offices, and the table holds address rows only.
    if (!officeZip.isEmpty()) {
        std::optional<ZipArchive> officeArchive = archive(officeZip, error);
        if (!officeArchive)
            return {};
        ZipArchive &offices = *officeArchive;
        const std::optional<QByteArray> officeCsv = offices.read(officeFileName());
        if (!officeCsv) {
            error = offices.error();
            return {};
        }
        PostalRows::Result officeRows = PostalRows::readOffices(*officeCsv);
        if (!officeRows.error.isEmpty()) {
            error = QStringLiteral("%1: %2").arg(officeFileName(), officeRows.error);
            return {};
        }
        // Office rows are moved in after the address rows, so build receives addresses first.
        rows.entries.insert(rows.entries.end(), std::make_move_iterator(officeRows.entries.begin()),
                            std::make_move_iterator(officeRows.entries.end()));
    }
    return PostalTable::build(std::move(rows.entries));
}

qsizetype PostalImport::importInto(const QString &targetPath, const QString &addressZip, const QString &officeZip,
                                   QString &error)
{
    const QByteArray table = tableFromArchives(addressZip, officeZip, error);
    // isNull, not isEmpty: only a failed build returns the null array.
    if (table.isNull())
        return -1;
    try {
        // What is about to replace a working table is read back first.
        const std::unique_ptr<PostalTable> check = PostalTable::fromBytes(table);
        // Nobody else may write it, or the program would not use it.
        FileIo::writeAtomically(targetPath, table, {}, FileIo::OthersWrite::Never);
        // The count is taken from the table that was read back, not from the build.
        return check->entryCount();
    } catch (const Exception &e) {
        error = e.message();
        return -1;
    }
}

QStringList PostalImport::searchPath(const QString &startDir, const QString &programDir)
{
    QStringList paths;
    // Joined as text: the folder's name may hold bytes that are no UTF-8 (see FileName.h).
    if (!startDir.isEmpty())
        paths << (startDir.endsWith(u'/') ? startDir : startDir + u'/') + PostalTable::fileName();
    // Empty directories add nothing, so the list may be empty; openFirst then finds no table.
    if (!programDir.isEmpty()) {
        const QDir program(programDir);
        // cleanPath resolves the "..": a programDir of /usr/bin gives a path under /usr/share.
        paths << QDir::cleanPath(program.filePath(QStringLiteral("../share/mivo-zelbra/") + PostalTable::fileName()))
              << QDir::cleanPath(program.filePath(QStringLiteral("../data/postal/") + PostalTable::fileName()));
    }
    return paths;
}

PostalImport::Found PostalImport::openFirst(const QStringList &paths)
{
    Found found;
    for (const QString &path : paths) {
        try {
            // A null result without an exception is a missing file. It adds nothing to passedOver
            // and the loop moves on.
            found.table = PostalTable::open(path);
        } catch (const Exception &e) {
            // A refused table must not hide the installed one behind it.
            found.passedOver << e.message();
            continue;
        }
        // Without any usable table, found keeps a null table and an empty path.
        if (found.table) {
            found.path = path;
            break;
        }
    }
    return found;
}

QByteArray PostalImport::stateOf(const QStringList &paths)
{
    QByteArray state;
    for (const QString &path : paths) {
        struct stat info {};
        // A path that cannot be stat'ed writes "-;", so a file created there later changes the
        // string. stat follows symbolic links.
        if (::stat(toNativeName(path).constData(), &info) != 0) {
            state += "-;";
            continue;
        }
        // Nine numbers per path, each ending in ',', then ';'. The change times also reveal a
        // rewrite that kept the modification time, and a new owner or mode.
        for (const qint64 n : {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size), qint64(info.st_mode),
                               qint64(info.st_uid), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec),
                               qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec)})
            state += QByteArray::number(n) + ',';
        state += ';';
    }
    return state;
}

PostalImport::CityEnd PostalImport::cityEnd(const QStringList &paths)
{
    // The table is opened once, here. Later changes to the files are not seen by the returned
    // function, and the shared_ptr keeps the table alive in every copy of it.
    std::shared_ptr<const PostalTable> table = openFirst(paths).table;
    // An empty std::function tells the caller there is no usable table.
    if (!table)
        return {};
    return [table](const QString &postalCode, const QString &address) -> qsizetype {
        const std::optional<quint32> code = PostalCode::parse(postalCode);
        // A code that does not parse gives 0, the same as no match.
        if (!code)
            return 0;
        // The first entry in lookup order wins; one with an empty city is skipped. "東京都千代田区千代田1-1"
        // against 東京都 plus 千代田区 gives 7.
        for (const PostalEntry &entry : table->lookup(*code)) {
            const QString head = entry.prefecture + entry.city;
            if (!entry.city.isEmpty() && address.startsWith(head))
                return head.size();
        }
        return 0;
    };
}

} // namespace mivo
