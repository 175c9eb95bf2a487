#include "print/PreviewPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivo {

namespace {

// A PNG ends with its IEND chunk, a JPEG with the end-of-image marker; a file cut short by a
// copy or a download lacks it, and the decoders would show what they got without a word.
bool looksComplete(const QByteArray &data, const QByteArray &format)
{
    const QByteArray tail = data.right(64);
    if (format == "png")
        return tail.contains(QByteArray("IEND\xAE\x42\x60\x82", 8));
    return tail.contains(QByteArray("\xFF\xD9", 2));
}

int millimetres(int pixels, int dpi)
{
    return int(std::lround(pixels * 25.4 / dpi));
}

} // namespace

QString PreviewPicture::refused(const QString &path, const QString &why)
{
    return QStringLiteral("背景画像「%1」を表示できません: %2").arg(path, why);
}

PreviewPicture::Loaded PreviewPicture::load(const QString &path, int dpi)
{
    if (path.isEmpty())
        return {};
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return {{}, refused(path, QStringLiteral("ファイルがありません"))};
    if (!S_ISREG(info.st_mode))
        return {{}, refused(path, QStringLiteral("通常のファイルではありません"))};

    // Non-blocking, in case the name was swapped for a FIFO since the look above; what was
    // opened is judged again by its descriptor.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {{}, refused(path, QStringLiteral("開けません"))};
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {{}, refused(path, QStringLiteral("通常のファイルではありません"))};
    }
    if (info.st_size > kMaxFileSize) {
        ::close(fd);
        return {{}, refused(path, QStringLiteral("ファイルが大きすぎます (上限 %1 MB)").arg(kMaxFileSize / (1024 * 1024)))};
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {{}, refused(path, QStringLiteral("開けません"))};
    }
    const QByteArray data = file.read(kMaxFileSize + 1);
    file.close();

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {{}, refused(path, QStringLiteral("PNG か JPEG の画像ではありません"))};
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {{}, refused(path, QStringLiteral("画像の大きさが読めません"))};
    if (qint64(size.width()) * size.height() > kMaxPixels)
        return {{}, refused(path, QStringLiteral("%1 × %2 画素は大きすぎます (上限 %3 万画素)")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(kMaxPixels / 10000))};
    if (dpi > 0 && (size.width() > kMaxInches * dpi || size.height() > kMaxInches * dpi))
        return {{}, refused(path, QStringLiteral("%1 × %2 画素は %3 dpi で %4 × %5 mm になり、用紙として大きすぎます"
                                                 " (一辺 %6 mm まで)。読み取り解像度を確かめてください")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(dpi)
                                      .arg(millimetres(size.width(), dpi))
                                      .arg(millimetres(size.height(), dpi))
                                      .arg(std::lround(kMaxInches * 25.4)))};
    if (!looksComplete(data, format))
        return {{}, refused(path, QStringLiteral("画像が途中で切れています"))};
    // The header may lie about the size; the decoder must not allocate past the cap either.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {{}, refused(path, QStringLiteral("画像が壊れています (%1)").arg(reader.errorString()))};
    return {image, {}};
}

} // namespace mivo
