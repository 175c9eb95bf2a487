#include "tools/Commands.h"

#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/ProfileFile.h"
#include "formats/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mivo::tool {

namespace {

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
    if (::lstat(name.constData(), &info) != 0 || ::stat(name.constData(), &info) != 0) {
        if (errno != ENOENT)  // a link loop among others
            return fail(kFailed, QStringLiteral("cannot read %1: %2").arg(shown, reason()));
        warn(QStringLiteral("%1 does not exist; every key takes its default").arg(shown));
        return printShipment(shipment);
    }

    // A name that is not UTF-8 does not survive the way through text: the reader reaches it
    // through a descriptor that only names the file (O_PATH opens nothing, a FIFO included).
    QString path = shown;
    const Descriptor named(QFile::encodeName(shown) == name ? -1 : ::open(name.constData(), O_PATH | O_CLOEXEC));
    if (named.fd() >= 0)
        path = QStringLiteral("/proc/self/fd/%1").arg(named.fd());
    try {
        SettingsFile::read(ProfileFile(path), shipment);
    } catch (const EInOutError &e) {
        return fail(kFailed, e.message());
    }
    return printShipment(shipment);
}

} // namespace mivo::tool
