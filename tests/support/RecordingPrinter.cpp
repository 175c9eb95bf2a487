/*
 * Implements the test printer declared in RecordingPrinter.h. It holds a list of Device records
 * and a selected index. The query methods call current() first, so an empty list raises
 * ENkNoPrinter before anything is read. A job runs beginDoc, then newPage and canvas calls, then
 * endDoc or abortDoc, and each step appends one text line to m_log. The class is its own canvas:
 * canvas() returns *this, and every drawing call goes through canvasCall, which counts calls per
 * job. beginDoc resets the page and canvas counters, so the failAt numbers count from the start of
 * each job.
 */
#include "tests/support/RecordingPrinter.h"

#include "platform/Exceptions.h"
#include "platform/printers/PrinterErrors.h"

namespace mivo {

RecordingPrinter::RecordingPrinter(std::vector<Device> devices, int defaultIndex)
    : m_devices(std::move(devices)), m_defaultIndex(defaultIndex), m_index(defaultIndex)
{
}

// Raises the no-printer error when the list is empty. Otherwise std::vector::at throws
// std::out_of_range if m_index is outside the list, for example when the constructor got a
// defaultIndex past the end.
const RecordingPrinter::Device &RecordingPrinter::current() const
{
    if (m_devices.empty())
        throw ENkNoPrinter(PrinterErrors::noPrinter());
    return m_devices.at(size_t(m_index));
}

QStringList RecordingPrinter::printerNames() const
{
    // The result is discarded. The call is here only for its throw, so an empty list raises
    // instead of returning an empty name list.
    current();
    QStringList names;
    for (const Device &d : m_devices)
        names << d.name;
    return names;
}

int RecordingPrinter::printerIndex() const
{
    current();
    return m_index;
}

void RecordingPrinter::setPrinterIndex(int index)
{
    current();
    // Valid indexes run from -1 to size-1. With three devices, -1, 0, 1 and 2 pass and 3 throws.
    // The value -1 selects the default, and the resolved index is logged: with default 1,
    // setPrinterIndex(-1) logs "select 1".
    if (index < -1 || index >= int(m_devices.size()))
        throw ENKPrinterRangeError(PrinterErrors::indexOutOfRange(index));
    m_index = index == -1 ? m_defaultIndex : index;
    m_log << QStringLiteral("select %1").arg(m_index);
}

QStringList RecordingPrinter::paperSizeNames() const
{
    // A Device whose paperSizes is std::nullopt raises an error that carries that device's name.
    if (!current().paperSizes)
        throw ENkPrinter(PrinterErrors::paperSizesUnavailable(current().name));
    return *current().paperSizes;
}

int RecordingPrinter::paperSizeIndex() const
{
    // Called only for its check, so a device without paper sizes raises here too instead of
    // returning paperSizeIndex.
    paperSizeNames();
    return current().paperSizeIndex;
}

QStringList RecordingPrinter::binNames() const
{
    if (!current().bins)
        throw ENkPrinter(PrinterErrors::binsUnavailable(current().name));
    return *current().bins;
}

int RecordingPrinter::binIndex() const
{
    // Same pattern as paperSizeIndex: a missing bin list raises before the index is returned.
    binNames();
    return current().binIndex;
}

// These four getters also pass through current(), so they raise on an empty device list.
int RecordingPrinter::xDpi() const { return current().xDpi; }
int RecordingPrinter::yDpi() const { return current().yDpi; }
int RecordingPrinter::xScale() const { return current().xScale; }
int RecordingPrinter::yScale() const { return current().yScale; }

void RecordingPrinter::beginDoc(const QString &title)
{
    current();
    // The failure is raised before any state changes, so a failed beginDoc leaves the job closed
    // and writes nothing to the log.
    if (m_failBeginDoc)
        throw ENkPrinter(PrinterErrors::cannotBeginDoc());
    m_docOpen = true;
    m_canvasCalls = 0;
    // The job starts on page 1. newPage pre-increments, so failAtPage(2) makes the very first
    // newPage throw. A failAtPage of 0 or 1 never matches, because the counter is at least 2 when
    // it is compared.
    m_pages = 1;
    m_log << QStringLiteral("begin %1").arg(title);
}

void RecordingPrinter::newPage()
{
    if (!m_docOpen)
        throw ENkPrinter(PrinterErrors::docNotStarted());
    // The page count rises even when this call throws, and the failing page is not logged.
    if (++m_pages == m_failAtPage)
        throw ENkPrinter(PrinterErrors::pageNotCreated());
    m_log << QStringLiteral("page");
}

PrinterCanvas &RecordingPrinter::canvas()
{
    if (!m_docOpen)
        throw ENkPrinter(PrinterErrors::docNotStarted());
    // Hands out the private PrinterCanvas base. The drawing overrides below are reachable only
    // through this reference.
    return *this;
}

void RecordingPrinter::endDoc()
{
    if (!m_docOpen)
        throw ENkPrinter(PrinterErrors::docNotStarted());
    // The job is closed before the failure check. A failing endDoc therefore still leaves
    // docOpen() false, and it logs no "end" and skips the afterEndDoc callback.
    m_docOpen = false;
    if (m_failEndDoc)
        throw ENkPrinter(PrinterErrors::cannotEndDoc());
    m_log << QStringLiteral("end");
    if (m_afterEndDoc)
        m_afterEndDoc();
}

void RecordingPrinter::abortDoc()
{
    // There is no open-job check here: "abort" is logged even when no job is running.
    m_docOpen = false;
    m_log << QStringLiteral("abort");
}

void RecordingPrinter::canvasCall(const QString &line)
{
    // The counter runs across all pages of a job and is pre-incremented. failAtCanvasCall(1)
    // therefore fails the first drawing call, and 0 never matches. The failing call is not logged.
    if (++m_canvasCalls == m_failAtCanvasCall)
        throw ENkPrinter(PrinterErrors::drawingFailed());
    m_log << line;
}

void RecordingPrinter::setFontName(const QString &face) { canvasCall(QStringLiteral("font %1").arg(face)); }
void RecordingPrinter::setFontSize(int points) { canvasCall(QStringLiteral("size %1").arg(points)); }
// The colour is written in hex, zero-padded to six digits. For example, 0xFF becomes "color
// 0000ff".
void RecordingPrinter::setFontColor(quint32 rgb) { canvasCall(QStringLiteral("color %1").arg(rgb, 6, 16, QLatin1Char('0'))); }
void RecordingPrinter::setBrushColor(quint32 rgb) { canvasCall(QStringLiteral("brush %1").arg(rgb, 6, 16, QLatin1Char('0'))); }
void RecordingPrinter::drawLine(int x1, int y1, int x2, int y2)
{
    canvasCall(QStringLiteral("line %1 %2 %3 %4").arg(x1).arg(y1).arg(x2).arg(y2));
}

void RecordingPrinter::textOut(int x, int y, const QString &text)
{
    canvasCall(QStringLiteral("text %1 %2 %3").arg(x).arg(y).arg(text));
}

} // namespace mivo
