#include "platform/PdfPage.h"

#include "platform/Exceptions.h"
#include "platform/PainterCanvas.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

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
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setDocName(title);
    printer->setCreator(QStringLiteral("mivo_Zelbra"));
    printer->setFullPage(false);
    if (!printer->setPageLayout(layout))
        throw ENkPrinter(QStringLiteral("用紙の設定 (%1) を使えません").arg(layout.pageSize().name()));
    printer->setResolution(xDpi);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get()))
        throw ENkPrinter(QStringLiteral("印刷ファイル「%1」を作成できません").arg(QFileInfo(file).absoluteFilePath()));
    m_file = file;
    m_printer = std::move(printer);
    m_painter = std::move(painter);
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
    const bool written = m_painter->end() && m_printer->printerState() != QPrinter::Error;
    m_painter.reset();
    m_printer.reset();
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
    m_painter->end();
    m_painter.reset();
    m_printer.reset();
    QFile::remove(m_file);
}

} // namespace mivo
