#include "platform/CupsPrinter.h"

#include "platform/CupsQueue.h"
#include "platform/Exceptions.h"
#include "platform/PainterCanvas.h"

#include <QDir>
#include <QPrinterInfo>

namespace mivo {

namespace {

// A queue that does not report its resolution; the usual default of printer drivers.
constexpr int kFallbackDpi = 300;

QMarginsF rotatedForLandscape(const QMarginsF &portrait)
{
    // Landscape turns the portrait page a quarter turn anticlockwise: its top is the
    // portrait's left edge.
    return {portrait.bottom(), portrait.left(), portrait.top(), portrait.right()};
}

} // namespace

struct CupsPrinter::Selection {
    QString name;
    std::unique_ptr<CupsQueue> queue;
    QSize dpi;
    QPageSize pageSize;
    std::optional<CupsQueue::Media> media;  // the queue's entry for pageSize
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Asked for only when wanted: they come from the queue's PPD, which costs a download.
    mutable std::optional<CupsQueue::Bins> bins;
    int chosenBin = -1;  // set by the setup dialog; otherwise the queue's current one prints

    const CupsQueue::Bins &binList() const
    {
        if (!bins)
            bins = queue->bins();
        return *bins;
    }
};

CupsPrinter::CupsPrinter() = default;

CupsPrinter::~CupsPrinter()
{
    m_page.discard();
}

QStringList CupsPrinter::printerNames() const
{
    return requireNames();
}

QStringList CupsPrinter::requireNames() const
{
    // Qt lists the queues sorted by name; that order is the printer numbering. (The names
    // alone: a QPrinterInfo per queue would fetch every queue's PPD.)
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        throw ENkNoPrinter(QStringLiteral("プリンタがインストールされていません"));
    return names;
}

const CupsPrinter::Selection &CupsPrinter::selected() const
{
    if (!m_selection)
        const_cast<CupsPrinter *>(this)->setPrinterIndex(-1);
    return *m_selection;
}

int CupsPrinter::printerIndex() const
{
    const QStringList names = requireNames();
    const int index = names.indexOf(selected().name);
    if (index < 0)
        throw ENkPrinter(QStringLiteral("プリンタ「%1」は削除されました").arg(selected().name));
    return index;
}

void CupsPrinter::setPrinterIndex(int index)
{
    const QStringList names = requireNames();
    if (index < -1 || index >= names.size())
        throw ENKPrinterRangeError(QStringLiteral("プリンタ番号 %1 は範囲外です").arg(index));
    QString name;
    if (index == -1) {
        // A service without a default printer: the first one stands in for it.
        name = QPrinterInfo::defaultPrinterName();
        if (!names.contains(name))
            name = names.front();
    } else {
        name = names.at(index);
    }
    if (m_selection && m_selection->name == name)
        return;
    select(name);
}

void CupsPrinter::select(const QString &name)
{
    auto selection = std::make_unique<Selection>();
    selection->name = name;
    selection->queue = std::make_unique<CupsQueue>(name);
    selection->dpi = selection->queue->defaultResolution();
    if (selection->dpi.isEmpty())
        selection->dpi = QSize(kFallbackDpi, kFallbackDpi);
    selection->media = selection->queue->defaultMedia();
    if (selection->media) {
        selection->pageSize = selection->media->size;
    } else {
        selection->pageSize = QPrinterInfo::printerInfo(name).defaultPageSize();
        if (!selection->pageSize.isValid())
            selection->pageSize = QPageSize(QPageSize::A4);
        selection->media = selection->queue->media(selection->pageSize);
    }
    m_selection = std::move(selection);
}

QString CupsPrinter::printerName() const
{
    return selected().name;
}

QPageSize CupsPrinter::pageSize() const
{
    requireNames();
    return selected().pageSize;
}

QPageLayout::Orientation CupsPrinter::orientation() const
{
    requireNames();
    return selected().orientation;
}

void CupsPrinter::applySetup(const QString &printerName, const QPageSize &pageSize,
                             QPageLayout::Orientation orientation, const QString &binKeyword)
{
    const QStringList names = requireNames();
    if (!names.contains(printerName))
        throw ENkPrinter(QStringLiteral("プリンタ「%1」が見つかりません").arg(printerName));
    if (!m_selection || m_selection->name != printerName)
        select(printerName);
    if (pageSize.isValid() && !pageSize.isEquivalentTo(m_selection->pageSize)) {
        m_selection->pageSize = pageSize;
        m_selection->media = m_selection->queue->media(pageSize);
    }
    m_selection->orientation = orientation;
    if (!binKeyword.isEmpty()) {
        const std::vector<CupsQueue::Bin> &bins = m_selection->binList().list;
        for (size_t i = 0; i < bins.size(); ++i) {
            if (bins[i].keyword == binKeyword)
                m_selection->chosenBin = int(i);
        }
    }
}

QStringList CupsPrinter::paperSizeNames() const
{
    const QString name = printerName();
    QStringList names;
    for (const QPageSize &size : QPrinterInfo::printerInfo(name).supportedPageSizes())
        names << size.name();
    if (names.isEmpty())
        throw ENkPrinter(QStringLiteral("プリンタ「%1」の用紙サイズを取得できません").arg(name));
    return names;
}

int CupsPrinter::paperSizeIndex() const
{
    const QString name = printerName();
    const QList<QPageSize> sizes = QPrinterInfo::printerInfo(name).supportedPageSizes();
    if (sizes.isEmpty())
        throw ENkPrinter(QStringLiteral("プリンタ「%1」の用紙サイズを取得できません").arg(name));
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (sizes[i].isEquivalentTo(selected().pageSize))
            return int(i);
    }
    return -1;
}

