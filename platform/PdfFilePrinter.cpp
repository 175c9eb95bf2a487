/*
 * A printer backend that draws one A4 portrait page through PdfPage into a hidden partial file
 * beside the target. endDoc renames that file onto the target, while abortDoc or destruction
 * discards it. It lists a single printer, "PDF", and has no paper bins.
 */
#include "platform/PdfFilePrinter.h"

#include "platform/Exceptions.h"
#include "platform/PainterCanvas.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>

#include <cstdio>

namespace mivo {

PdfFilePrinter::PdfFilePrinter(QString file) : m_file(std::move(file)) {}

PdfFilePrinter::~PdfFilePrinter()
{
    // discard returns at once when no page is open, so destruction after endDoc or abortDoc does
    // nothing more.
    m_page.discard();
}

QStringList PdfFilePrinter::printerNames() const
{
    return {QStringLiteral("PDF")};
}

void PdfFilePrinter::setPrinterIndex(int index)
{
    // Only -1 and 0 pass, and nothing is stored, since there is just one printer.
    if (index < -1 || index > 0)
        throw ENKPrinterRangeError(QStringLiteral("プリンタ番号 %1 は範囲外です").arg(index));
}

QStringList PdfFilePrinter::paperSizeNames() const
{
    return {QPageSize(QPageSize::A4).name()};
}

QStringList PdfFilePrinter::binNames() const
{
    throw ENkPrinter(QStringLiteral("PDF ファイルには給紙方法がありません"));
}

int PdfFilePrinter::binIndex() const
{
    throw ENkPrinter(QStringLiteral("PDF ファイルには給紙方法がありません"));
}

QString PdfFilePrinter::partialFile() const
{
    // Beside the target, so that the finished file replaces it by a rename on one file system.
    const QFileInfo target(m_file);
    // For a target /out/a.pdf this gives /out/.a.pdf.part.
    return target.dir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
}

void PdfFilePrinter::beginDoc(const QString &title)
{
    if (m_file.isEmpty())
        throw ENkPrinter(QStringLiteral("PDF ファイル名がありません"));
    m_page.begin(partialFile(), title,
                 QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point),
                 kDpi, kDpi);
}

PrinterCanvas &PdfFilePrinter::canvas()
{
    return m_page.canvas();
}

void PdfFilePrinter::endDoc()
{
    m_page.finish();
    const QString part = partialFile();
    // On failure the finished partial file is removed, so nothing is left beside the target.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(m_file).constData()) != 0) {
        QFile::remove(part);
        throw ENkPrinter(QStringLiteral("PDF ファイル「%1」を書き込めません").arg(QFileInfo(m_file).absoluteFilePath()));
    }
}

void PdfFilePrinter::abortDoc()
{
    m_page.discard();
}

} // namespace mivo
