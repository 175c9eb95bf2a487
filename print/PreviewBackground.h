#pragma once

#include "platform/FileIo.h"

#include <QString>

#include <optional>

namespace mivo {

// The scan of an empty slip form that the preview draws the slip over, one per paper feed,
// with the resolution it was scanned at. Kept in a file of its own in the start directory,
// "mivo_preview.ini", one section per feed named by the feed's text, with the keys "Picture"
// (the picture's path) and "PictureDpi"; the settings and registration files never hold it.
class PreviewBackground {
public:
    static QString fileName() { return QStringLiteral("mivo_preview.ini"); }
    struct Entry {
        QString picture;  // empty: none registered
        int dpi = 0;
    };

    // A scan finer than this is no scan of a slip a user makes; coarser shows nothing useful.
    static constexpr int kMinDpi = 50;
    static constexpr int kMaxDpi = 2400;

    // In startDir, or in the current folder when startDir is empty.
    static QString path(const QString &startDir);

    // The feed's entry; none when the file, the section or the picture is missing, or when the
    // resolution is outside kMinDpi to kMaxDpi. A file that cannot be read raises EInOutError.
    static Entry read(const QString &startDir, const QString &feed);
    // Both keys with one replacement of the file; a failing write raises EInOutError naming
    // it, and the file keeps its old content.
    static void write(const QString &startDir, const QString &feed, const Entry &entry,
                      const FileIo::WriteDevice &writeDevice = {});

    // A resolution as typed, or the message that refuses it.
    static std::optional<QString> checkDpi(const QString &text, int &dpi);
};

} // namespace mivo
