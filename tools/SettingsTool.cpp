#include "tools/Commands.h"

#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"
#include "platform/ProfileFile.h"
#include "tools/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mivo::tool {

namespace {

// A settings file holds some twenty keys, each read up to 2047 characters: under 100 KB even
// when every value is at its longest, and a few hundred bytes in practice. A larger file is
// not one, and is refused before it is read.
constexpr qint64 kMaxSettingsFile = 1024 * 1024;

QString reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Closes the descriptor however the command ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int printShipment(const TShipment &shipment) { return writeJson(ShipmentJson::toJson(shipment)); }

} // namespace

// Reads a settings file as the start sequence does and prints the shipment it gives, with the
// printer number and offsets the file holds. A file that does not exist gives every default,
// as at the start, with a warning; a file that exists and cannot be read as a settings file (a
// folder, a FIFO, a device, a link loop, too large, a read error) is an error, exit 1: its
// defaults would pass for its content.
int runSettings(const QList<QByteArray> &args)
{
    if (args.size() != 1)
        return fail(kBadInput, QStringLiteral("settings takes one argument: the settings file"));
    // The name stays bytes for the system calls, so a name that is not UTF-8 still names its
    // file; only the messages show it decoded.
    const QByteArray &name = args.first();
    const QString shown = QFile::decodeName(name);

    TShipment shipment;
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT)
            return fail(kFailed, QStringLiteral("cannot read %1: %2").arg(shown, reason()));
        warn(QStringLiteral("%1 does not exist; every key takes its default").arg(shown));
        return printShipment(shipment);
    }
    if (::stat(name.constData(), &info) != 0) {
        if (errno != ENOENT)  // a link loop among others
            return fail(kFailed, QStringLiteral("cannot read %1: %2").arg(shown, reason()));
        warn(QStringLiteral("%1 is a link to a file that does not exist; every key takes its default").arg(shown));
        return printShipment(shipment);
    }
    // Checked before opening: opening a FIFO would wait for a writer, a device may never end.
    if (!S_ISREG(info.st_mode))
        return fail(kFailed, QStringLiteral("%1 is not a regular file; not read").arg(shown));
    if (info.st_size > kMaxSettingsFile)
        return fail(kFailed, QStringLiteral("%1 is larger than %2 bytes; not read").arg(shown).arg(kMaxSettingsFile));

    // O_NONBLOCK: should the name have become a FIFO since the check, opening must not wait.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0)
        return fail(kFailed, QStringLiteral("cannot read %1: %2").arg(shown, reason()));
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode))
        return fail(kFailed, QStringLiteral("%1 is not a regular file; not read").arg(shown));
    // The settings reader takes a read error for a missing file; read once here to tell them apart.
    char buffer[16384];
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(kFailed, QStringLiteral("cannot read %1: %2").arg(shown, reason()));
        total += n;
        if (total > kMaxSettingsFile)
            return fail(kFailed, QStringLiteral("%1 is larger than %2 bytes; not read").arg(shown).arg(kMaxSettingsFile));
    }

    // The settings reader opens by name; the open descriptor's name reaches the same file even
    // when the given name is not UTF-8 or is swapped meanwhile.
    const QString opened = QStringLiteral("/proc/self/fd/%1").arg(file.fd());
    SettingsFile::read(ProfileFile(QFileInfo::exists(opened) ? opened : shown), shipment);
    return printShipment(shipment);
}

} // namespace mivo::tool
