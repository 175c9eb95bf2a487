/*
 * Wraps one named CUPS destination. The constructor fetches the destination and its info, which
 * Handles frees together, and every query then reads from them. The methods report the default
 * resolution in dots per inch, the margins and media name for a page size, the paper sources and
 * the current one, and submit a PDF file as a job. After submitting, the job's state is checked at
 * once, so that a job the scheduler dropped is not reported as printed. A destination that cannot
 * be reached, or a job that is refused, raises ENkPrinter carrying the text of libcups's last
 * error.
 */
#include "platform/CupsQueue.h"

#include "platform/Exceptions.h"

#include <QFile>

#include <cups/cups.h>

#include <cmath>

#include <cups/ppd.h>

// A driver that describes its paper sources only in its PPD is read through the PPD calls,
// which libcups marks deprecated but still provides for exactly such drivers.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace mivo {

namespace {

QString cupsError()
{
    // Must be read before another libcups call replaces the last error.
    return QString::fromUtf8(cupsLastErrorString());
}

QString ippText(ipp_attribute_t *attribute, int element)
{
    const char *text = ippGetString(attribute, element, nullptr);
    // A missing string gives an empty QString instead of a null pointer.
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

struct CupsQueue::Handles {
    cups_dest_t *dest = nullptr;
    cups_dinfo_t *info = nullptr;
    // Each handle is freed only if it was obtained. If the constructor throws after
    // cupsGetNamedDest, m_handles is already a constructed member, so the destination is still
    // freed.
    ~Handles()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

CupsQueue::CupsQueue(const QString &name) : m_name(name), m_handles(std::make_unique<Handles>())
{
    const QByteArray utf8 = name.toUtf8();
    m_handles->dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, utf8.constData(), nullptr);
    if (!m_handles->dest)
        throw ENkPrinter(QStringLiteral("プリンタ「%1」が見つかりません (%2)").arg(name, cupsError()));
    m_handles->info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_handles->dest);
    if (!m_handles->info)
        throw ENkPrinter(QStringLiteral("プリンタ「%1」の情報を取得できません (%2)").arg(name, cupsError()));
}

CupsQueue::~CupsQueue() = default;

QSize CupsQueue::defaultResolution() const
{
    ipp_attribute_t *attribute = cupsFindDestDefault(CUPS_HTTP_DEFAULT, m_handles->dest, m_handles->info,
                                                     "printer-resolution");
    // An absent or non-resolution default gives an empty QSize, which the caller replaces with its
    // own fallback.
    if (!attribute || ippGetValueTag(attribute) != IPP_TAG_RESOLUTION)
        return {};
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = ippGetResolution(attribute, 0, &y, &units);
    // Per-centimetre resolutions are scaled to inches: 118 dots per cm times 2.54 is 299.72, which
    // rounds to 300.
    if (units == IPP_RES_PER_CM) {
        x = int(std::lround(x * 2.54));
        y = int(std::lround(y * 2.54));
    }
    if (x <= 0 || y <= 0)
        return {};
    return {x, y};
}

std::pair<QMarginsF, QString> CupsQueue::printableArea(const QPageSize &size) const
{
    // libcups measures media in hundredths of a millimetre.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    cups_size_t media{};
    // A4, 210 by 297 mm, is passed as 21000 by 29700. When the destination has no matching media,
    // the result is empty margins and an empty name.
    if (!cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, m_handles->dest, m_handles->info,
                                int(std::lround(mm.width() * 100)), int(std::lround(mm.height() * 100)),
                                CUPS_MEDIA_FLAGS_DEFAULT, &media))
        return {QMarginsF(), QString()};
    // A point is 1/72 inch, and an inch is 2540 hundredths of a millimetre, so a margin of 500 (5
    // mm) is about 14.17 points.
    const auto points = [](int hundredthsMm) { return hundredthsMm * 72.0 / 2540.0; };
    // A size without margins comes back named "…_borderless", which is no media name a job
    // may ask for.
    QString mediaName = QString::fromUtf8(media.media);
    if (mediaName.endsWith(QLatin1String("_borderless")))
        mediaName.chop(int(qstrlen("_borderless")));
    // QMarginsF takes left, top, right, bottom, the same order as the media's fields.
    return {QMarginsF(points(media.left), points(media.top), points(media.right), points(media.bottom)),
            mediaName};
}

