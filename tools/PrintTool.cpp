#include "tools/Commands.h"

#include "tools/ToolIo.h"

namespace mivo::tool {

int runPrint(const QStringList &)
{
    return fail(kFailed, QStringLiteral("print is not available yet"));
}

} // namespace mivo::tool
