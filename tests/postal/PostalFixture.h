#pragma once

// The table of the rows cut from Japan Post's files (tests/data/postal), for tests that need a
// table in a start directory.

#include "postal/PostalRows.h"
#include "postal/PostalTable.h"

#include <QDir>
#include <QFile>

namespace mivo::testing {

inline QByteArray postalFixtureTable()
{
    QFile addresses(QStringLiteral(MIVO_TEST_DATA "/postal/utf_ken_all.csv"));
    QFile offices(QStringLiteral(MIVO_TEST_DATA "/postal/JIGYOSYO.CSV"));
    if (!addresses.open(QIODevice::ReadOnly) || !offices.open(QIODevice::ReadOnly))
        qFatal("postal fixture missing");
    PostalRows::Result rows = PostalRows::readAddresses(addresses.readAll());
    const PostalRows::Result officeRows = PostalRows::readOffices(offices.readAll());
    rows.entries.insert(rows.entries.end(), officeRows.entries.begin(), officeRows.entries.end());
    return PostalTable::build(rows.entries);
}

// Readable by all and writable by its owner alone, whatever the umask: a table others may
// write is not used.
inline bool writePostalFixture(const QString &dir)
{
    QFile file(QDir(dir).filePath(PostalTable::fileName()));
    const QByteArray table = postalFixtureTable();
    return file.open(QIODevice::WriteOnly) && file.write(table) == table.size()
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace mivo::testing
