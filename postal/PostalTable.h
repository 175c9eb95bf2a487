#pragma once

#include "postal/PostalEntry.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QFile;

namespace mivo {

// The postal data as one compact file that is mapped into memory, never parsed: opening it
// checks its header and its index, and a lookup reads only the rows of one code. Every offset
// read from the file is checked before use, so a damaged or hostile file gives wrong or empty
// answers at worst, never a read outside the mapping.
//
// Layout (little-endian): a 64-byte header; the first row of each thousand (the code's first
// three digits), 1001 numbers; per row the code's last four digits, the city's number, the
// town and the note or office (string references); the cities (prefecture and name); and the
// strings, each a length and UTF-16 code units, since Japanese text is smaller so than in UTF-8.
class PostalTable {
public:
    static constexpr quint32 kVersion = 1;
    // The name of the file, installed with the program and written by an import.
    static QString fileName() { return QStringLiteral("mivo_postal.tbl"); }

    // The table in the file, or nullptr with the reason in error (missing, truncated, another
    // version, inconsistent).
    static std::unique_ptr<PostalTable> open(const QString &path, QString *error = nullptr);
    // The same on bytes already in memory (the converter checks what it wrote).
    static std::unique_ptr<PostalTable> fromBytes(const QByteArray &bytes, QString *error = nullptr);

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
    bool check(QString *error);
    QString string(quint32 ref) const;
    quint32 u32(qsizetype offset) const;
    quint16 u16(qsizetype offset) const;

    std::unique_ptr<QFile> m_file;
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
