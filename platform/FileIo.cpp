#include "platform/FileIo.h"

#include "platform/Exceptions.h"
#include "platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivo {

namespace {

// Closes its descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString kindText(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("フォルダです");
    if (S_ISFIFO(mode))
        return QStringLiteral("名前付きパイプで、通常のファイルではありません");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイスで、通常のファイルではありません");
    return QStringLiteral("通常のファイルではありません");
}

QString tooLargeText(qint64 limit)
{
    return QStringLiteral("%1 バイトを超えています").arg(limit);
}

QString ownerName(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QStringLiteral("%1 (uid %2)").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return QStringLiteral("uid %1").arg(uid);
}

// The rule of readTrustedIfExists, on the file as opened; empty when it holds.
QString untrustedFileText(const struct stat &file)
{
    if (file.st_uid != ::geteuid() && file.st_uid != 0)
        return QStringLiteral("他のユーザー %1 のファイルのため、使いません").arg(ownerName(file.st_uid));
    if (file.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("他のユーザーも書き込めるファイル (%1) のため、使いません")
            .arg(file.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return {};
}

QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

// A link is followed only where nobody else could have put it: a link of this user's in a
// folder of this user's that nobody else may write to. In a folder others can write to (a
// shop's shared folder), another user could plant the program's file names as links to any
// file of this user's, and the next save would overwrite that file.
bool trustedLink(const QByteArray &name, const struct stat &link)
{
    struct stat folder {};
    return link.st_uid == ::geteuid() && ::stat(folderOf(name).constData(), &folder) == 0
        && folder.st_uid == ::geteuid() && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The process's umask, for the mode of a new file. umask() can only be read by changing it for
// a moment, which another thread could see; the kernel shows it in /proc/self/status.
mode_t currentUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (n > 0) {
            buffer[n] = '\0';
            if (const char *line = std::strstr(buffer, "\nUmask:"))
                return mode_t(std::strtoul(line + 7, nullptr, 8) & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

std::atomic<bool> g_unnamedTemporaries{true};
std::function<void()> g_beforeLock;

QByteArray randomName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = FileIo::temporaryPrefix().toLatin1();
    for (int i = 0; i < 12; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return name;
}

// The temporary file of one write, in the target's folder. The lock marks it as in use until
// this process closes it or dies, so a sweep never removes a live write's file.
class TemporaryFile {
public:
    TemporaryFile(int folder, const QString &path) : m_folder(folder)
    {
        // Unnamed: a kill before the rename leaves nothing behind.
        errno = EOPNOTSUPP;
        if (g_unnamedTemporaries)
            m_fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_EX);
        } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) {
            for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
                m_name = randomName();
                m_fd = ::openat(folder, m_name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                                0600);
                if (m_fd < 0 && errno != EEXIST)
                    break;
                if (m_fd >= 0 && g_beforeLock)
                    g_beforeLock();
                if (m_fd >= 0 && !lockedUnderItsName()) {
                    ::close(m_fd);
                    m_fd = -1;
                }
            }
            if (m_fd < 0)
                m_name.clear();
        }
        if (m_fd < 0)
            throw EInOutError(FileIo::writeErrorText(path, qt_error_string(errno)));
    }

    ~TemporaryFile()
    {
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, m_name.constData(), 0);
        ::close(m_fd);
    }

    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }

    // Renames the file over target in the same folder; an unnamed file first gets a name of
    // ours, for the two system calls between the link and the rename.
    void replace(const QByteArray &target, const QString &path)
    {
        for (int attempt = 0; m_name.isEmpty() && attempt < 100; ++attempt) {
            const QByteArray name = randomName();
            int linked = ::linkat(m_fd, "", m_folder, name.constData(), AT_EMPTY_PATH);
            if (linked != 0 && errno != EEXIST) {
                // Without the capability that AT_EMPTY_PATH needs, the descriptor's path in
                // /proc names the same file.
                const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
                linked = ::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW);
            }
            if (linked == 0)
                m_name = name;
            else if (errno != EEXIST)
                throw EInOutError(FileIo::writeErrorText(path, qt_error_string(errno)));
        }
        if (m_name.isEmpty())
            throw EInOutError(FileIo::writeErrorText(path, qt_error_string(EEXIST)));
        if (::renameat(m_folder, m_name.constData(), m_folder, target.constData()) != 0)
            throw EInOutError(FileIo::writeErrorText(path, qt_error_string(errno)));
        m_name.clear();
    }

