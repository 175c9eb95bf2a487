#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/FileIo.h"
#include "platform/NkPrinter.h"
#include "platform/PainterCanvas.h"
#include "platform/PdfFilePrinter.h"
#include "platform/PrinterErrors.h"
#include "print/PreviewPicture.h"
#include "print/PrintCommand.h"
#include "print/SlipPreviewPage.h"
#include "session/PreviewBackground.h"
#include "tools/ShipmentJson.h"
#include "tools/ToolIo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <memory>

namespace mivo::tool {

namespace {

constexpr int kDefaultDpi = 300;
// Up to the finest resolution printers report; a page of the form at 1200 dpi is some 200 MB
// of pixels, and more would only exhaust the memory.
constexpr int kMinDpi = 50;
constexpr int kMaxDpi = 1200;
// The slip form: 4 inches high, the pitch of the continuous forms; 8.5 inches wide, which
// holds the rightmost placement (the time-slot mark at 1215/160 inch) with room for an offset.
constexpr double kFormWidthInches = 8.5;
constexpr double kFormHeightInches = 4.0;

// A printer whose one page is an image of the slip form at a chosen resolution, the corner of
// the image at device (0,0), white where nothing is drawn. It draws through the same canvas as
// the printers of the print service, so the preview is the page they would receive.
class ImagePrinter : public TNkPrinter {
public:
    explicit ImagePrinter(int dpi) : m_dpi(dpi) {}
    ~ImagePrinter() override { abortDoc(); }

    QStringList printerNames() const override { return {QStringLiteral("PNG")}; }
    int printerIndex() const override { return 0; }
    void setPrinterIndex(int index) override
    {
        if (index < -1 || index > 0)
            throw ENKPrinterRangeError(PrinterErrors::indexOutOfRange(index));
    }
    QStringList paperSizeNames() const override { return {QStringLiteral("slip")}; }
    int paperSizeIndex() const override { return 0; }
    QStringList binNames() const override { throw ENkPrinter(PrinterErrors::binsUnavailable(QStringLiteral("PNG"))); }
    int binIndex() const override { throw ENkPrinter(PrinterErrors::binsUnavailable(QStringLiteral("PNG"))); }
    int xDpi() const override { return m_dpi; }
    int yDpi() const override { return m_dpi; }
    int xScale() const override { return 100; }
    int yScale() const override { return 100; }

    void beginDoc(const QString &) override
    {
        if (m_painter)
            throw ENkPrinter(PrinterErrors::docAlreadyStarted());
        m_image = QImage(qRound(kFormWidthInches * m_dpi), qRound(kFormHeightInches * m_dpi), QImage::Format_RGB32);
        if (m_image.isNull())
            throw ENkPrinter(PrinterErrors::pageNotCreated());
        // Point sizes become dots through the image's own resolution, as on a printer.
        const int dotsPerMeter = qRound(m_dpi / 0.0254);
        m_image.setDotsPerMeterX(dotsPerMeter);
        m_image.setDotsPerMeterY(dotsPerMeter);
        m_image.fill(Qt::white);
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_image)) {
            m_painter.reset();
            throw ENkPrinter(PrinterErrors::pageNotCreated());
        }
        m_canvas = std::make_unique<PainterCanvas>(*m_painter);
    }
    void newPage() override { throw ENkPrinter(PrinterErrors::pageNotCreated()); }
    PrinterCanvas &canvas() override
    {
        if (!m_canvas)
            throw ENkPrinter(PrinterErrors::docNotStarted());
        return *m_canvas;
    }
    void endDoc() override
    {
        if (!m_painter)
            throw ENkPrinter(PrinterErrors::docNotStarted());
        m_canvas.reset();
        const bool ended = m_painter->end();
        m_painter.reset();
        if (!ended)
            throw ENkPrinter(PrinterErrors::pageNotCreated());
    }
    void abortDoc() override
    {
        m_canvas.reset();
        if (m_painter)
            m_painter->end();
        m_painter.reset();
        m_image = QImage();
    }

    const QImage &image() const { return m_image; }

private:
    int m_dpi;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
};

struct PreviewArgs {
    QString png;  // empty: standard output
    int dpi = kDefaultDpi;
    QString background;  // the scan of an empty form drawn under the slip
    int backgroundDpi = 0;
};

