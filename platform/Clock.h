#pragma once

#include <QDate>

#include <optional>

namespace mivo {

// "Today" for everything that reads the date, so that tests can fix it.
class Clock {
public:
    static QDate today();
    // The seam for tests (tests/support/FixedToday): a fixed date; std::nullopt returns to the
    // system's date.
    static void setToday(std::optional<QDate> date);
};

} // namespace mivo
