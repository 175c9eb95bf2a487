#include "platform/printers/CupsPrinter.h"

#include "platform/Exceptions.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PrinterErrors.h"

#include <QDir>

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
    PrintService *service = nullptr;
    QString name;
    QSize dpi;
    QPageSize pageSize;
    std::optional<PrintService::Media> media;  // the queue's entry for pageSize
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Fetched when first wanted, once for the selection: a print does not need them, and they
    // come from the queue's driver description, which costs a download.
    mutable std::optional<PrintService::Paper> paper;
    int chosenBin = -1;  // set by the setup dialog; otherwise the queue's current one prints

    const PrintService::Paper &paperInfo() const
    {
        if (!paper)
            paper = service->paper(name);
        return *paper;
    }
};

// The system's default printer is selected when a call first needs a printer, not here: the
// window is built before its start sequence asks the print service anything, and a service
// that is slow or down must not hold up its first showing.
CupsPrinter::CupsPrinter(std::unique_ptr<PrintService> service) : m_service(std::move(service)) {}

CupsPrinter::~CupsPrinter()
{
    m_page.discard();
}

std::shared_ptr<const PrintService::Listing> CupsPrinter::requireList() const
{
    std::shared_ptr<const PrintService::Listing> list = m_heldList;
    if (!list) {
        list = std::make_shared<const PrintService::Listing>(m_service->list());
        if (m_holds > 0)
            m_heldList = list;
    }
    if (list->names.isEmpty())
        throw ENkNoPrinter(PrinterErrors::noPrinter());
    return list;
}

void CupsPrinter::holdList()
{
    ++m_holds;
}

void CupsPrinter::releaseList()
{
    if (m_holds > 0 && --m_holds == 0)
        m_heldList.reset();
}

QString CupsPrinter::defaultName(const PrintService::Listing &list)
{
    // A service without a default printer: the first one stands in for it.
    const QStringList &names = list.names;
    return names.contains(list.defaultName) ? list.defaultName : names.front();
}

QStringList CupsPrinter::printerNames() const
{
    return requireList()->names;
}

const CupsPrinter::Selection &CupsPrinter::selected() const
{
    if (!m_selection) {
        const auto list = requireList();
        m_selection = select(*list, defaultName(*list));
    }
    return *m_selection;
}

int CupsPrinter::printerIndex() const
{
    const Selection &s = selected();
    const int index = int(requireList()->names.indexOf(s.name));
    if (index < 0)
        throw ENkPrinter(PrinterErrors::removed(s.name));
    return index;
}

void CupsPrinter::setPrinterIndex(int index)
{
    const auto list = requireList();
    const QStringList &names = list->names;
    if (index < -1 || index >= names.size())
        throw ENKPrinterRangeError(PrinterErrors::indexOutOfRange(index));
    const QString name = index == -1 ? defaultName(*list) : names.at(index);
    if (m_selection && m_selection->name == name)
        return;
    m_selection = select(*list, name);
}

std::unique_ptr<CupsPrinter::Selection> CupsPrinter::select(const PrintService::Listing &list,
                                                             const QString &name) const
{
    if (!list.names.contains(name))
        throw ENkPrinter(PrinterErrors::notFound(name));
    auto selection = std::make_unique<Selection>();
    selection->service = m_service.get();
    selection->name = name;
    const PrintService::Description description = m_service->describe(name);
    selection->dpi = description.resolution;
    if (selection->dpi.isEmpty())
        selection->dpi = QSize(kFallbackDpi, kFallbackDpi);
    selection->media = description.defaultMedia;
    if (selection->media) {
        selection->pageSize = selection->media->size;
    } else {
        selection->pageSize = selection->paperInfo().defaultSize.value_or(QPageSize(QPageSize::A4));
        selection->media = m_service->media(name, selection->pageSize);
    }
    return selection;
}

QString CupsPrinter::printerName() const
{
    return selected().name;
}

