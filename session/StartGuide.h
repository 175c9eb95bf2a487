#pragma once

#include <QString>

#include <vector>

namespace mivo {

// What a start directory still lacks before a first slip comes out right, said as the steps
// to take: the extended mode's start shows them in one box instead of an error about a file
// that was never meant to exist yet.
class StartGuide {
public:
    enum class Step { Sender, Printer, Position };

    // In the order to take them; empty when nothing is missing. feed names the paper feed's
    // section of the printer registration. A file that cannot be read is no missing step: the
    // start reports it as before.
    static std::vector<Step> missing(const QString &startDir, const QString &feed);
    static QString message(const std::vector<Step> &steps);
};

} // namespace mivo
