#include "app/SingleInstance.h"

#include "platform/MessageBox.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace mivo {

namespace {
constexpr int kWaitMs = 1000;
const QByteArray kRaise = "raise\n";
} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains(kRaise.trimmed()))
                    emit raiseRequested();
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName()
{
    // Qt makes the runtime folder the user's own (mode 0700) or refuses it.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + u'/' + MessageBox::title() + QStringLiteral("-%1").arg(::getuid());
}

bool SingleInstance::notifyRunning()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

bool SingleInstance::listen()
{
    const QString name = serverName();
    if (m_server->listen(name))
        return true;
    // A socket left behind by a program that crashed: nobody answers on it.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError && !notifyRunning()) {
        QLocalServer::removeServer(name);
        return m_server->listen(name);
    }
    return false;
}

} // namespace mivo
