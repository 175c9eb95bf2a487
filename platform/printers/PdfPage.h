#pragma once

#include <QByteArray>
#include <QFile>
#include <QPageLayout>
#include <QString>

#include <memory>

class QIODevice;
class QPainter;
class QPdfWriter;

namespace mivo {

class PainterCanvas;

// The pages of one job drawn by Qt's PDF output into a spool file of this process, page by page,
// so that a job of thousands of pages costs no more memory than one of a single page. Both
// printer backends draw this way: the pages reach their destination (a queue, a file) only when
// the document is finished, so an aborted job leaves nothing behind, and the backend hands the
// spool on itself, where a failed write shows.
class PdfPage {
public:
    // The spool: created exclusively, readable by this user alone (mode 0600), in the temporary
    // folder (TMPDIR, else /tmp) taken as its bytes, and removed when dropped. QTemporaryFile
    // would decode TMPDIR, and a name that is no UTF-8 would lead to another folder or none.
    class Spool : public QFile {
    public:
        static std::unique_ptr<Spool> create();
        ~Spool() override;
        Spool(const Spool &) = delete;
        Spool &operator=(const Spool &) = delete;

        // Lossless (platform/FileName): toNativeName gives the bytes it was created under.
        QString fileName() const override { return m_name; }

    private:
        explicit Spool(QString name) : m_name(std::move(name)) {}
        QString m_name;
    };

    PdfPage();
    ~PdfPage();
    PdfPage(const PdfPage &) = delete;
    PdfPage &operator=(const PdfPage &) = delete;

    // The layout's margins make device (0,0) the corner of the printable area; one device
    // unit is one dot at xDpi horizontally (and at yDpi vertically, through the canvas).
    void begin(const QString &title, const QPageLayout &layout, int xDpi, int yDpi);
    bool isOpen() const { return m_painter != nullptr; }
    PainterCanvas &canvas();
    // Closes the current page and opens the next one of the same layout. The canvas starts it
    // in the state a first page starts in, so no page depends on what the one before set.
    void newPage();
    // Completes the last page and hands over the PDF document: its spool file, read from the
    // start, removed when it is dropped.
    std::unique_ptr<Spool> finish();
    // Drops the page.
    void discard();

private:
    std::unique_ptr<Spool> m_spool;
    std::unique_ptr<QIODevice> m_spoolBuffer;  // between the writer and the spool
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
    double m_yFactor = 1.0;
};

} // namespace mivo
