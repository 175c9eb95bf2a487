/*
 * Answers today from a date set through setToday, otherwise from the system clock.
 */
#include "platform/Clock.h"

namespace mivo {

namespace {
std::optional<QDate> g_fixedToday;
}

QDate Clock::today()
{
    return g_fixedToday.value_or(QDate::currentDate());
}

void Clock::setToday(std::optional<QDate> date)
{
    g_fixedToday = date;
}

} // namespace mivo
