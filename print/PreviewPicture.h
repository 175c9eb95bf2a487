#pragma once

#include <QImage>
#include <QString>

namespace mivo {

// A picture the user names (the scan of an empty slip form) read without trusting it: only a
// regular file (a FIFO would block, a device would feed without end; a link is followed and
// judged by what it leads to), only PNG or JPEG, complete, no larger than kMaxPixels, and at
// the resolution it was scanned at no larger than kMaxInches a side; both are checked from the
// header before anything is decoded. Whatever is refused leaves no picture and a note that says
// why, for the preview's status line; nothing is raised.
class PreviewPicture {
public:
    // A letter-size page scanned at 600 dpi is some 34 million pixels; past 50 million (200 MB
    // decoded) the picture would take the machine's memory for a backdrop. The scan scaled for
    // the screen is held to the same cap.
    static constexpr qint64 kMaxPixels = 50'000'000;
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    // The long side of a tabloid sheet, the largest a scanner for office paper takes (A3 fits
    // either way round). A scan larger at its resolution is a resolution typed wrong (600 dpi
    // registered as 50 makes a sheet of 2.5 m), and the preview's page would grow with it, its
    // pixels with the square of the error.
    static constexpr double kMaxInches = 17.0;

    struct Loaded {
        QImage image;  // null when refused
        QString note;  // empty when loaded
    };
    // The picture at path, scanned at dpi.
    static Loaded load(const QString &path, int dpi);

    // The note for a picture at path that is not shown, and why.
    static QString refused(const QString &path, const QString &why);
};

} // namespace mivo
