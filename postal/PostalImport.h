#pragma once

#include "postal/PostalTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace mivo {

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

    struct Found {
        std::unique_ptr<PostalTable> table;  // nullptr: none of the paths holds a usable one
        QString path;                        // where table was read from
        // Why each table before it (or every one, without a table) was not used, one line each
        // naming its file: damaged, or another user's, or writable by others.
        QStringList passedOver;
    };
    // The first of paths that holds a sound table of the user's or the system's (see
    // FileIo::readTrustedIfExists). A missing file is passed over without a word.
    static Found openFirst(const QStringList &paths);
    // What the files of paths are now: differs from an earlier answer when one of them was
    // made, removed, replaced, rewritten in place or given another owner or mode since.
    static QByteArray stateOf(const QStringList &paths);

    // Where the city ends in a one-field address, by the first usable table of paths: the
    // length of the prefecture and city of the code's entry that begins the address, 0 when
    // none does. Empty without a usable table: the caller tells the city by its names then.
    using CityEnd = std::function<qsizetype(const QString &postalCode, const QString &address)>;
    static CityEnd cityEnd(const QStringList &paths);
};

} // namespace mivo
