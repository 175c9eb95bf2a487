#pragma once

#include <QStringList>

namespace mivo::tool {

// Each command reads standard input and the arguments after its name, and returns the exit code.
int runLayout(const QStringList &args);
int runPrint(const QStringList &args);
int runSettings(const QStringList &args);
int runTransfer(const QStringList &args);

} // namespace mivo::tool
