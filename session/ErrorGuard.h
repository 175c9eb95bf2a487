#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace mivo {

// Where a user action meets the program: a failure ends the action and becomes the error box
// with its message; nothing passes on to the event loop (an exception leaving a Qt slot is
// undefined behaviour). Every handler of the window runs through here.
class ErrorGuard {
public:
    // Runs action; answers whether it ran to its end.
    static bool run(const std::function<void()> &action);
    // The text an error box shows for the exception in flight.
    static QString describe(const std::exception_ptr &error);
};

} // namespace mivo