// --background PICTURE --background-dpi N, taken out before the other options are read.
std::optional<QString> takeBackgroundArgs(QStringList &args, PreviewArgs &out)
{
    for (const QString &name : {QStringLiteral("--background"), QStringLiteral("--background-dpi")}) {
        const qsizetype at = args.indexOf(name);
        if (at < 0)
            continue;
        if (at + 1 >= args.size() || args[at + 1].isEmpty())
            return QStringLiteral("%1 needs a value").arg(name);
        const QString value = args[at + 1];
        args.remove(at, 2);
        if (args.contains(name))
            return QStringLiteral("give %1 once").arg(name);
        if (name == QLatin1String("--background"))
            out.background = value;
        else if (const auto error = PreviewBackground::checkDpi(value, out.backgroundDpi))
            return QStringLiteral("--background-dpi: ") + *error;
    }
    if (out.background.isEmpty() != (out.backgroundDpi == 0))
        return QStringLiteral("give --background and --background-dpi together");
    return std::nullopt;
}

std::optional<QString> parseArgs(const QStringList &args, PreviewArgs &out)
{
    bool pngGiven = false;
    bool dpiGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool isPng = arg == QLatin1String("--png");
        if (!isPng && arg != QLatin1String("--dpi"))
            return QStringLiteral("unknown argument '%1' (preview [--png FILE] [--dpi N] [--background PICTURE --background-dpi N])").arg(arg);
        if (i + 1 >= args.size() || args[i + 1].isEmpty())
            return QStringLiteral("%1 needs a value").arg(arg);
        bool &given = isPng ? pngGiven : dpiGiven;
        if (given)
            return QStringLiteral("give %1 once").arg(arg);
        given = true;
        const QString &value = args[++i];
        if (isPng) {
            out.png = value;
            continue;
        }
        bool ok = false;
        out.dpi = value.toInt(&ok);
        if (!ok || out.dpi < kMinDpi || out.dpi > kMaxDpi || value.front() == QLatin1Char('+'))
            return QStringLiteral("--dpi: '%1' is no whole number from %2 to %3").arg(value).arg(kMinDpi).arg(kMaxDpi);
    }
    return std::nullopt;
}

QString notRegularText(const QString &path)
{
    return QStringLiteral("'%1' is not a regular file; refused").arg(path);
}

int writeStdout(const QByteArray &bytes)
{
    QFile out;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
        || out.write(bytes) != bytes.size() || !out.flush())
        return fail(kFailed, QStringLiteral("cannot write the output: %1").arg(out.errorString()));
    return kOk;
}

} // namespace

// The slip of the shipment on standard input as PNG, drawn as the print draws it at the
// resolution given: to the file, replaced at once and only when it is a regular file, with a
// JSON object about it on standard output; or, without --png, to standard output itself.
int runPreview(const QStringList &arguments)
{
    PreviewArgs options;
    QStringList args = arguments;
    if (const auto error = takeBackgroundArgs(args, options))
        return fail(kBadInput, *error);
    if (const auto error = parseArgs(args, options))
        return fail(kBadInput, *error);
    // Before any work: a refused target or a terminal as output costs nothing.
    if (!options.png.isEmpty() && !PdfFilePrinter::isReplaceableTarget(options.png))
        return fail(kFailed, notRegularText(options.png));
    if (options.png.isEmpty() && ::isatty(STDOUT_FILENO))
        return fail(kBadInput, QStringLiteral("standard output is a terminal: give --png FILE or redirect it"));

    TShipment shipment;
    if (const auto error = ShipmentJson::readStdin(shipment, ShipmentJson::Geometry::OffsetsOnly))
        return fail(error->code, error->message);

    QByteArray png;
    QSize size;
    try {
        ImagePrinter printer(options.dpi);
        PrintCommand::run(shipment, printer, PrintCommand::Confirmation::Skip);
        QImage page = printer.image();
        size = page.size();
        // A picture that cannot be used leaves the page white, and says why.
        const PreviewPicture::Loaded background = PreviewPicture::load(options.background);
        if (!background.note.isEmpty())
            warn(background.note);
        SlipPreviewPage::multiply(page, SlipPreviewPage::scaledBackground(background.image, options.backgroundDpi, options.dpi));
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!page.save(&buffer, "PNG"))
            return fail(kFailed, QStringLiteral("cannot encode the preview as PNG"));
    } catch (const EConvertError &e) {
        return fail(kBadInput, e.message());
    } catch (const Exception &e) {
        return fail(kFailed, e.message());
    }

    if (options.png.isEmpty())
        return writeStdout(png);
    // Again: the target may have changed while the slip was drawn.
    if (!PdfFilePrinter::isReplaceableTarget(options.png))
        return fail(kFailed, notRegularText(options.png));
    try {
        FileIo::writeAtomically(options.png, png);
    } catch (const EInOutError &e) {
        return fail(kFailed, e.message());
    }
    return writeJson(QJsonObject{
        {QStringLiteral("file"), QFileInfo(options.png).absoluteFilePath()},
        {QStringLiteral("dpi"), options.dpi},
        {QStringLiteral("width"), size.width()},
        {QStringLiteral("height"), size.height()},
    });
}

} // namespace mivo::tool
