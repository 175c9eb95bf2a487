#include "platform/printers/PdfPage.h"

#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PrinterErrors.h"

#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace mivo {

namespace {

// Qt's PDF output writes in many small pieces. Straight into a file's own buffer they cost
// an allocation each and a third more time than into memory; gathered here, they go to the file
// a large piece at a time. A failed write shows on the file.
class SpoolBuffer : public QIODevice {
public:
    explicit SpoolBuffer(QFileDevice &file) : m_file(file)
    {
        m_pending.reserve(kPiece);
        open(QIODevice::WriteOnly);
    }
    ~SpoolBuffer() override { flushPending(); }
    SpoolBuffer(const SpoolBuffer &) = delete;
    SpoolBuffer &operator=(const SpoolBuffer &) = delete;

    bool isSequential() const override { return true; }
    bool flushPending()
    {
        if (!m_pending.isEmpty() && m_file.write(m_pending) != m_pending.size())
            m_failed = true;
        m_pending.resize(0);  // keeps its room for the next piece
        return !m_failed;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        m_pending.append(data, length);
        if (m_pending.size() >= kPiece && !flushPending())
            return -1;
        return length;
    }

private:
    static constexpr qsizetype kPiece = 256 * 1024;
    QFileDevice &m_file;
    QByteArray m_pending;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<PdfPage::Spool> PdfPage::Spool::create()
{
    QByteArray folder = qgetenv("TMPDIR");
    if (folder.isEmpty())
        folder = "/tmp";
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    QByteArray name = folder + "/mivo-job-XXXXXX.pdf";
    // mkostemps creates the file anew under a name nobody can guess, with mode 0600.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        throw ENkPrinter(PrinterErrors::spoolUnavailable(fromNativeName(folder) + QStringLiteral(": ") + qt_error_string(errno)));
    std::unique_ptr<Spool> spool(new Spool(fromNativeName(name)));
    if (!spool->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(name.constData());
        spool->m_name.clear();
        throw ENkPrinter(PrinterErrors::spoolUnavailable(spool->errorString()));
    }
    return spool;
}

PdfPage::Spool::~Spool()
{
    close();
    if (!m_name.isEmpty())
        ::unlink(toNativeName(m_name).constData());
}

PdfPage::PdfPage() = default;

PdfPage::~PdfPage()
{
    discard();
}

void PdfPage::begin(const QString &title, const QPageLayout &layout, int xDpi, int yDpi)
{
    if (isOpen())
        throw ENkPrinter(PrinterErrors::docAlreadyStarted());
    if (xDpi <= 0 || yDpi <= 0)
        throw ENkPrinter(PrinterErrors::badResolution(xDpi, yDpi));
    // QPdfWriter rather than a QPrinter in PDF mode: every QPrinter first opens the system's
    // default printer, which costs the print service two queries and a PPD download.
    std::unique_ptr<Spool> spool = Spool::create();
    auto buffer = std::make_unique<SpoolBuffer>(*spool);
    auto writer = std::make_unique<QPdfWriter>(buffer.get());
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("mivo_Zelbra"));
    if (!writer->setPageLayout(layout))
        throw ENkPrinter(PrinterErrors::badPageLayout(layout.pageSize().name()));
    writer->setResolution(xDpi);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get()))
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    m_spool = std::move(spool);
    m_spoolBuffer = std::move(buffer);
    m_writer = std::move(writer);
    m_painter = std::move(painter);
    m_yFactor = double(xDpi) / yDpi;
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, m_yFactor);
}

void PdfPage::newPage()
{
    if (!isOpen())
        throw ENkPrinter(PrinterErrors::docNotStarted());
    if (!m_writer->newPage())
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    // The painter keeps its state across pages; the text background is the one thing a canvas
    // sets that a new canvas does not set back.
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setBackground(Qt::white);
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, m_yFactor);
}

PainterCanvas &PdfPage::canvas()
{
    if (!isOpen())
        throw ENkPrinter(PrinterErrors::docNotStarted());
    return *m_canvas;
}

std::unique_ptr<PdfPage::Spool> PdfPage::finish()
{
    if (!isOpen())
        throw ENkPrinter(PrinterErrors::docNotStarted());
    m_canvas.reset();
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    const bool written = static_cast<SpoolBuffer *>(m_spoolBuffer.get())->flushPending();
    m_spoolBuffer.reset();
    std::unique_ptr<Spool> spool = std::move(m_spool);
    // Qt's PDF output does not check its writes: a full disk shows on the file alone.
    if (!written || !spool->flush() || spool->error() != QFileDevice::NoError)
        throw ENkPrinter(PrinterErrors::spoolUnavailable(spool->errorString()));
    if (!ended || spool->size() == 0 || !spool->seek(0))
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    return spool;
}

void PdfPage::discard()
{
    if (!isOpen())
        return;
    m_canvas.reset();
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_spoolBuffer.reset();
    m_spool.reset();
}

} // namespace mivo
