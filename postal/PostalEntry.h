#pragma once

#include <QString>

namespace mivo {

// One row of the postal data as the program uses it: the town without its note, and for a
// large office's own code the office's name and street.
struct PostalEntry {
    quint32 code = 0;  // the seven digits as a number: 1000001 for 100-0001
    QString prefecture;
    QString city;
    QString town;
    QString note;
    QString office;

    // What an address line starts with for this entry.
    QString addressLine() const { return prefecture + city + town; }

    // An office row keeps its name and its block and building as one text, the two joined by a
    // full-width blank; the block never holds one, the name often does. A name with a blank of
    // its own and no block (15 of the 22,416 rows of the snapshot shipped) thus splits wrongly:
    // its last word is taken for the block.
    QString officeName() const
    {
        const qsizetype blank = office.lastIndexOf(u'\u3000');
        return blank < 0 ? office : office.first(blank);
    }
    QString officeStreet() const
    {
        const qsizetype blank = office.lastIndexOf(u'\u3000');
        return blank < 0 ? QString() : office.sliced(blank + 1);
    }
    bool operator==(const PostalEntry &) const = default;
};

} // namespace mivo
