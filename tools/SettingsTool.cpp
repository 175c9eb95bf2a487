#include "tools/Commands.h"

#include "tools/ToolIo.h"

namespace mivo::tool {

int runSettings(const QStringList &)
{
    return fail(kFailed, QStringLiteral("settings is not available yet"));
}

} // namespace mivo::tool
