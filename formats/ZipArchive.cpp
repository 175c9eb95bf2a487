/*
 * Reads a zip archive whole into memory and lists its members from the central directory, which it
 * finds through the end record. Reading a member goes through its local header to the packed
 * bytes, which are copied or inflated and then checked against the stored CRC. Both constructors
 * cap the archive at kMaxArchive before readDirectory parses anything, and each offset taken from
 * the archive is checked against the buffer or the directory's end before it is used. A fault
 * leaves a message in m_error. Since isValid() tests only that message, a failed read() makes
 * every later read() on the same object return nothing.
 */
#include "formats/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

namespace mivo {

namespace {

// Little-endian signatures of the end of central directory record, a central directory entry and a
// local file header; the sizes are those records' fixed parts, before their variable-length
// fields.
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kCentralSize = 46;
constexpr qsizetype kLocalSize = 30;

} // namespace

ZipArchive::ZipArchive(const QString &path) : m_name(QFileInfo(path).fileName())
{
    QFile file(path);
    // Checked before opening, so a directory or a missing path gets its own message instead of an
    // open error.
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("%1: no such file").arg(path);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return;
    }
    if (file.size() > kMaxArchive) {
        m_error = QStringLiteral("%1: too large (%2 bytes)").arg(path).arg(file.size());
        return;
    }
    // Reading one byte past the cap catches a file that grew after size() was taken.
    m_bytes = file.read(kMaxArchive + 1);
    if (m_bytes.size() > kMaxArchive) {
        m_error = QStringLiteral("%1: too large").arg(path);
        return;
    }
    readDirectory();
}

ZipArchive::ZipArchive(const QByteArray &bytes, const QString &name) : m_bytes(bytes), m_name(name)
{
    if (m_bytes.size() > kMaxArchive)
        m_error = QStringLiteral("%1: too large").arg(name);
    else
        readDirectory();
}

void ZipArchive::readDirectory()
{
    const auto *data = reinterpret_cast<const uchar *>(m_bytes.constData());
    const qsizetype size = m_bytes.size();
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(data + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(data + at); };
    const QString notZip = QStringLiteral("%1: not a zip archive").arg(m_name);

    // The end record sits in the last 22 bytes plus a comment of at most 65,535.
    qsizetype end = -1;
    // Scans backwards from the last place a 22-byte record fits, so the occurrence nearest the end
    // is taken. For a buffer shorter than 22 bytes the start is negative and the loop does not
    // run.
    for (qsizetype at = size - kEndSize; at >= 0 && at >= size - kEndSize - 0xFFFF; --at) {
        if (u32(at) == kEndSignature) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        m_error = notZip;
        return;
    }
    // Offsets 10, 12 and 16 of the end record hold the total entry count, the directory's size and
    // its offset.
    const quint16 count = u16(end + 10);
    const quint64 dirSize = u32(end + 12);
    const quint64 dirOffset = u32(end + 16);
    // Summed in 64 bits so two large 32-bit values cannot wrap; the directory must end at or
    // before the end record.
    if (dirOffset + dirSize > quint64(end)) {
        m_error = notZip;
        return;
    }
    qsizetype at = qsizetype(dirOffset);
    for (quint16 i = 0; i < count; ++i) {
        // Each entry's fixed part must fit before the end record and must start with the entry
        // signature, so a count larger than the directory holds is refused.
        if (at + kCentralSize > end || u32(at) != kCentralSignature) {
            m_error = notZip;
            return;
        }
        Member m;
        m.flags = u16(at + 8);
        m.method = u16(at + 10);
        m.crc = u32(at + 16);
        m.packedSize = u32(at + 20);
        m.size = u32(at + 24);
        const qsizetype nameLength = u16(at + 28);
        const qsizetype extra = u16(at + 30);
        const qsizetype comment = u16(at + 32);
        // Offset 42 is where this member's local header starts; it is checked only when read()
        // uses it.
        m.localHeader = u32(at + 42);
        if (at + kCentralSize + nameLength + extra + comment > end) {
            m_error = notZip;
            return;
        }
        m.name = QString::fromUtf8(m_bytes.constData() + at + kCentralSize, nameLength);
        m_members.append(m);
        // Steps past the name, the extra field and the comment to the next entry; the count from
        // the end record, not the directory's size, ends the loop.
        at += kCentralSize + nameLength + extra + comment;
    }
}