std::vector<CupsQueue::Bin> CupsQueue::bins() const
{
    std::vector<Bin> result;
    ipp_attribute_t *supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, m_handles->dest, m_handles->info,
                                                       "media-source");
    // Each supported media-source keyword is listed with its localised label, or with the keyword
    // itself when there is no label.
    for (int i = 0, n = supported ? ippGetCount(supported) : 0; i < n; ++i) {
        const char *keyword = ippGetString(supported, i, nullptr);
        if (!keyword)
            continue;
        const char *label = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, m_handles->dest, m_handles->info,
                                                  "media-source", keyword);
        result.push_back({QStringLiteral("media-source"), QString::fromUtf8(keyword),
                          QString::fromUtf8(label ? label : keyword)});
    }
    // The PPD is read only when IPP lists no media-source values.
    if (!result.empty())
        return result;

    const char *ppdFile = cupsGetPPD2(CUPS_HTTP_DEFAULT, m_name.toUtf8().constData());
    if (!ppdFile)
        return result;
    const QString ppdPath = QString::fromLocal8Bit(ppdFile);
    if (ppd_file_t *ppd = ppdOpenFile(ppdFile)) {
        if (ppd_option_t *slot = ppdFindOption(ppd, "InputSlot")) {
            // Each InputSlot choice is stored with its keyword and its display text, under the
            // option name a job must use.
            for (int i = 0; i < slot->num_choices; ++i)
                result.push_back({QStringLiteral("InputSlot"), QString::fromUtf8(slot->choices[i].choice),
                                  QString::fromUtf8(slot->choices[i].text)});
        }
        ppdClose(ppd);
    }
    QFile::remove(ppdPath);  // cupsGetPPD2 hands over a temporary copy
    return result;
}

int CupsQueue::defaultBinIndex(const std::vector<Bin> &bins) const
{
    if (bins.empty())
        return -1;
    // A list from bins() holds entries of one option only, so the first entry's option names the
    // setting to look up.
    const QByteArray option = bins.front().option.toUtf8();
    // A user default (lpoptions) wins over the queue's own.
    QString current = QString::fromUtf8(
        cupsGetOption(option.constData(), m_handles->dest->num_options, m_handles->dest->options));
    // The IPP default is asked only for media-source lists, and the PPD default only for InputSlot
    // lists.
    if (current.isEmpty() && bins.front().option == QLatin1String("media-source"))
        current = ippText(cupsFindDestDefault(CUPS_HTTP_DEFAULT, m_handles->dest, m_handles->info,
                                              "media-source"), 0);
    if (current.isEmpty() && bins.front().option == QLatin1String("InputSlot")) {
        if (const char *ppdFile = cupsGetPPD2(CUPS_HTTP_DEFAULT, m_name.toUtf8().constData())) {
            const QString ppdPath = QString::fromLocal8Bit(ppdFile);
            if (ppd_file_t *ppd = ppdOpenFile(ppdFile)) {
                if (ppd_option_t *slot = ppdFindOption(ppd, "InputSlot"))
                    current = QString::fromUtf8(slot->defchoice);
                ppdClose(ppd);
            }
            QFile::remove(ppdPath);
        }
    }
    for (size_t i = 0; i < bins.size(); ++i) {
        if (bins[i].keyword == current)
            return int(i);
    }
    // No bin matches an empty or unknown current keyword.
    return -1;
}

int CupsQueue::submitPdf(const QString &file, const QString &title,
                         const std::vector<std::pair<QString, QString>> &options) const
{
    int count = 0;
    cups_option_t *list = nullptr;
    for (const auto &[name, value] : options)
        count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count, &list);
    const int jobId = cupsPrintFile2(CUPS_HTTP_DEFAULT, m_name.toUtf8().constData(),
                                     QFile::encodeName(file).constData(), title.toUtf8().constData(),
                                     count, list);
    // The error text is read straight after the print call, before any other libcups call.
    const QString error = cupsError();
    cupsFreeOptions(count, list);
    // cupsPrintFile2 returns 0 when the job was not accepted.
    if (jobId <= 0)
        throw ENkPrinter(QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした (%2)").arg(m_name, error));

    // The scheduler takes a job first and may drop it at once (a stopped backend, a filter
    // that refuses the document); such a job must not be reported as printed.
    const auto [state, reasons] = jobState(jobId);
    // A state of 0, meaning the status could not be read, is not treated as a dropped job.
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        throw ENkPrinter(QStringLiteral("プリンタ「%1」が印刷ジョブ %2 を中止しました (%3)")
                             .arg(m_name)
                             .arg(jobId)
                             .arg(reasons));
    return jobId;
}

std::pair<int, QString> CupsQueue::jobState(int jobId) const
{
    const char *uri = cupsGetOption("printer-uri-supported", m_handles->dest->num_options,
                                    m_handles->dest->options);
    // Without the printer's URI no job query can be made, and the job's state counts as unknown
    // (0).
    if (!uri)
        return {0, QString()};
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    // cupsDoRequest frees the request. A null response leaves the state unknown.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return {0, QString()};
    int state = 0;
    QStringList reasons;
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        state = ippGetInteger(a, 0);
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i)
            reasons << ippText(a, i);
    }
    ippDelete(response);
    // The reasons are joined with commas for the error message.
    return {state, reasons.join(QLatin1Char(','))};
}

} // namespace mivo
