#pragma once

#include <QString>

namespace mivo {
struct PrintedJob;
}

namespace mivo::tool {

// After a print that succeeded: one entry per slip, in the journal of startDir, through the
// journal's one writer. A journal that cannot be written is said on standard error and changes
// nothing else: the slips are printed.
void journalPrinted(const QString &startDir, const QString &source, const PrintedJob &job);

} // namespace mivo::tool