QPageSize CupsPrinter::pageSize() const
{
    requireList();
    return selected().pageSize;
}

QPageLayout::Orientation CupsPrinter::orientation() const
{
    requireList();
    return selected().orientation;
}

void CupsPrinter::applySetup(const QString &printerName, const QPageSize &pageSize,
                             QPageLayout::Orientation orientation, const QString &binKeyword)
{
    const auto list = requireList();
    if (!list->names.contains(printerName))
        throw ENkPrinter(PrinterErrors::notFound(printerName));
    if (!m_selection || m_selection->name != printerName)
        m_selection = select(*list, printerName);
    if (pageSize.isValid() && !pageSize.isEquivalentTo(m_selection->pageSize)) {
        m_selection->pageSize = pageSize;
        m_selection->media = m_service->media(printerName, pageSize);
    }
    m_selection->orientation = orientation;
    if (!binKeyword.isEmpty()) {
        const std::vector<PrintService::Bin> &bins = m_selection->paperInfo().bins.list;
        for (size_t i = 0; i < bins.size(); ++i) {
            if (bins[i].keyword == binKeyword)
                m_selection->chosenBin = int(i);
        }
    }
}

QStringList CupsPrinter::paperSizeNames() const
{
    const Selection &s = selected();
    QStringList names;
    for (const QPageSize &size : s.paperInfo().sizes)
        names << size.name();
    if (names.isEmpty())
        throw ENkPrinter(PrinterErrors::paperSizesUnavailable(s.name));
    return names;
}

int CupsPrinter::paperSizeIndex() const
{
    const Selection &s = selected();
    const QList<QPageSize> &sizes = s.paperInfo().sizes;
    if (sizes.isEmpty())
        throw ENkPrinter(PrinterErrors::paperSizesUnavailable(s.name));
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        if (sizes[i].isEquivalentTo(s.pageSize))
            return int(i);
    }
    return -1;
}

QStringList CupsPrinter::binNames() const
{
    requireList();
    const Selection &s = selected();
    const std::vector<PrintService::Bin> &bins = s.paperInfo().bins.list;
    if (bins.empty())
        throw ENkPrinter(PrinterErrors::binsUnavailable(s.name));
    QStringList names;
    for (const PrintService::Bin &bin : bins)
        names << bin.name;
    return names;
}

int CupsPrinter::binIndex() const
{
    requireList();
    const Selection &s = selected();
    const PrintService::Bins &bins = s.paperInfo().bins;
    if (bins.list.empty())
        throw ENkPrinter(PrinterErrors::binsUnavailable(s.name));
    return s.chosenBin >= 0 ? s.chosenBin : bins.current;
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
    m_page.begin(title, layout, s.dpi.width(), s.dpi.height());
    m_title = title;
}

void CupsPrinter::newPage()
{
    // The pages of a job go to the queue as one document at endDoc.
    m_page.newPage();
}

PrinterCanvas &CupsPrinter::canvas()
{
    return m_page.canvas();
}

void CupsPrinter::endDoc()
{
    // libcups sends a job from a file: the page's spool, readable by this user only, goes by its
    // name (the helper, where there is one, runs as the same user) and is removed after.
    const std::unique_ptr<PdfPage::Spool> spool = m_page.finish();
    const Selection &s = selected();
    std::vector<std::pair<QString, QString>> options;
    if (s.media && !s.media->name.isEmpty())
        options.emplace_back(QStringLiteral("media"), s.media->name);
    // The page already has the paper's size; the service must not fit it again.
    options.emplace_back(QStringLiteral("print-scaling"), QStringLiteral("none"));
    if (s.chosenBin >= 0) {
        const PrintService::Bin &bin = s.paperInfo().bins.list[size_t(s.chosenBin)];
        options.emplace_back(bin.option, bin.keyword);
    }
    m_lastJobId = m_service->submitPdf(s.name, spool->fileName(), m_title, options);
}

void CupsPrinter::abortDoc()
{
    m_page.discard();
}

} // namespace mivo
