#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QSocketNotifier;

namespace mivo {

// One running program per user. The desktop's way: a unique name on the session bus, taken
// in one step, so two starts at the same instant cannot both win; the loser asks the winner
// (org.freedesktop.Application.Activate) to raise its window and ends. Where no session bus
// runs, a lock file held for the program's life in the user's own runtime folder does the same,
// with a socket beside it for the request; a folder another user could write to is never used.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    enum class Claim {
        Ours,         // this program is the one; it answers later starts
        AnotherRuns,  // another one runs (and was asked to come to the front)
        Unguarded,    // neither a session bus nor a safe folder: nothing can tell
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString busName();
    static QString objectPath();

    // On the session bus when one runs, else in $XDG_RUNTIME_DIR.
    Claim claim();
    Claim claimOnBus(QDBusConnection bus);
    // Refuses a folder that is not a directory of this user's own, closed to everyone else.
    Claim claimInFolder(const QString &runtimeDir);

    // Why the last claim came out Unguarded, for a line on standard error.
    const QString &problem() const { return m_problem; }

public slots:
    // What a second start calls on the bus; the platform data is not needed.
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

signals:
    // Another start asked for the window.
    void raiseRequested();

private:
    bool askOverSocket(const QByteArray &path);
    void acceptRequest();

    int m_lockFd = -1;
    int m_listenFd = -1;
    QByteArray m_socketPath;
    QSocketNotifier *m_notifier = nullptr;
    QString m_problem;
    QString m_busConnection;
};

} // namespace mivo
