/*
 * Reads and writes the preview's background scan for each paper feed in a profile file of its own,
 * and checks a typed scan resolution. read gives an empty Entry unless both the picture and a
 * resolution in range are present. checkDpi applies the same kMinDpi to kMaxDpi range, so any
 * value it accepts is one that read keeps.
 */
#include "print/PreviewBackground.h"

#include "platform/Convert.h"
#include "platform/ProfileFile.h"

#include <QDir>

namespace mivo {

QString PreviewBackground::path(const QString &startDir)
{
    // A record that never captured its start directory must not send the file to the root.
    return (startDir.isEmpty() ? QDir::currentPath() : startDir) + u'/' + fileName();
}

PreviewBackground::Entry PreviewBackground::read(const QString &startDir, const QString &feed)
{
    const QByteArray content = ProfileFile(path(startDir)).load();
    Entry e;
    e.picture = ProfileFile::stringIn(content, feed, u"Picture", QString());
    e.dpi = ProfileFile::integerIn(content, feed, u"PictureDpi", 0);
    // A missing PictureDpi reads as 0, below kMinDpi, so the whole entry is dropped.
    if (e.picture.isEmpty() || e.dpi < kMinDpi || e.dpi > kMaxDpi)
        return {};
    return e;
}

void PreviewBackground::write(const QString &startDir, const QString &feed, const Entry &entry,
                              const FileIo::WriteDevice &writeDevice)
{
    ProfileFile(path(startDir), writeDevice)
        .writeStrings(feed, {{QStringLiteral("Picture"), entry.picture},
                             {QStringLiteral("PictureDpi"), QString::number(entry.dpi)}});
}

std::optional<QString> PreviewBackground::checkDpi(const QString &text, int &dpi)
{
    QString plain;
    for (QChar c : trimAscii(text))
        plain.append(halfWidthNumberChar(c));
    bool ok = false;
    const int value = plain.toInt(&ok);
    // Full-width digits are converted first, so "３００" gives 300. A leading plus that toInt would
    // accept is refused, so "+300" gets the message.
    if (!ok || value < kMinDpi || value > kMaxDpi || plain.startsWith(QLatin1Char('+')))
        return QStringLiteral("読み取り解像度「%1」: %2 から %3 までの整数 (dpi) で入力してください")
            .arg(text)
            .arg(kMinDpi)
            .arg(kMaxDpi);
    // dpi is written only on acceptance; on refusal the caller's value is left as it was.
    dpi = value;
    return std::nullopt;
}

} // namespace mivo
