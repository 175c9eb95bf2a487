#include "platform/FileIo.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace mivo {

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

std::optional<QByteArray> FileIo::readIfExists(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (QFileInfo(path).isDir())
        throw EInOutError(readErrorText(path, QStringLiteral("フォルダです")));
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(readErrorText(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(readErrorText(path, file.errorString()));
    return bytes;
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
                             Sync sync)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        throw EInOutError(writeErrorText(path, QStringLiteral("フォルダです")));
    if (targetInfo.exists() && !targetInfo.isWritable())
        throw EInOutError(writeErrorText(path, QStringLiteral("読み取り専用です")));

    // Same folder as the file, so the rename below never crosses file systems.
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw EInOutError(writeErrorText(path, temp.errorString()));
    temp.setPermissions(targetInfo.exists()
                            ? targetInfo.permissions()
                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (writeDevice) {
        const std::unique_ptr<QIODevice> device = writeDevice(temp);
        writeAll(*device, content, path);
    } else {
        writeAll(temp, content, path);
    }
    if (!temp.flush())
        throw EInOutError(writeErrorText(path, temp.errorString()));
#ifdef Q_OS_UNIX
    if (sync == Sync::Now && ::fsync(temp.handle()) != 0)
        throw EInOutError(writeErrorText(path, qt_error_string(errno)));
#else
    Q_UNUSED(sync);
#endif
    const QString tempName = temp.fileName();
    temp.close();
    // rename() replaces the old file in one step: a reader sees the old content or the new one.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target).constData()) != 0)
        throw EInOutError(writeErrorText(path, qt_error_string(errno)));
    temp.setAutoRemove(false);
}

} // namespace mivo
