#pragma once

#include <QString>

namespace mivo::tool {

// mivo_tool --help: every command with its input and output, and the exit codes; on standard
// output, as command-line tools do, and returns 0.
int printHelp();
// mivo_tool --version: "mivo_tool <version>" on standard output; returns 0.
int printVersion();
// The exit codes, as every help text ends.
QString exitStatus();

} // namespace mivo::tool
