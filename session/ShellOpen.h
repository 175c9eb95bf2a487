#pragma once

#include <QString>

#include <functional>

namespace mivo {

// Hands an address (mailto:, https:) to the desktop's default program. The window program
// installs the desktop's opener; tests install a recorder. The answer is false when the
// address reached no program (no opener, or the desktop has nothing set up for it).
class ShellOpen {
public:
    using Opener = std::function<bool(const QString &address)>;
    static bool open(const QString &address);
    static void setOpener(Opener opener);
};

} // namespace mivo
