#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace mivo {

// One running program per user. The marker is a local socket named from the program's title
// "◇mivo_Zelbra" and the user id, in the user's own runtime folder and reachable by that user
// only. A second start finds it, asks the first to raise its window, and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path for this user.
    static QString serverName();

    // True when another instance answered and was asked to come to the front.
    static bool notifyRunning();
    // Starts listening; false when that failed (the program then runs unguarded).
    bool listen();

signals:
    // Another start asked for the window.
    void raiseRequested();

private:
    QLocalServer *m_server;
};

} // namespace mivo
