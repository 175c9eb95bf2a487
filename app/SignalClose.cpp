#include "app/SignalClose.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace mivo {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is read by the event loop, [1] written by the handler.
int g_pair[2] = {-1, -1};

void restoreDefaults()
{
    for (int number : kSignals)
        std::signal(number, SIG_DFL);
}

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    // Non-blocking: a full socket already holds a signal that will close the window.
    (void)!::write(g_pair[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalClose::SignalClose(QWidget &window) : m_window(window)
{
    if (g_pair[0] >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pair) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(g_pair[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalClose::received);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

SignalClose::~SignalClose()
{
    if (!m_notifier)
        return;
    restoreDefaults();
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

void SignalClose::received()
{
    char bytes[16];
    while (::read(g_pair[0], bytes, sizeof bytes) > 0) {
    }
    m_notifier->setEnabled(false);
    // From here a save that waits (a box about a failed write) must not keep a logout from
    // ending the program.
    restoreDefaults();
    m_window.close();
    // Every event loop, a modal box's among them, and any loop started later returns at once.
    QCoreApplication::exit(0);
}

} // namespace mivo
