#include "postal/PostalImport.h"

#include "postal/PostalRows.h"
#include "postal/PostalTable.h"
#include "formats/ZipArchive.h"
#include "platform/Exceptions.h"
#include "platform/FileIo.h"

#include <QDir>
#include <QFileInfo>

namespace mivo {

QByteArray PostalImport::tableFromArchives(const QString &addressZip, const QString &officeZip, QString &error)
{
    ZipArchive addresses(addressZip);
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
    if (!officeZip.isEmpty()) {
        ZipArchive offices(officeZip);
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
        rows.entries.insert(rows.entries.end(), std::make_move_iterator(officeRows.entries.begin()),
                            std::make_move_iterator(officeRows.entries.end()));
    }
    return PostalTable::build(std::move(rows.entries));
}

qsizetype PostalImport::importInto(const QString &targetPath, const QString &addressZip, const QString &officeZip,
                                   QString &error)
{
    const QByteArray table = tableFromArchives(addressZip, officeZip, error);
    if (table.isNull())
        return -1;
    // What is about to replace a working table is read back first.
    const std::unique_ptr<PostalTable> check = PostalTable::fromBytes(table, &error);
    if (!check)
        return -1;
    try {
        FileIo::writeAtomically(targetPath, table);
    } catch (const Exception &e) {
        error = e.message();
        return -1;
    }
    return check->entryCount();
}

QStringList PostalImport::searchPath(const QString &startDir, const QString &programDir)
{
    QStringList paths;
    if (!startDir.isEmpty())
        paths << QDir(startDir).filePath(PostalTable::fileName());
    if (!programDir.isEmpty()) {
        const QDir program(programDir);
        paths << QDir::cleanPath(program.filePath(QStringLiteral("../share/mivo-zelbra/") + PostalTable::fileName()))
              << QDir::cleanPath(program.filePath(QStringLiteral("../data/postal/") + PostalTable::fileName()));
    }
    return paths;
}

std::unique_ptr<PostalTable> PostalImport::openFirst(const QStringList &paths, QString *error, QString *openedPath)
{
    QStringList reasons;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isFile())
            continue;
        QString why;
        if (auto table = PostalTable::open(path, &why)) {
            if (openedPath)
                *openedPath = path;
            return table;
        }
        // A damaged import must not hide the installed table behind it.
        reasons << why;
    }
    if (error)
        *error = reasons.isEmpty() ? QStringLiteral("no postal data (%1)").arg(PostalTable::fileName())
                                   : reasons.join(u'\n');
    return nullptr;
}

} // namespace mivo
