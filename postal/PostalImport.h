#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace mivo {

class PostalTable;

// Japan Post's downloaded archives to the table file, and where the program looks for that file.
class PostalImport {
public:
    static QString addressFileName() { return QStringLiteral("utf_ken_all.csv"); }
    static QString officeFileName() { return QStringLiteral("jigyosyo.csv"); }

    // The table for the two archives (the offices' one may be left out: empty path), or a null
    // array with the reason in error.
    static QByteArray tableFromArchives(const QString &addressZip, const QString &officeZip, QString &error);
    // Builds the table and replaces targetPath with it in one step; on any failure the file
    // that was there stays as it was. Returns the number of rows, or -1 with the reason.
    static qsizetype importInto(const QString &targetPath, const QString &addressZip, const QString &officeZip,
                                QString &error);

    // Where the table is looked for, first found first: the user's own import in the start
    // directory, then the installed copy beside the program (share/mivo-zelbra), then the one
    // a build leaves in its tree (data/postal), so a program run from the build finds it.
    static QStringList searchPath(const QString &startDir, const QString &programDir);
    // The first of paths that exists and holds a sound table (its path in openedPath); nullptr
    // with every reason else.
    static std::unique_ptr<PostalTable> openFirst(const QStringList &paths, QString *error = nullptr,
                                                  QString *openedPath = nullptr);
};

} // namespace mivo
