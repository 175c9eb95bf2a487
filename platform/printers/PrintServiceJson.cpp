/*
 * Converts the print service's answers to JSON and back, and carries exceptions across as a type
 * name and a message. Each encode has a matching decode that reads the same keys. Decoding is
 * lenient: a missing key gives an empty list, zero, -1 or nullopt rather than an error. Page sizes
 * travel with their Qt id, definition size, units and name, and are rebuilt on the way in.
 * encodeCurrentError and raise form the other pair: the first classifies the exception being
 * handled, and the second throws it again on the reading side.
 */
#include "platform/printers/PrintServiceJson.h"

#include "platform/Exceptions.h"
#include "platform/printers/helper/PrintHelperProtocol.h"

#include <QJsonArray>

#include <exception>

namespace mivo {

namespace {

// A page size goes as Qt defines it, so that the name a driver gave it (and which the setup
// dialog shows) survives, and a standard size stays that size rather than its approximation.
QJsonValue encodeSize(const QPageSize &size)
{
    // The definition size is in the size's own definition units, not points, so width, height and
    // units travel together and no conversion rounds them.
    const QSizeF definition = size.definitionSize();
    return QJsonObject{{QStringLiteral("id"), int(size.id())},
                       {QStringLiteral("width"), definition.width()},
                       {QStringLiteral("height"), definition.height()},
                       {QStringLiteral("units"), int(size.definitionUnits())},
                       {QStringLiteral("name"), size.name()}};
}

std::optional<QPageSize> decodeSize(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // A missing or non-numeric id counts as Custom, so such an object is decoded from its width,
    // height and units.
    const int id = o.value(QStringLiteral("id")).toInt(QPageSize::Custom);
    const QString name = o.value(QStringLiteral("name")).toString();
    // For a standard id the dimensions come from Qt's own table, not from the JSON. The name is
    // kept only if the named size still resolves to that id; otherwise the plain standard size is
    // used.
    if (id >= 0 && id <= QPageSize::LastPageSize && id != QPageSize::Custom) {
        const auto standard = QPageSize::PageSizeId(id);
        const QPageSize size(QPageSize::definitionSize(standard), QPageSize::definitionUnits(standard), name,
                             QPageSize::ExactMatch);
        return size.id() == standard ? size : QPageSize(standard);
    }
    const QSizeF definition(o.value(QStringLiteral("width")).toDouble(), o.value(QStringLiteral("height")).toDouble());
    // A missing units key gives -1, which the range test below rejects.
    const int units = o.value(QStringLiteral("units")).toInt(-1);
    if (units < QPageSize::Millimeter || units > QPageSize::Cicero)
        return std::nullopt;
    const QPageSize size(definition, QPageSize::Unit(units), name, QPageSize::ExactMatch);
    // A zero or negative width or height, such as from missing keys, yields an invalid size and so
    // nullopt.
    if (!size.isValid())
        return std::nullopt;
    return size;
}

QJsonValue encodeMargins(const QMarginsF &m)
{
    return QJsonArray{m.left(), m.top(), m.right(), m.bottom()};
}

QMarginsF decodeMargins(const QJsonValue &value)
{
    // A missing or short array gives zero for each absent side, because an out-of-range index
    // reads as undefined.
    const QJsonArray a = value.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

QJsonObject error(const char *type, const QString &message)
{
    return {{PrintHelperProtocol::kErrorType, QLatin1String(type)}, {PrintHelperProtocol::kErrorMessage, message}};
}

} // namespace

QJsonValue PrintServiceJson::encode(const PrintService::Listing &listing)
{
    return QJsonObject{{QStringLiteral("names"), QJsonArray::fromStringList(listing.names)},
                       {QStringLiteral("default"), listing.defaultName}};
}

PrintService::Listing PrintServiceJson::decodeListing(const QJsonValue &value)
{
    PrintService::Listing listing;
    // On a value that is not an object, the lookup is undefined and the list stays empty.
    for (const QJsonValue &name : value[QStringLiteral("names")].toArray())
        listing.names << name.toString();
    listing.defaultName = value[QStringLiteral("default")].toString();
    return listing;
}

QJsonValue PrintServiceJson::encode(const std::optional<PrintService::Media> &media)
{
    if (!media)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("size"), encodeSize(media->size)},
                       {QStringLiteral("margins"), encodeMargins(media->margins)},
                       {QStringLiteral("name"), media->name}};
}

std::optional<PrintService::Media> PrintServiceJson::decodeMedia(const QJsonValue &value)
{
    // The null that encode writes for nullopt has no size key, so it decodes back to nullopt here.
    const std::optional<QPageSize> size = decodeSize(value[QStringLiteral("size")]);
    if (!size)
        return std::nullopt;
    return PrintService::Media{*size, decodeMargins(value[QStringLiteral("margins")]),
                               value[QStringLiteral("name")].toString()};
}

QJsonValue PrintServiceJson::encode(const PrintService::Description &description)
{
    return QJsonObject{
        {QStringLiteral("resolution"), QJsonArray{description.resolution.width(), description.resolution.height()}},
        {QStringLiteral("media"), encode(description.defaultMedia)}};
}

