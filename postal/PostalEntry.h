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
    bool operator==(const PostalEntry &) const = default;
};

} // namespace mivo
