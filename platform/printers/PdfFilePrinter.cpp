#include "platform/printers/PdfFilePrinter.h"

#include "platform/Exceptions.h"
#include "platform/FileIo.h"
#include "platform/FileName.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PrinterErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>

#include <sys/stat.h>

namespace mivo {

PdfFilePrinter::PdfFilePrinter(QString file) : m_file(std::move(file)) {}

PdfFilePrinter::~PdfFilePrinter()
{
    m_page.discard();
}

QString PdfFilePrinter::outputFile() const
{
    return QFileInfo(m_file).absoluteFilePath();
}

QStringList PdfFilePrinter::printerNames() const
{
    return {QStringLiteral("PDF")};
}

void PdfFilePrinter::setPrinterIndex(int index)
{
    if (index < -1 || index > 0)
        throw ENKPrinterRangeError(PrinterErrors::indexOutOfRange(index));
}

QStringList PdfFilePrinter::paperSizeNames() const
{
    return {QPageSize(QPageSize::A4).name()};
}

QStringList PdfFilePrinter::binNames() const
{
    throw ENkPrinter(PrinterErrors::pdfHasNoBins());
}

int PdfFilePrinter::binIndex() const
{
    throw ENkPrinter(PrinterErrors::pdfHasNoBins());
}

void PdfFilePrinter::checkTarget() const
{
    if (m_file.isEmpty())
        throw ENkPrinter(PrinterErrors::noPdfFileName());
    if (!isReplaceableTarget(m_file))
        throw ENkPrinter(PrinterErrors::pdfNotARegularFile(m_file));
}

bool PdfFilePrinter::isReplaceableTarget(const QString &path)
{
    // The name itself, not what it leads to (lstat): the new file replaces the name by a
    // rename, so a device or a FIFO given as target would be replaced, and a link followed
    // would overwrite whatever it points to.
    struct stat status {};
    return ::lstat(toNativeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode);
}

void PdfFilePrinter::beginDoc(const QString &title)
{
    checkTarget();
    m_page.begin(title, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point),
                 kDpi, kDpi);
}

void PdfFilePrinter::newPage()
{
    m_page.newPage();
}

PrinterCanvas &PdfFilePrinter::canvas()
{
    return m_page.canvas();
}

void PdfFilePrinter::endDoc()
{
    std::unique_ptr<PdfPage::Spool> spool;
    try {
        spool = m_page.finish();
    } catch (const ENkPrinter &e) {
        // The pages never reached the file: say which file that is.
        throw ENkPrinter(FileIo::writeErrorText(m_file, e.message()));
    }
    // Again: the target may have changed while the page was drawn.
    checkTarget();
    try {
        // A temporary file beside the target, created exclusively under a name nobody can
        // guess, renamed over the target once complete; a failed write removes it.
        FileIo::copyAtomically(m_file, *spool);
    } catch (const EInOutError &e) {
        throw ENkPrinter(e.message());
    }
}

void PdfFilePrinter::abortDoc()
{
    m_page.discard();
}

} // namespace mivo
