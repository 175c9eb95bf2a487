#pragma once

#include <QString>

#include <functional>

namespace mivo {

// Hands an address (mailto:, https:) to the desktop's default program. The window program
// installs the desktop's opener; tests install a recorder. Without one the address goes
// nowhere, as when no program handles it: the caller never learns the result.
class ShellOpen {
public:
    using Opener = std::function<void(const QString &address)>;
    static void open(const QString &address);
    static void setOpener(Opener opener);
};

} // namespace mivo
