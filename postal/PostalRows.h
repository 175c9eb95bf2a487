#pragma once

#include "postal/PostalEntry.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace mivo {

// Japan Post's two CSV files read into entries: the address file (UTF-8, 15 columns) and the
// large offices' file (code page 932, 13 columns). A file that is not such data (another
// encoding, other columns, a row without a seven-digit code) is refused whole, naming the
// line, so that an import never replaces a good table with a partial one.
class PostalRows {
public:
    struct Result {
        std::vector<PostalEntry> entries;
        QString error;  // empty when every row was read
    };

    static Result readAddresses(QByteArrayView utf8);
    static Result readOffices(QByteArrayView cp932);

    struct Town {
        QString town;
        QString note;
    };
    // The town column as an address line takes it: the placeholders that stand for "the whole
    // city" become empty, and a parenthesised part becomes the note.
    static Town splitTown(const QString &city, const QString &town);
};

} // namespace mivo