private:
    // A named file is unlocked between its creation and its lock, and a sweep in another
    // process may take it for a killed write's and remove it then. Such a sweep unlinks while
    // it holds the lock, so once ours is granted the name either is still the file's or is gone.
    bool lockedUnderItsName() const
    {
        struct stat opened {};
        struct stat named {};
        if (::flock(m_fd, LOCK_EX) != 0 || ::fstat(m_fd, &opened) != 0 || opened.st_nlink == 0
            || ::fstatat(m_folder, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
            errno = EEXIST;  // try another name
            return false;
        }
        return true;
    }

    int m_folder;
    int m_fd = -1;
    QByteArray m_name;  // empty while the file has no name
};

int removeStale(int folder)
{
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    DIR *list = ::fdopendir(listFd);
    if (!list) {
        ::close(listFd);
        return 0;
    }
    const QByteArray prefix = FileIo::temporaryPrefix().toLatin1();
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(list)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(list);

    int removed = 0;
    for (const QByteArray &name : names) {
        struct stat seen {};
        if (::fstatat(folder, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
            || seen.st_uid != ::geteuid())
            continue;
        const Descriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!file.valid() || ::fstat(file.get(), &opened) != 0 || opened.st_ino != seen.st_ino
            || opened.st_dev != seen.st_dev)
            continue;
        // Locked: a write that is still going on.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlinkat(folder, name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

} // namespace

bool FileIo::isTrustedLink(const QString &path)
{
    const QByteArray name = toNativeName(path);
    struct stat info {};
    return ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode) && trustedLink(name, info);
}

QString FileIo::untrustedLinkText()
{
    return QStringLiteral("他のユーザーが置けるリンクのため、たどりません");
}

QString FileIo::notFoundText(const QString &path)
{
    return QStringLiteral("ファイル %1 が見つかりません").arg(QDir::toNativeSeparators(path));
}

QString FileIo::readErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 を読み込めません (%2)").arg(QDir::toNativeSeparators(path), reason);
}

QString FileIo::writeErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 に書き込めません (%2)").arg(QDir::toNativeSeparators(path), reason);
}

