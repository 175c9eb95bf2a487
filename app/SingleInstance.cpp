#include "app/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mivo {

namespace {

constexpr int kWaitMs = 1000;
constexpr int kTries = 20;
const char kRaise = 'r';

bool fitsSocketPath(const QByteArray &path)
{
    return path.size() < int(sizeof(sockaddr_un::sun_path));
}

sockaddr_un socketAddress(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (!m_busConnection.isEmpty()) {
        QDBusConnection bus(m_busConnection);
        bus.unregisterObject(objectPath());
        bus.unregisterService(busName());
    }
    delete m_notifier;
    if (m_listenFd >= 0) {
        // Removed while the lock is still held, so it cannot be a newer program's socket.
        ::unlink(m_socketPath.constData());
        ::close(m_listenFd);
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::busName()
{
    // The menu entry's name, as the desktop pairs a running program with its entry.
    return QStringLiteral("local.mivo.Zelbra");
}

QString SingleInstance::objectPath()
{
    return QStringLiteral("/local/mivo/Zelbra");
}

SingleInstance::Claim SingleInstance::claim()
{
    // Without an address libdbus would try to start a bus through the X display.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            const Claim onBus = claimOnBus(bus);
            if (onBus != Claim::Unguarded)
                return onBus;
        }
    }
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        m_problem = QStringLiteral("neither a session bus nor XDG_RUNTIME_DIR");
        return Claim::Unguarded;
    }
    return claimInFolder(folder);
}

SingleInstance::Claim SingleInstance::claimOnBus(QDBusConnection bus)
{
    QDBusConnectionInterface *names = bus.interface();
    if (!names) {
        m_problem = QStringLiteral("the session bus has no name service");
        return Claim::Unguarded;
    }
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // The object first, so a start that finds the name taken can always be answered.
        bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots);
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            names->registerService(busName(), QDBusConnectionInterface::DontQueueService,
                                   QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid()) {
            bus.unregisterObject(objectPath());
            m_problem = reply.error().message();
            return Claim::Unguarded;
        }
        if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_busConnection = bus.name();
            return Claim::Ours;
        }
        bus.unregisterObject(objectPath());
        QDBusMessage call = QDBusMessage::createMethodCall(busName(), objectPath(),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Activate"));
        call << QVariantMap();
        call.setAutoStartService(false);
        const QDBusMessage answer = bus.call(call, QDBus::Block, kWaitMs);
        // A busy owner answers late, but the request waits in its queue and raises the window
        // then. Only an owner that went away between the two calls sends us back to the name.
        const QString error = answer.errorName();
        if (answer.type() == QDBusMessage::ReplyMessage
            || (error != u"org.freedesktop.DBus.Error.ServiceUnknown" && error != u"org.freedesktop.DBus.Error.NameHasNoOwner"))
            return Claim::AnotherRuns;
        QThread::msleep(kWaitMs / kTries);
    }
    // The name changes hands all the time: some program of ours holds it, and a second one
    // beside it is what must not happen.
    return Claim::AnotherRuns;
}

SingleInstance::Claim SingleInstance::claimInFolder(const QString &runtimeDir)
{
    const QByteArray folder = QFile::encodeName(runtimeDir);
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 0077) != 0) {
        m_problem = QStringLiteral("%1 is not a folder of this user's own with mode 0700").arg(runtimeDir);
        return Claim::Unguarded;
    }
    const QByteArray base = folder + "/mivo_Zelbra";
    const QByteArray lockPath = base + ".lock";
    m_socketPath = base + ".socket";
    if (!fitsSocketPath(m_socketPath)) {
        m_problem = QStringLiteral("the path of %1 is too long for a socket").arg(runtimeDir);
        return Claim::Unguarded;
    }

    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        m_problem = QStringLiteral("cannot open %1: %2").arg(QFile::decodeName(lockPath), QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::Unguarded;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        // The holder may still be setting up its socket: ask for a while, then end anyway.
        for (int attempt = 0; attempt < kTries; ++attempt) {
            if (askOverSocket(m_socketPath))
                break;
            QThread::msleep(kWaitMs / kTries);
        }
        return Claim::AnotherRuns;
    }
    m_lockFd = lock;

    // Whatever socket is there was left by a program that held the lock and is gone.
    ::unlink(m_socketPath.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = socketAddress(m_socketPath);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 4) != 0) {
        // The lock alone keeps a second program out; it just cannot raise this window.
        if (listener >= 0)
            ::close(listener);
        return Claim::Ours;
    }
    m_listenFd = listener;
    m_notifier = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptRequest);
    return Claim::Ours;
}

bool SingleInstance::askOverSocket(const QByteArray &path)
{
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer < 0)
        return false;
    const sockaddr_un address = socketAddress(path);
    const bool sent = ::connect(peer, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::send(peer, &kRaise, 1, MSG_NOSIGNAL) == 1;
    ::close(peer);
    return sent;
}

void SingleInstance::acceptRequest()
{
    for (;;) {
        const int peer = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            return;
        // Only this user can reach the folder; what is sent does not matter beyond one byte.
        char byte = 0;
        pollfd wait{peer, POLLIN, 0};
        ::poll(&wait, 1, kWaitMs / 10);
        const bool asked = ::recv(peer, &byte, 1, MSG_DONTWAIT) == 1;
        ::close(peer);
        if (asked)
            emit raiseRequested();
    }
}

void SingleInstance::Activate(const QVariantMap &platformData)
{
    Q_UNUSED(platformData);
    emit raiseRequested();
}

} // namespace mivo
