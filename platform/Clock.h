#pragma once

#include <QDate>

#include <optional>

namespace mivo {

// "Today" for everything that reads the date, so that tests can fix it.
class Clock {
public:
    static QDate today();
    // A fixed date for tests; std::nullopt returns to the system's date.
    static void setToday(std::optional<QDate> date);

    // Fixes the date for one scope.
    class Fixed {
    public:
        explicit Fixed(QDate date) { setToday(date); }
        ~Fixed() { setToday(std::nullopt); }
        Fixed(const Fixed &) = delete;
        Fixed &operator=(const Fixed &) = delete;
    };
};

} // namespace mivo
