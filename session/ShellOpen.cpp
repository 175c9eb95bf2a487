/*
 * Holds one opener for the whole process, and open answers false while none is installed.
 */
#include "session/ShellOpen.h"

namespace mivo {

namespace {
ShellOpen::Opener g_opener;
}

bool ShellOpen::open(const QString &address)
{
    return g_opener && g_opener(address);
}

void ShellOpen::setOpener(Opener opener)
{
    g_opener = std::move(opener);
}

} // namespace mivo