PrintService::Description PrintServiceJson::decodeDescription(const QJsonValue &value)
{
    const QJsonArray resolution = value[QStringLiteral("resolution")].toArray();
    // A missing resolution decodes as (-1, -1), the same as a default QSize, so an empty
    // resolution round-trips equal.
    return {QSize(resolution.at(0).toInt(-1), resolution.at(1).toInt(-1)), decodeMedia(value[QStringLiteral("media")])};
}

QJsonValue PrintServiceJson::encode(const PrintService::Paper &paper)
{
    QJsonArray sizes;
    for (const QPageSize &size : paper.sizes)
        sizes.append(encodeSize(size));
    QJsonArray bins;
    for (const PrintService::Bin &bin : paper.bins.list)
        bins.append(QJsonObject{{QStringLiteral("option"), bin.option},
                                {QStringLiteral("keyword"), bin.keyword},
                                {QStringLiteral("name"), bin.name}});
    return QJsonObject{{QStringLiteral("sizes"), sizes},
                       {QStringLiteral("default"), paper.defaultSize ? encodeSize(*paper.defaultSize) : QJsonValue()},
                       {QStringLiteral("bins"), bins},
                       {QStringLiteral("current"), paper.bins.current}};
}

PrintService::Paper PrintServiceJson::decodePaper(const QJsonValue &value)
{
    PrintService::Paper paper;
    for (const QJsonValue &size : value[QStringLiteral("sizes")].toArray()) {
        // A size that does not decode is dropped, and the rest of the paper answer still arrives.
        if (const auto decoded = decodeSize(size))
            paper.sizes << *decoded;
    }
    paper.defaultSize = decodeSize(value[QStringLiteral("default")]);
    for (const QJsonValue &bin : value[QStringLiteral("bins")].toArray())
        paper.bins.list.push_back({bin[QStringLiteral("option")].toString(), bin[QStringLiteral("keyword")].toString(),
                                   bin[QStringLiteral("name")].toString()});
    // A missing position reads as -1, meaning none.
    paper.bins.current = value[QStringLiteral("current")].toInt(-1);
    // A position past the sources would index past them.
    if (paper.bins.current >= int(paper.bins.list.size()))
        paper.bins.current = -1;
    return paper;
}

QJsonValue PrintServiceJson::encode(const PrintService::JobState &state)
{
    return QJsonObject{{QStringLiteral("state"), state.state}, {QStringLiteral("reasons"), state.reasons}};
}

PrintService::JobState PrintServiceJson::decodeJobState(const QJsonValue &value)
{
    // A missing state reads as 0, the unknown job.
    return {value[QStringLiteral("state")].toInt(), value[QStringLiteral("reasons")].toString()};
}

QJsonObject PrintServiceJson::encodeCurrentError()
{
    // The most derived type first: the window tells these apart.
    try {
        // Must run inside a catch block; with no exception active, a bare rethrow calls
        // std::terminate. An exception of none of the types below leaves this function unchanged.
        throw;
    } catch (const ENKPrinterRangeError &e) {
        return error("ENKPrinterRangeError", e.message());
    } catch (const ENkNoPrinter &e) {
        return error("ENkNoPrinter", e.message());
    } catch (const ENkPrinter &e) {
        return error("ENkPrinter", e.message());
    } catch (const EInOutError &e) {
        return error("EInOutError", e.message());
    } catch (const EConvertError &e) {
        return error("EConvertError", e.message());
    } catch (const Exception &e) {
        return error("Exception", e.message());
    } catch (const std::exception &e) {
        // A standard library failure is named as a printer failure, and its text is decoded from
        // the local 8-bit encoding.
        return error("ENkPrinter", QString::fromLocal8Bit(e.what()));
    }
}

void PrintServiceJson::raise(const QJsonObject &error)
{
    const QString type = error.value(PrintHelperProtocol::kErrorType).toString();
    QString message = error.value(PrintHelperProtocol::kErrorMessage).toString();
    // For example, a 2500-character message is cut to 2000. If character 2000 is the first half of
    // a surrogate pair, it goes too, leaving 1999. The ellipsis then makes 2000 or 2001.
    if (message.size() > kMaxMessageLength) {
        message.truncate(kMaxMessageLength);
        if (message.back().isHighSurrogate())
            message.chop(1);
        message += QChar(u'…');
    }
    // ENkPrinter itself needs no test here; it reaches the last throw together with unknown or
    // empty names.
    if (type == QLatin1String("ENKPrinterRangeError"))
        throw ENKPrinterRangeError(message);
    if (type == QLatin1String("ENkNoPrinter"))
        throw ENkNoPrinter(message);
    if (type == QLatin1String("EInOutError"))
        throw EInOutError(message);
    if (type == QLatin1String("EConvertError"))
        throw EConvertError(message);
    if (type == QLatin1String("Exception"))
        throw Exception(message);
    // A failure of the print service is a printer failure, whatever the helper named it.
    throw ENkPrinter(message);
}

} // namespace mivo
