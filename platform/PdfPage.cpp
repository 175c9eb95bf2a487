/*
 * Owns three things for one open page: a QPdfWriter, a QPainter on it and a PainterCanvas over the
 * painter. isOpen checks only for the painter. begin builds all three; finish and discard release
 * them canvas first, then painter, then writer. The destructor discards any page still open.
 */
#include "platform/PdfPage.h"

#include "platform/Exceptions.h"
#include "platform/PainterCanvas.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace mivo {

PdfPage::PdfPage() = default;

PdfPage::~PdfPage()
{
    if (isOpen())
        discard();
}

void PdfPage::begin(const QString &file, const QString &title, const QPageLayout &layout, int xDpi, int yDpi)
{
    if (isOpen())
        throw ENkPrinter(QStringLiteral("印刷はすでに開始されています"));
    if (xDpi <= 0 || yDpi <= 0)
        throw ENkPrinter(QStringLiteral("プリンタの解像度 (%1 × %2) が不正です").arg(xDpi).arg(yDpi));
    // QPdfWriter rather than a QPrinter in PDF mode: every QPrinter first opens the system's
    // default printer, which costs the print service two queries and a PPD download.
    auto writer = std::make_unique<QPdfWriter>(file);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("mivo_Zelbra"));
    if (!writer->setPageLayout(layout))
        throw ENkPrinter(QStringLiteral("用紙の設定 (%1) を使えません").arg(layout.pageSize().name()));
    writer->setResolution(xDpi);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get()))
        throw ENkPrinter(QStringLiteral("印刷ファイル「%1」を作成できません").arg(QFileInfo(file).absoluteFilePath()));
    // The members are set only after every step has succeeded, so a throw above leaves the page
    // closed and begin can be called again.
    m_file = file;
    m_writer = std::move(writer);
    m_painter = std::move(painter);
    // The writer takes only xDpi, so the canvas gets the ratio instead; 600 by 300 dpi gives 2.0.
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, double(xDpi) / yDpi);
}

PainterCanvas &PdfPage::canvas()
{
    if (!isOpen())
        throw ENkPrinter(QStringLiteral("印刷が開始されていません"));
    return *m_canvas;
}

void PdfPage::finish()
{
    if (!isOpen())
        throw ENkPrinter(QStringLiteral("印刷が開始されていません"));
    m_canvas.reset();
    // The painter must end before the writer is released, and its result tells whether the file
    // was written.
    const bool written = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (!written) {
        QFile::remove(m_file);
        throw ENkPrinter(QStringLiteral("印刷ファイル「%1」を書き込めません").arg(QFileInfo(m_file).absoluteFilePath()));
    }
}

void PdfPage::discard()
{
    if (!isOpen())
        return;
    m_canvas.reset();
    // The result of end is ignored, since the file is removed either way.
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    QFile::remove(m_file);
}

} // namespace mivo
