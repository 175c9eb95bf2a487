#include "tools/Commands.h"

#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "platform/FileIo.h"
#include "platform/printers/ImagePrinter.h"
#include "platform/printers/PdfFilePrinter.h"
#include "print/PrintCommand.h"
#include "tools/CommandLine.h"
#include "tools/PrintTarget.h"
#include "print/PreviewBackground.h"
#include "print/PreviewPicture.h"
#include "print/SlipPreviewPage.h"
#include "tools/ShipmentInput.h"
#include "tools/ToolIo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <unistd.h>

#include <optional>

namespace mivo::tool {

namespace {

constexpr int kDefaultDpi = 300;
// Up to the finest resolution printers report; a page of the form at 1200 dpi is some 200 MB
// of pixels, and more would only exhaust the memory.
constexpr int kMinDpi = 50;
constexpr int kMaxDpi = 1200;

struct PreviewArgs {
    QString png;  // empty: standard output
    int dpi = kDefaultDpi;
    QString background;  // the scan of an empty form drawn under the slip
    int backgroundDpi = 0;
};

std::optional<QString> readArgs(const Arguments &args, PreviewArgs &out)
{
    out.png = args.value(QStringLiteral("--png"));
    if (args.has(QStringLiteral("--background")) != args.has(QStringLiteral("--background-dpi")))
        return QStringLiteral("give --background and --background-dpi together");
    out.background = args.value(QStringLiteral("--background"));
    if (args.has(QStringLiteral("--background-dpi"))) {
        if (const auto error = PreviewBackground::checkDpi(args.value(QStringLiteral("--background-dpi")), out.backgroundDpi))
            return QStringLiteral("--background-dpi: ") + *error;
    }
    if (!args.has(QStringLiteral("--dpi")))
        return std::nullopt;
    const QString value = args.value(QStringLiteral("--dpi"));
    bool ok = false;
    out.dpi = value.toInt(&ok);
    if (!ok || out.dpi < kMinDpi || out.dpi > kMaxDpi || value.front() == QLatin1Char('+'))
        return QStringLiteral("--dpi: '%1' is no whole number from %2 to %3").arg(value).arg(kMinDpi).arg(kMaxDpi);
    return std::nullopt;
}

QString notRegularText(const QString &path)
{
    return QStringLiteral("'%1' is not a regular file; refused").arg(path);
}

} // namespace

// The slip of the shipment on standard input as PNG, drawn as the print draws it at the
// resolution given: to the file, replaced at once and only when it is a regular file, with a
// JSON object about it on standard output; or, without --png, to standard output itself.
int runPreview(const QStringList &args)
{
    const CommandRow &declared = CommandLine::command("preview");
    Arguments parsed;
    if (const auto error = CommandLine::parse(declared, args, parsed))
        return fail(kBadInput, *error);
    if (parsed.helpAsked())
        return CommandLine::printHelp(declared);
    PreviewArgs options;
    if (const auto error = readArgs(parsed, options))
        return fail(kBadInput, *error);
    // Before any work: a refused target or a terminal as output costs nothing.
    if (!options.png.isEmpty() && !PdfFilePrinter::isReplaceableTarget(options.png))
        return fail(kFailed, notRegularText(options.png));
    if (options.png.isEmpty() && ::isatty(STDOUT_FILENO))
        return fail(kBadInput, QStringLiteral("standard output is a terminal: give --png FILE or redirect it"));

    TShipment shipment;
    if (const auto error = tool::readShipment(shipment, tool::Geometry::OffsetsOnly))
        return fail(error->code, error->message);

    QByteArray png;
    QSize size;
    try {
        ImagePrinter printer(options.dpi);
        PrintCommand::run(shipment, printer);
        QImage page = printer.image();
        size = page.size();
        // A picture that cannot be used leaves the page white, and says why.
        const PreviewPicture::Loaded background = PreviewPicture::load(options.background, options.backgroundDpi);
        if (!background.note.isEmpty())
            warn(background.note);
        const SlipPreviewPage::Scaled scaled = SlipPreviewPage::scaledBackground(
            options.background, background.image, options.backgroundDpi, options.dpi,
            QSizeF(ImagePrinter::kFormWidthInches, ImagePrinter::kFormHeightInches));
        if (!scaled.note.isEmpty())
            warn(scaled.note);
        SlipPreviewPage::multiply(page, scaled.image);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!page.save(&buffer, "PNG"))
            return fail(kFailed, QStringLiteral("cannot encode the preview as PNG"));
    } catch (const Exception &e) {
        return fail(PrintTarget::exitCode(e), e.message());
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
