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
//
// Only regular files are read or replaced: a FIFO would block the program for ever, a device
// would feed it without end, and replacing either would destroy something that is not ours.
// A symbolic link is followed when it leads to a regular file (a user may keep the files
// elsewhere) and nobody else could have put it there: the link and its folder belong to the
// user running the program, and the folder is writable by nobody else. Any other link, and a
// link that leads nowhere or to anything else, is refused. Names go to the system as the bytes
// they came from (see FileName.h).
class FileIo {
public:
    // Tests put a device between the writer and the file (for instance one that fails after N
    // bytes); it writes through to file, which is already open.
    using WriteDevice = std::function<std::unique_ptr<QIODevice>(QIODevice &file)>;

    // The largest file the program reads. Its own files are a few kilobytes: a settings file
    // with every text at the 2047-character read limit is under 80 KB. A larger file is not
    // one of ours (or was damaged), and reading it whole would cost time and memory for nothing.
    static constexpr qint64 kMaxSize = 1024 * 1024;

    // The file's bytes; a missing file raises the not-found error.
    static QByteArray read(const QString &path);
    // The file's bytes, or nothing when it does not exist. A file that exists but cannot be
    // read (or is no regular file, or is larger than maxSize) raises: a writer must not take it
    // for empty and replace it. A larger bound is for a file that is not one of ours (an
    // archive the user names) or one too large for kMaxSize (the postal table).
    static std::optional<QByteArray> readIfExists(const QString &path, qint64 maxSize = kMaxSize);
    // The same for a file whose content the program acts on unseen (the postal table fills in
    // and judges addresses): read only when nobody else could have written it. Its owner is the
    // user or the system (root, as for an installed file), and neither its group nor others may
    // write to it; otherwise it raises, naming the owner or the mode.
    static std::optional<QByteArray> readTrustedIfExists(const QString &path, qint64 maxSize);
    // The same for a writer that keeps what it does not change: its failure is the write's,
    // and says that the file could not be written.
    static std::optional<QByteArray> readForRewrite(const QString &path);

    // Replaces the file's content in one step, so on any failure or interruption the old file
    // stays as it was: the new content goes to an unnamed temporary file in the same folder
    // where the file system has them (else to a named one, see removeStaleTemporaries), is
    // flushed to the disk, and is renamed over the file. A read-only file, a folder or any other
    // file that is not regular is refused; a link to a regular file is followed and the file it
    // names is replaced, keeping its permissions. A new file gets the mode the user's umask
    // leaves of rw-rw-rw-.
    // Who besides the owner may write the file a write leaves: as the old file or the umask
    // said, or nobody (a file that readTrustedIfExists must accept afterwards).
    enum class OthersWrite { AsBefore, Never };
    static void writeAtomically(const QString &path, const QByteArray &content,
                                const WriteDevice &writeDevice = {}, OthersWrite othersWrite = OthersWrite::AsBefore);
    // The same with the content read from source to its end, a piece at a time, for content
    // too large to hold in memory (a print job's pages).
    static void copyAtomically(const QString &path, QIODevice &source);
    // Writes all of content to device, raising the write error for path on a short write.
    static void writeAll(QIODevice &device, const QByteArray &content, const QString &path);

    // Removes the temporary files that writes in folder left behind when their process was
    // killed (a write holds a lock on its temporary file, so a live write's file stays; one
    // taken before its lock is made again by its write).
    // Returns how many were removed; failures are ignored, the next call tries again.
    static int removeStaleTemporaries(const QString &folder);
    // Named temporary files instead of unnamed ones, as on a file system without the
    // latter (tests take that path on any disk).
    static void setUnnamedTemporaries(bool use);
    // Tests: runs between a named temporary file's creation and its lock, the moment another
    // process's sweep may come.
    static void setBeforeLock(std::function<void()> hook);
    // Every temporary file of a write has a name that begins with this.
    static QString temporaryPrefix() { return QStringLiteral(".mivo-tmp-"); }

    // Whether path is a symbolic link that the rule above lets be followed: the link and its
    // folder are this user's and nobody else may write to the folder. For files that are not
    // read or written through here (the journal, which SQLite opens).
    static bool isTrustedLink(const QString &path);
    static QString untrustedLinkText();

    static QString notFoundText(const QString &path);
    static QString readErrorText(const QString &path, const QString &reason);
    static QString writeErrorText(const QString &path, const QString &reason);

private:
    static void replaceWith(const QString &path, const std::function<void(QIODevice &file)> &write,
                            OthersWrite othersWrite = OthersWrite::AsBefore);
};

} // namespace mivo
