/*
 * Turns any exception from a user action into an error box, so run answers false instead of
 * letting the exception reach the event loop. describe picks the text by exception type: the
 * program's own message first, then an out-of-memory line, then the standard what(), and last a
 * generic line.
 */
#include "session/ErrorGuard.h"

#include "platform/Exceptions.h"
#include "platform/MessageBox.h"

#include <new>

namespace mivo {

QString ErrorGuard::describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("メモリが不足しています");
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("予期しないエラーが発生しました");
}

bool ErrorGuard::run(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (...) {
        const QString text = describe(std::current_exception());
        // The box itself must not let anything escape either.
        try {
            MessageBox::error(text);
        } catch (...) {
        }
        return false;
    }
}

} // namespace mivo
