#pragma once

#include "postal/PostalEntry.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace mivo {

// The postal data as one compact file, read whole into memory and never parsed: opening it
// checks every part once, so a lookup trusts what it reads and its answer is bounded. The file
// is read, not mapped: a mapping faults the program when the file is cut or rewritten in place
// (a copy over it, a shared folder's other user), and the whole table is only a few megabytes.
//
// Layout (little-endian): a 64-byte header; the first row of each thousand (the code's first
// three digits), 1001 numbers; per row the code's last four digits, the city's number, the
// town and the note or office (string references); the cities (prefecture and name); and the
// strings, each a length and UTF-16 code units, since Japanese text is smaller so than in UTF-8.
class PostalTable {
public:
    static constexpr quint32 kVersion = 1;
    // Bounds a table must keep, well above Japan Post's data (at most 66 rows for one code,
    // 452-0961; 302 characters in its longest field; a 3.6 MB file): one lookup answers at most
    // kMaxRowsPerCode rows of at most kMaxFieldLength characters a field, whatever the file.
    static constexpr int kMaxRowsPerCode = 300;
    static constexpr int kMaxFieldLength = 1000;
    static constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;
    // The name of the file, installed with the program and written by an import.
    static QString fileName() { return QStringLiteral("mivo_postal.tbl"); }

    // The table in the file; nullptr when there is none. Raises EInOutError naming the file
    // when it cannot be read, is not the user's or the system's own, or is not a sound table
    // (truncated, another version, inconsistent, beyond the bounds).
    static std::unique_ptr<PostalTable> open(const QString &path);
    // The same on bytes already in memory (an import checks what it will write); raises
    // EInOutError with the reason.
    static std::unique_ptr<PostalTable> fromBytes(const QByteArray &bytes);

    // The entries of the code in the data's order; empty for an unknown code.
    std::vector<PostalEntry> lookup(quint32 code) const;
    quint32 entryCount() const { return m_entryCount; }
    qsizetype byteSize() const { return m_size; }

    // The file for these entries.
    static QByteArray build(std::vector<PostalEntry> entries);

    ~PostalTable();
    PostalTable(const PostalTable &) = delete;
    PostalTable &operator=(const PostalTable &) = delete;

private:
    PostalTable() = default;
    void check();
    // The reference's text has a place in the pool and a length within the bound.
    bool soundString(quint32 ref) const;
    QString string(quint32 ref) const;
    quint32 u32(qsizetype offset) const;
    quint16 u16(qsizetype offset) const;

    QByteArray m_bytes;
    const uchar *m_data = nullptr;
    qsizetype m_size = 0;
    quint32 m_entryCount = 0;
    quint32 m_cityCount = 0;
    quint32 m_poolUnits = 0;
    qsizetype m_buckets = 0;
    qsizetype m_low = 0;
    qsizetype m_cityIds = 0;
    qsizetype m_towns = 0;
    qsizetype m_extras = 0;
    qsizetype m_cities = 0;
    qsizetype m_pool = 0;
};

} // namespace mivo
