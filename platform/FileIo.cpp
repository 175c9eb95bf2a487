#include "platform/FileIo.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

void FileIo::writeAtomically(const QString &path, const QByteArray &content, const WriteDevice &writeDevice)
{
    QSaveFile file(path);
    // Never write in place when the folder forbids the temporary file: a failure half way
    // would leave the file cut short.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(writeErrorText(path, file.errorString()));
    if (writeDevice) {
        const std::unique_ptr<QIODevice> device = writeDevice(file);
        writeAll(*device, content, path);
    } else {
        writeAll(file, content, path);
    }
    if (!file.commit())
        throw EInOutError(writeErrorText(path, file.errorString()));
}

} // namespace mivo
