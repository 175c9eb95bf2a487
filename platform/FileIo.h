#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace mivo {

// Whole-file reads and atomic whole-file writes for the program's small files. Every failure is
// an EInOutError whose message names the file.
class FileIo {
public:
    // Tests put a device between the writer and the file (for instance one that fails after N
    // bytes); it writes through to file, which is already open.
    using WriteDevice = std::function<std::unique_ptr<QIODevice>(QIODevice &file)>;

    // The file's bytes; a missing file raises the not-found error.
    static QByteArray read(const QString &path);
    // The file's bytes, or nothing when it does not exist. A file that exists but cannot be
    // read raises: a writer must not take it for empty and replace it.
    static std::optional<QByteArray> readIfExists(const QString &path);

    // When the new content must be on the disk: at once, or with a later write of the same file
    // that is made with Now (a run of writes pays for one flush to the disk, not one each).
    enum class Sync { Now, Later };

    // Replaces the file's content through a temporary file in the same folder and a rename, so
    // on any failure the old file stays as it was. A file that is read-only, or a folder, is
    // refused; a link is followed and the file it names is replaced.
    static void writeAtomically(const QString &path, const QByteArray &content,
                                const WriteDevice &writeDevice = {}, Sync sync = Sync::Now);
    // Writes all of content to device, raising the write error for path on a short write.
    static void writeAll(QIODevice &device, const QByteArray &content, const QString &path);

    static QString notFoundText(const QString &path);
    static QString readErrorText(const QString &path, const QString &reason);
    static QString writeErrorText(const QString &path, const QString &reason);
};

} // namespace mivo
