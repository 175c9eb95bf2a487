#include "app/DesktopOpener.h"

#include <QFile>

#include <cerrno>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>

namespace mivo {

namespace {

// How long an opener has to fail. Desktop openers hand the address over and end at once; the
// generic one runs the mail program or browser in its own place, so one still running after
// this is taken to have found a program.
constexpr int kWaitSteps = 30;
constexpr long kStepNs = 50'000'000;

} // namespace

bool DesktopOpener::open(const QString &address)
{
    return open(QStringLiteral("xdg-open"), address);
}

bool DesktopOpener::open(const QString &program, const QString &address)
{
    // Everything the children need is made before the fork: after it only calls that are safe
    // in a copy of a threaded process run.
    const QByteArray file = QFile::encodeName(program);
    const QByteArray argument = address.toUtf8();
    char *const argv[] = {const_cast<char *>(file.constData()), const_cast<char *>(argument.constData()), nullptr};

    // A middle process waits for the opener a moment and leaves it running when it takes
    // longer: the opener, orphaned, belongs to the system then, and ending this program never
    // takes the user's mail program down with it.
    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        const pid_t opener = ::fork();
        if (opener < 0)
            ::_exit(126);
        if (opener == 0) {
            ::execvp(argv[0], argv);
            ::_exit(127);
        }
        for (int step = 0; step < kWaitSteps; ++step) {
            int status = 0;
            if (::waitpid(opener, &status, WNOHANG) == opener)
                ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
            const timespec pause{0, kStepNs};
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace mivo
