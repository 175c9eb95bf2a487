/*
 * Builds zip archives in memory from a list of members, each stored as is or raw-deflated. makeZip
 * writes each member's local header and data, and builds a matching central directory entry
 * alongside. It then appends the directory and the end record, taking every offset from the bytes
 * written so far. A member's claimedSize replaces its uncompressed size in both headers, while the
 * CRC and compressed size stay true.
 */
#pragma once

// Small zip archives for tests, stored or deflated, with a way to make them lie.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>

#include <zlib.h>

namespace mivo::testing {

struct ZipMember {
    QByteArray name;
    QByteArray content;
    bool deflate = true;
    // Put into the directory instead of the true size when not negative.
    qint64 claimedSize = -1;
};

// Appends value little-endian in the given number of bytes; for example, 0x0102 in 2 bytes gives
// 02 01.
inline void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

inline QByteArray rawDeflate(const QByteArray &in)
{
    z_stream z{};
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form zip
    // method 8 stores.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that a single Z_FINISH call compresses everything. The
    // array is then cut down to what was written.
    QByteArray out(int(deflateBound(&z, uLong(in.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

inline QByteArray makeZip(const QList<ZipMember> &members)
{
    QByteArray out, directory;
    for (const ZipMember &m : members) {
        const QByteArray packed = m.deflate ? rawDeflate(m.content) : m.content;
        // The CRC is computed over the unpacked content.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(m.content.constData()), uInt(m.content.size())));
        const quint32 size = m.claimedSize >= 0 ? quint32(m.claimedSize) : quint32(m.content.size());
        // This is where the member's local header starts, and it is recorded in the member's
        // directory entry.
        const quint32 offset = quint32(out.size());
        const quint16 method = m.deflate ? 8 : 0;
        putLe(out, 0x04034b50, 4);
        putLe(out, 20, 2);
        putLe(out, 0, 2);
        putLe(out, method, 2);
        putLe(out, 0, 4);
        putLe(out, crc, 4);
        putLe(out, quint32(packed.size()), 4);
        putLe(out, size, 4);
        putLe(out, quint32(m.name.size()), 2);
        putLe(out, 0, 2);
        out += m.name + packed;

        putLe(directory, 0x02014b50, 4);
        putLe(directory, 20, 2);
        putLe(directory, 20, 2);
        putLe(directory, 0, 2);
        putLe(directory, method, 2);
        putLe(directory, 0, 4);
        putLe(directory, crc, 4);
        putLe(directory, quint32(packed.size()), 4);
        putLe(directory, size, 4);
        putLe(directory, quint32(m.name.size()), 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 4);
        putLe(directory, offset, 4);
        directory += m.name;
    }
    const quint32 dirOffset = quint32(out.size());
    out += directory;
    putLe(out, 0x06054b50, 4);
    putLe(out, 0, 4);
    // These are the member counts and the directory size; the counts are written in 16 bits.
    putLe(out, quint32(members.size()), 2);
    putLe(out, quint32(members.size()), 2);
    putLe(out, quint32(directory.size()), 4);
    putLe(out, dirOffset, 4);
    putLe(out, 0, 2);
    return out;
}

} // namespace mivo::testing