QStringList ZipArchive::names() const
{
    QStringList names;
    for (const Member &m : m_members)
        names.append(m.name);
    return names;
}

std::optional<QByteArray> ZipArchive::read(const QString &fileName)
{
    if (!isValid())
        return {};
    const Member *member = nullptr;
    for (const Member &m : m_members) {
        // The folder part is dropped and case ignored, so "a/KEN_ALL.CSV" matches "ken_all.csv".
        // With no break, the last matching entry wins when names repeat.
        if (m.name.section(u'/', -1).compare(fileName, Qt::CaseInsensitive) == 0)
            member = &m;
    }
    if (!member) {
        m_error = QStringLiteral("%1: holds no %2").arg(m_name, fileName);
        return {};
    }
    const QString damaged = QStringLiteral("%1: %2 is damaged").arg(m_name, fileName);
    // Bit 0 of the general-purpose flags marks an encrypted member.
    if (member->flags & 1) {
        m_error = QStringLiteral("%1: %2 is encrypted").arg(m_name, fileName);
        return {};
    }
    // 0xFFFFFFFF in either size means the real size sits in a ZIP64 extra field, which this reader
    // does not parse.
    if (member->size == 0xFFFFFFFFu || member->packedSize == 0xFFFFFFFFu || member->size > kMaxMember) {
        m_error = QStringLiteral("%1: %2 is too large").arg(m_name, fileName);
        return {};
    }
    if (member->method != 0 && member->method != 8) {
        m_error = QStringLiteral("%1: %2 is packed with an unknown method (%3)").arg(m_name, fileName).arg(member->method);
        return {};
    }
    const auto *data = reinterpret_cast<const uchar *>(m_bytes.constData());
    const quint64 local = member->localHeader;
    // The local header's own name and extra lengths (offsets 26 and 28) may differ from the
    // directory's, so the data start is computed from them.
    if (local + kLocalSize > quint64(m_bytes.size()) || qFromLittleEndian<quint32>(data + local) != kLocalSignature) {
        m_error = damaged;
        return {};
    }
    const quint64 start = local + kLocalSize + qFromLittleEndian<quint16>(data + local + 26)
                          + qFromLittleEndian<quint16>(data + local + 28);
    if (start + member->packedSize > quint64(m_bytes.size())) {
        m_error = damaged;
        return {};
    }
    QByteArray out;
    if (member->method == 0) {
        // A stored member must have equal packed and unpacked sizes; otherwise the directory
        // misstates it.
        if (member->packedSize != member->size) {
            m_error = damaged;
            return {};
        }
        out = m_bytes.mid(qsizetype(start), member->size);
    } else {
        // Inflated into exactly the size the directory states; more output than that is a lie.
        out = QByteArray(qsizetype(member->size), Qt::Uninitialized);
        // -MAX_WBITS selects raw deflate, without the zlib header that zip members do not carry.
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            m_error = damaged;
            return {};
        }
        z.next_in = const_cast<Bytef *>(data + start);
        z.avail_in = member->packedSize;
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = member->size;
        // With Z_FINISH and exactly size bytes of room, a stream that would write more stops short
        // of Z_STREAM_END, and one that ends early leaves produced below size; both count as
        // damaged.
        const int status = inflate(&z, Z_FINISH);
        const uLong produced = z.total_out;
        inflateEnd(&z);
        if (status != Z_STREAM_END || produced != member->size) {
            m_error = damaged;
            return {};
        }
    }
    // The CRC-32 covers the unpacked bytes, so it checks stored and deflated members alike; the
    // uInt cast holds the whole length because size is at most kMaxMember.
    if (crc32(0, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size())) != member->crc) {
        m_error = damaged;
        return {};
    }
    return out;
}

} // namespace mivo
