#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// Just enough of the zip format to take one named file out of an archive as Japan Post
// publishes them: stored or deflated members, no encryption, no ZIP64. Sizes are bounded both
// ways: the archive as read and the member as inflated, so a hostile archive (a bomb, a size
// that lies) costs at most the bound and never more.
class ZipArchive {
public:
    // Japan Post's archives are 2 MB and 1 MB; their CSV files 18 MB and 3 MB.
    static constexpr qint64 kMaxArchive = 64ll * 1024 * 1024;
    static constexpr qint64 kMaxMember = 128ll * 1024 * 1024;

    // Reads the archive's directory; isValid() false with error() when it is no zip.
    explicit ZipArchive(const QString &path);
    ZipArchive(const QByteArray &bytes, const QString &name);

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    QStringList names() const;

    // The member whose name (without folders, ignoring case) is fileName; nothing, with
    // error() when it is missing, too large or damaged.
    std::optional<QByteArray> read(const QString &fileName);

private:
    struct Member {
        QString name;
        quint16 method = 0;
        quint16 flags = 0;
        quint32 crc = 0;
        quint32 packedSize = 0;
        quint32 size = 0;
        quint32 localHeader = 0;
    };

    void readDirectory();

    QByteArray m_bytes;
    QString m_name;
    QString m_error;
    QList<Member> m_members;
};

} // namespace mivo
