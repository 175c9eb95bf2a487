#pragma once

#include "platform/Clock.h"

namespace mivo::testing {

// Fixes "today" for one scope, then gives the system's date back.
class FixedToday {
public:
    explicit FixedToday(QDate date) { Clock::setToday(date); }
    ~FixedToday() { Clock::setToday(std::nullopt); }
    FixedToday(const FixedToday &) = delete;
    FixedToday &operator=(const FixedToday &) = delete;
};

} // namespace mivo::testing
