#include "tools/Commands.h"

#include "tools/ToolIo.h"

namespace mivo::tool {

int runTransfer(const QStringList &)
{
    return fail(kFailed, QStringLiteral("transfer is not available yet"));
}

} // namespace mivo::tool
