#pragma once

#include <QImage>
#include <QString>

namespace mivo {

// A picture the user names (the scan of an empty slip form) read without trusting it: only a
// regular file (a FIFO would block, a device would feed without end; a link is followed and
// judged by what it leads to), only PNG or JPEG, complete, and no larger than kMaxPixels, which
// is checked from the header before anything is decoded. Whatever is refused leaves no picture
// and a note that says why, for the preview's status line; nothing is raised.
class PreviewPicture {
public:
    // A letter-size page scanned at 600 dpi is some 34 million pixels; past 50 million (200 MB
    // decoded) the picture would take the machine's memory for a backdrop.
    static constexpr qint64 kMaxPixels = 50'000'000;
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    struct Loaded {
        QImage image;  // null when refused
        QString note;  // empty when loaded
    };
    static Loaded load(const QString &path);
};

} // namespace mivo