namespace {

// failText words a failure for the one who reads: a reader cannot read, a writer that must read
// the file first cannot write.
std::optional<QByteArray> readExisting(const QString &path, QString (*failText)(const QString &, const QString &),
                                       qint64 maxSize = FileIo::kMaxSize, bool trusted = false)
{
    const QByteArray name = toNativeName(path);
    const auto fail = [&](const QString &reason) { return EInOutError(failText(path, reason)); };

    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw fail(qt_error_string(errno));
    }
    const bool link = S_ISLNK(info.st_mode);
    if (link && !trustedLink(name, info))
        throw fail(FileIo::untrustedLinkText());
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device
    // may do something of its own.
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw fail(qt_error_string(errno));
    }
    if (!S_ISREG(info.st_mode))
        throw fail(kindText(info.st_mode));
    if (info.st_size > maxSize)
        throw fail(tooLargeText(maxSize));

    // Without blocking, and checked again once open: the name may lead elsewhere by now.
    // A name that was no link must not have become one since.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW)));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return std::nullopt;
        throw fail(qt_error_string(errno));
    }
    if (::fstat(fd.get(), &info) != 0)
        throw fail(qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        throw fail(kindText(info.st_mode));
    // On the descriptor: what is read is the file that was judged.
    if (const QString untrusted = trusted ? untrustedFileText(info) : QString(); !untrusted.isEmpty())
        throw fail(untrusted);

    // Bounded by the limit, not by the size the file had: it may grow while it is read.
    QByteArray bytes(qMin<qint64>(info.st_size, maxSize) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxSize)
                throw fail(tooLargeText(maxSize));
            bytes.resize(qMin<qint64>(2 * done, maxSize + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail(qt_error_string(errno));
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

std::optional<QByteArray> FileIo::readIfExists(const QString &path, qint64 maxSize)
{
    return readExisting(path, &FileIo::readErrorText, maxSize);
}

std::optional<QByteArray> FileIo::readTrustedIfExists(const QString &path, qint64 maxSize)
{
    return readExisting(path, &FileIo::readErrorText, maxSize, true);
}

std::optional<QByteArray> FileIo::readForRewrite(const QString &path)
{
    return readExisting(path, &FileIo::writeErrorText);
}

QByteArray FileIo::read(const QString &path)
{
    if (auto bytes = readIfExists(path))
        return std::move(*bytes);
    throw EInOutError(notFoundText(path));
}

void FileIo::writeAll(QIODevice &device, const QByteArray &content, const QString &path)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const qint64 n = device.write(content.constData() + done, content.size() - done);
        if (n <= 0)
            throw EInOutError(writeErrorText(path, device.errorString()));
        done += qsizetype(n);
    }
}

void FileIo::writeAtomically(const QString &path, const QByteArray &content, const WriteDevice &writeDevice,
                             OthersWrite othersWrite)
{
    const auto write = [&](QIODevice &file) {
        if (writeDevice) {
            const std::unique_ptr<QIODevice> device = writeDevice(file);
            writeAll(*device, content, path);
        } else {
            writeAll(file, content, path);
        }
    };
    replaceWith(path, write, othersWrite);
}

void FileIo::copyAtomically(const QString &path, QIODevice &source)
{
    replaceWith(path, [&](QIODevice &file) {
        constexpr qint64 kPiece = 1024 * 1024;
        for (;;) {
            const QByteArray piece = source.read(kPiece);
            if (piece.isEmpty())
                break;
            writeAll(file, piece, path);
        }
        // read() answers empty at the end and on a failure alike.
        if (!source.atEnd())
            throw EInOutError(writeErrorText(path, source.errorString()));
    });
}

void FileIo::replaceWith(const QString &path, const std::function<void(QIODevice &file)> &write,
                         OthersWrite othersWrite)
{
    const auto fail = [&](const QString &reason) { return EInOutError(writeErrorText(path, reason)); };
    QByteArray target = toNativeName(path);
    struct stat old {};
    bool exists = ::lstat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw fail(qt_error_string(errno));
    if (exists && S_ISLNK(old.st_mode)) {
        if (!trustedLink(target, old))
            throw fail(FileIo::untrustedLinkText());
        char *resolved = ::realpath(target.constData(), nullptr);
        if (!resolved)
            throw fail(errno == ENOENT ? QStringLiteral("リンク先がありません") : qt_error_string(errno));
        target = resolved;
        std::free(resolved);
        if (::lstat(target.constData(), &old) != 0)
            throw fail(qt_error_string(errno));
    }
    if (exists && !S_ISREG(old.st_mode))
        throw fail(kindText(old.st_mode));
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        throw fail(QStringLiteral("読み取り専用です"));

    const QByteArray folderName = folderOf(target);
    const QByteArray baseName = target.mid(target.lastIndexOf('/') + 1);
    const Descriptor folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        throw fail(qt_error_string(errno));
    removeStale(folder.get());

    TemporaryFile temp(folder.get(), path);
    // A replaced file keeps its mode; a new one gets what the user's umask leaves of rw-rw-rw-,
    // as any program's new file does (customers' addresses are in these files).
    const mode_t withheld = othersWrite == OthersWrite::Never ? mode_t(S_IWGRP | S_IWOTH) : mode_t(0);
    ::fchmod(temp.fd(), (exists ? (old.st_mode & 0777) : (0666 & ~currentUmask())) & ~withheld);
    // As root, a file of the user's stays the user's (for anyone else this fails harmlessly).
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(temp.fd(), old.st_uid, old.st_gid);

    QFile file;
    if (!file.open(temp.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw fail(file.errorString());
    write(file);
    if (!file.flush())
        throw fail(file.errorString());
    file.close();
    if (::fsync(temp.fd()) != 0)
        throw fail(qt_error_string(errno));

    // rename() replaces the old file in one step: a reader sees the old content or the new one.
    temp.replace(baseName, path);
    // The rename itself reaches the disk with the folder; the content is already safe, so a
    // failure here is no failure of the write.
    ::fsync(folder.get());
}

int FileIo::removeStaleTemporaries(const QString &folder)
{
    const Descriptor fd(::open(toNativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() ? removeStale(fd.get()) : 0;
}

void FileIo::setUnnamedTemporaries(bool use)
{
    g_unnamedTemporaries = use;
}

void FileIo::setBeforeLock(std::function<void()> hook)
{
    g_beforeLock = std::move(hook);
}

} // namespace mivo
