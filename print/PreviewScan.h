#pragma once

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace mivo {

// The scan behind the preview, at the scale the page is shown at. Decoding a scan of a whole
// sheet is the slow part of opening the preview, and its pixels the large part of its memory:
// the picture as shown last is kept for the whole run (a few megabytes), so opening the preview
// again at the same scale decodes nothing; the decoded scan itself lives only while a preview
// needs it for another scale.
class PreviewScan {
public:
    // No scan: a white page.
    PreviewScan() = default;

    // The scan at path, scanned at dpi. Looks at the file but decodes it only when
    // scaledFor() needs it and the picture kept from before does not match.
    void setSource(const QString &path, int dpi);

    // The page's size: the slip form, or the scan when that is larger.
    QSizeF pageInches() const;
    // The scan at pixelsPerInch, ready to lay over the page; null without a usable scan, or
    // when it cannot be had at that scale.
    const QImage &scaledFor(double pixelsPerInch);
    // Why the scan is not shown, for the status line; empty when it is, or when there is none.
    const QString &note() const { return m_note.isEmpty() ? m_scaleNote : m_note; }
    bool hasPicture() const { return m_size.isValid() && m_note.isEmpty(); }

    // Forgets the picture kept for the run (tests, and a scan replaced under the same name
    // within one second).
    static void clearKept();

private:
    void decode();

    QString m_path;
    int m_dpi = 0;
    qint64 m_fileSize = -1;
    QDateTime m_modified;
    QSize m_size;  // of the scan in pixels, once known
    QImage m_original;
    bool m_decoded = false;
    QImage m_scaled;
    double m_scaledFor = 0;
    QString m_note;       // the file is refused
    QString m_scaleNote;  // the scan cannot be shown at the scale asked last; the page keeps its size
};

} // namespace mivo
