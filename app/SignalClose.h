#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace mivo {

// SIGTERM (logout, shutdown, kill), SIGHUP and SIGINT close the window as its close box does,
// so the settings are saved as at any close, and end the program without a question; a box
// that is open at that moment is left as if closed. A second signal while the first is being
// handled ends the program at once, the way it would without this class.
//
// A signal handler may do almost nothing, so it only writes the signal's number into a socket
// pair that the event loop watches. Losing the connection to the display cannot be caught this
// way (the window system ends the program from inside its event handling).
class SignalClose : public QObject {
    Q_OBJECT
public:
    // Catches the three signals for the life of this object.
    explicit SignalClose(QWidget &window);
    ~SignalClose() override;
    SignalClose(const SignalClose &) = delete;
    SignalClose &operator=(const SignalClose &) = delete;

    // Whether the handlers are in place (a socket pair could be made).
    bool active() const { return m_notifier != nullptr; }

private:
    void received();

    QWidget &m_window;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace mivo
