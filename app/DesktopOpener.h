#pragma once

#include <QString>

namespace mivo {

// The desktop's opener for an address, xdg-open, which every desktop's own opener stands
// behind. Unlike Qt's, which starts it and forgets it, this one learns whether the address
// reached a program: xdg-open ends with a failure when nothing is set up for the address.
class DesktopOpener {
public:
    // False when the opener could not be run or ended with a failure within a short wait.
    static bool open(const QString &address);
    // The same with another opener program (tests).
    static bool open(const QString &program, const QString &address);
};

} // namespace mivo
