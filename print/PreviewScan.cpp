#include "print/PreviewScan.h"

#include "print/PreviewPicture.h"
#include "print/SlipPreviewPage.h"

#include <QFileInfo>

namespace mivo {

namespace {

// The scan as last shown, with what names it: the file by path, size and time of change, the
// resolution it was registered with and the scale it was shown at.
struct Kept {
    QString path;
    int dpi = 0;
    qint64 fileSize = -1;
    QDateTime modified;
    QSize size;
    double pixelsPerInch = 0;
    QImage scaled;
};

Kept &kept()
{
    static Kept k;
    return k;
}

} // namespace

void PreviewScan::clearKept()
{
    kept() = Kept();
}

void PreviewScan::setSource(const QString &path, int dpi)
{
    *this = PreviewScan();
    m_path = path;
    m_dpi = dpi;
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    m_fileSize = info.isFile() ? info.size() : -1;
    m_modified = info.lastModified();
    const Kept &k = kept();
    if (m_fileSize >= 0 && k.path == path && k.dpi == dpi && k.fileSize == m_fileSize && k.modified == m_modified) {
        m_size = k.size;
        m_scaled = k.scaled;
        m_scaledFor = k.pixelsPerInch;
        return;
    }
    // Unknown or changed: decode now, so the page's size and any note are right at once.
    decode();
}

void PreviewScan::decode()
{
    if (m_decoded)
        return;
    m_decoded = true;
    PreviewPicture::Loaded loaded = PreviewPicture::load(m_path, m_dpi);
    m_note = loaded.note;
    m_original = loaded.image;
    m_size = m_original.isNull() ? QSize() : m_original.size();
}

QSizeF PreviewScan::pageInches() const
{
    QImage probe;
    if (!hasPicture())
        return SlipPreviewPage::pageInches(probe, 0);
    // The form or the scan, whichever is larger, as SlipPreviewPage lays them out.
    const QSizeF form = SlipPreviewPage::pageInches(probe, 0);
    return form.expandedTo(QSizeF(double(m_size.width()) / m_dpi, double(m_size.height()) / m_dpi));
}

const QImage &PreviewScan::scaledFor(double pixelsPerInch)
{
    if (m_path.isEmpty() || m_scaledFor == pixelsPerInch)
        return m_scaled;
    decode();
    SlipPreviewPage::Scaled scaled = SlipPreviewPage::scaledBackground(m_path, m_original, m_dpi, pixelsPerInch, pageInches());
    m_scaled = std::move(scaled.image);
    m_scaleNote = std::move(scaled.note);
    m_scaledFor = pixelsPerInch;
    if (!m_scaled.isNull())
        kept() = Kept{m_path, m_dpi, m_fileSize, m_modified, m_size, pixelsPerInch, m_scaled};
    return m_scaled;
}

} // namespace mivo