QStringList CupsPrinter::binNames() const
{
    requireNames();
    const Selection &s = selected();
    if (s.binList().list.empty())
        throw ENkPrinter(QStringLiteral("プリンタ「%1」の給紙方法を取得できません").arg(s.name));
    QStringList names;
    for (const CupsQueue::Bin &bin : s.binList().list)
        names << bin.name;
    return names;
}

int CupsPrinter::binIndex() const
{
    requireNames();
    const Selection &s = selected();
    if (s.binList().list.empty())
        throw ENkPrinter(QStringLiteral("プリンタ「%1」の給紙方法を取得できません").arg(s.name));
    return s.chosenBin >= 0 ? s.chosenBin : s.binList().current;
}

// The resolution and the scale are those of the selection; beginDoc checks again that the
// printer is still there, so these need not ask the print service for the list each time.
int CupsPrinter::xDpi() const
{
    return selected().dpi.width();
}

int CupsPrinter::yDpi() const
{
    return selected().dpi.height();
}

// The print service has no scaling in percent for documents: the page prints at its size.
int CupsPrinter::xScale() const
{
    selected();
    return 100;
}

int CupsPrinter::yScale() const
{
    selected();
    return 100;
}

void CupsPrinter::beginDoc(const QString &title)
{
    // Checked against the list again: a queue removed since its selection must not send the
    // job elsewhere.
    printerIndex();
    const Selection &s = selected();
    const QMarginsF margins = s.media ? s.media->margins : QMarginsF();
    const QPageLayout layout(s.pageSize, s.orientation,
                             s.orientation == QPageLayout::Landscape ? rotatedForLandscape(margins) : margins,
                             QPageLayout::Point);
    if (!m_spool || !m_spool->isValid()) {
        m_spool = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("mivo-print-XXXXXX")));
        if (!m_spool->isValid())
            throw ENkPrinter(QStringLiteral("印刷用の一時フォルダを作成できません (%1)").arg(m_spool->errorString()));
    }
    m_page.begin(m_spool->filePath(QStringLiteral("slip.pdf")), title, layout, s.dpi.width(), s.dpi.height());
    m_title = title;
}

PrinterCanvas &CupsPrinter::canvas()
{
    return m_page.canvas();
}

void CupsPrinter::endDoc()
{
    const QString file = m_spool ? m_spool->filePath(QStringLiteral("slip.pdf")) : QString();
    m_page.finish();
    const Selection &s = selected();
    std::vector<std::pair<QString, QString>> options;
    if (s.media && !s.media->name.isEmpty())
        options.emplace_back(QStringLiteral("media"), s.media->name);
    // The page already has the paper's size; the service must not fit it again.
    options.emplace_back(QStringLiteral("print-scaling"), QStringLiteral("none"));
    if (s.chosenBin >= 0) {
        const CupsQueue::Bin &bin = s.binList().list[size_t(s.chosenBin)];
        options.emplace_back(bin.option, bin.keyword);
    }
    try {
        m_lastJobId = s.queue->submitPdf(file, m_title, options);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
    QFile::remove(file);
}

void CupsPrinter::abortDoc()
{
    m_page.discard();
}

} // namespace mivo
