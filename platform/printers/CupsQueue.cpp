#include "platform/printers/CupsQueue.h"

#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "platform/printers/PrinterErrors.h"

#include <QElapsedTimer>
#include <QFile>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <cups/ppd.h>

// A driver that describes its paper sources only in its PPD is read through the PPD calls,
// which libcups marks deprecated but still provides for exactly such drivers.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace mivo {

namespace {

QString cupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

QString ippText(ipp_attribute_t *attribute, int element)
{
    const char *text = ippGetString(attribute, element, nullptr);
    return text ? QString::fromUtf8(text) : QString();
}

// libcups's own connection waits a minute for each answer, and the window waits with it; every
// request goes through this one instead, whose waits are a few seconds. A service that listens
// but does not answer is then reported like one that is down.
class Scheduler {
public:
    // Longest waits for a connection and for an answer; a request costs up to one second more,
    // which libcups spends waiting for the service to take the request's body.
    static constexpr int kConnectMs = 3000;
    static constexpr double kAnswerSeconds = 2.0;
    // After the service left a request unanswered, further requests within this time fail at
    // once: a start asks several times, and each would wait again for the same silence.
    static constexpr qint64 kSilenceMs = 10000;

    static QString server() { return QString::fromUtf8(cupsServer()); }

    // The connection, made on first use; raises the unreachable error when the service
    // cannot be reached or was silent a moment ago.
    static http_t *connection()
    {
        Scheduler &s = instance();
        if (s.m_silence.isValid() && !s.m_silence.hasExpired(kSilenceMs))
            throw ENkPrinter(PrinterErrors::serviceUnreachable(server()));
        if (!s.m_http) {
            s.m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs,
                                    nullptr);
            if (!s.m_http)
                throw ENkPrinter(PrinterErrors::serviceUnreachable(server()));
            httpSetTimeout(s.m_http, kAnswerSeconds, nullptr, nullptr);
        }
        return s.m_http;
    }

    // A request that got no answer: the connection is in the middle of it and is dropped.
    static void drop()
    {
        Scheduler &s = instance();
        if (s.m_http)
            httpClose(s.m_http);
        s.m_http = nullptr;
        s.m_silence.start();
    }
    [[noreturn]] static void silent()
    {
        drop();
        throw ENkPrinter(PrinterErrors::serviceUnreachable(server()));
    }

    // A request that got no answer: IPP statuses from 0x0500 on are what libcups sets when
    // nothing usable came back (the service itself rarely answers with them).
    static bool unanswered() { return cupsLastError() >= IPP_STATUS_ERROR_INTERNAL; }

    // One request; raises the unreachable error when the service does not answer, and gives
    // nothing for a refusal (cupsLastError says which).
    static ipp_t *request(ipp_t *request, const char *resource)
    {
        http_t *http = nullptr;
        try {
            http = connection();
        } catch (...) {
            ippDelete(request);
            throw;
        }
        ipp_t *response = cupsDoRequest(http, request, resource);
        if (!response && unanswered())
            silent();
        return response;
    }

private:
    static Scheduler &instance()
    {
        static Scheduler scheduler;
        return scheduler;
    }
    ~Scheduler()
    {
        if (m_http)
            httpClose(m_http);
    }

    http_t *m_http = nullptr;
    QElapsedTimer m_silence;
};

} // namespace

namespace {

// libcups orders its destinations by name as its own comparison does: ASCII letters without
// regard to case, every other byte as the (signed) char it is. The service sorts its queues
// the same way.
bool libcupsNameLess(const QByteArray &a, const QByteArray &b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (qsizetype i = 0;; ++i) {
        const char x = i < a.size() ? lower(a[i]) : '\0';
        const char y = i < b.size() ? lower(b[i]) : '\0';
        if (x != y)
            return x < y;
        if (x == '\0')
            return false;
    }
}

struct DestFree {
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

// A lookup of one destination with libcups's own rules for the user's defaults and options.
// It answers "not found" also for a request that the service left unanswered; the connection,
// stuck in the middle of that request, still tells.
DestPtr namedDest(const char *name)
{
    http_t *http = Scheduler::connection();
    DestPtr dest(cupsGetNamedDest(http, name, nullptr));
    if (!dest && (Scheduler::unanswered() || httpGetState(http) != HTTP_STATE_WAITING))
        Scheduler::silent();
    return dest;
}

} // namespace

struct CupsQueue::List::Dests {
    bool defaultAsked = false;
    QString defaultName;
    DestPtr defaultDest;  // the default queue as libcups gives it; none when an instance is the default
};

// The list is one short question for the queues' names. libcups's own listing (cupsGetDests2)
// asks for every attribute of every queue, and for the default apart, and browses the network
// for printers besides (DNS-SD), on every call; the default and a queue's own options are
// asked for only when wanted, a queue at a time.
CupsQueue::List::List() : m_dests(std::make_unique<Dests>())
{
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"printer-name"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ipp_t *response = Scheduler::request(request, "/");
    std::vector<QByteArray> names;
    for (ipp_attribute_t *a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME)) {
        if (ippGetGroupTag(a) == IPP_TAG_PRINTER && ippGetString(a, 0, nullptr))
            names.emplace_back(ippGetString(a, 0, nullptr));
    }
    ippDelete(response);
    // A service without queues answers "not found"; one that answers with a failure of its
    // own is taken for one that cannot be reached, as libcups's listing did.
    if (names.empty() && Scheduler::unanswered())
        Scheduler::silent();
    std::stable_sort(names.begin(), names.end(), libcupsNameLess);
    for (const QByteArray &name : names)
        m_names << QString::fromUtf8(name);
}

CupsQueue::List::~List() = default;
CupsQueue::List::List(List &&) noexcept = default;
CupsQueue::List &CupsQueue::List::operator=(List &&) noexcept = default;

namespace {

// Queue names compare without regard to case, at the service as in libcups.
qsizetype indexOfName(const QStringList &names, const QString &name)
{
    const qsizetype exact = names.indexOf(name);
    if (exact >= 0)
        return exact;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

const QString &CupsQueue::List::defaultName() const
{
    Dests &d = *m_dests;
    if (!d.defaultAsked) {
        // The user's default (LPDEST, PRINTER, lpoptions) as libcups finds it, and the service's
        // own only without one: the service is asked for that queue, or for its default, alone.
        DestPtr dest = namedDest(nullptr);
        d.defaultAsked = true;
        const qsizetype index = dest ? indexOfName(m_names, QString::fromUtf8(dest->name)) : -1;
        if (index >= 0) {
            // An instance (lpoptions) as the default stands for its queue, whose options differ.
            d.defaultName = m_names[index];
            if (!dest->instance)
                d.defaultDest = std::move(dest);
        }
    }
    return d.defaultName;
}

std::unique_ptr<CupsQueue> CupsQueue::List::open(const QString &name) const
{
    const qsizetype index = indexOfName(m_names, name);
    if (index < 0)
        throw ENkPrinter(PrinterErrors::notFound(name));
    const Dests &d = *m_dests;
    if (d.defaultDest && m_names[index] == d.defaultName)
        return std::make_unique<CupsQueue>(*d.defaultDest);
    const DestPtr dest = namedDest(m_names[index].toUtf8().constData());
    if (!dest)
        throw ENkPrinter(PrinterErrors::notFound(name));
    return std::make_unique<CupsQueue>(*dest);
}

// libcups's own query of a queue (cupsCopyDestInfo) asks for every attribute and costs several
// times the rest of a print; the few defaults a print needs are asked for directly, and the
// full description only when a paper size is changed or a queue without a PPD is set up.
struct CupsQueue::Handles {
    cups_dest_t *dest = nullptr;
    ipp_t *defaults = nullptr;
    cups_dinfo_t *fullInfo = nullptr;

    cups_dinfo_t *info(const QString &name)
    {
        if (!fullInfo)
            fullInfo = cupsCopyDestInfo(Scheduler::connection(), dest);
        if (!fullInfo && Scheduler::unanswered())
            Scheduler::silent();
        if (!fullInfo)
            throw ENkPrinter(PrinterErrors::infoUnavailable(name, cupsError()));
        return fullInfo;
    }
    const char *uri() const { return cupsGetOption("printer-uri-supported", dest->num_options, dest->options); }

    ~Handles()
    {
        if (fullInfo)
            cupsFreeDestInfo(fullInfo);
        if (defaults)
            ippDelete(defaults);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

CupsQueue::CupsQueue(const cups_dest_s &dest)
    : m_name(QString::fromUtf8(dest.name)), m_handles(std::make_unique<Handles>())
{
    // A copy with the user's own defaults (lpoptions), which the list already read (libcups
    // takes the source without const but only reads it).
    cupsCopyDest(const_cast<cups_dest_t *>(&dest), 0, &m_handles->dest);
    if (!m_handles->dest || !m_handles->uri())
        throw ENkPrinter(PrinterErrors::notFound(m_name));

    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_handles->uri());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"printer-resolution-default", "media-default", "media-col-default"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    m_handles->defaults = Scheduler::request(request, "/");
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw ENkPrinter(PrinterErrors::infoUnavailable(m_name, cupsError()));
}

CupsQueue::~CupsQueue() = default;

QSize CupsQueue::defaultResolution() const
{
    ipp_attribute_t *attribute = ippFindAttribute(m_handles->defaults, "printer-resolution-default",
                                                  IPP_TAG_RESOLUTION);
    if (!attribute)
        return {};
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = ippGetResolution(attribute, 0, &y, &units);
    if (units == IPP_RES_PER_CM) {
        x = int(std::lround(x * 2.54));
        y = int(std::lround(y * 2.54));
    }
    if (x <= 0 || y <= 0)
        return {};
    return {x, y};
}

namespace {

std::optional<CupsQueue::Media> toMedia(const cups_size_t &media)
{
    if (media.width <= 0 || media.length <= 0)
        return std::nullopt;
    // libcups measures media in hundredths of a millimetre.
    const auto points = [](int hundredthsMm) { return hundredthsMm * 72.0 / 2540.0; };
    // A size without margins comes back named "…_borderless", which is no media name a job
    // may ask for.
    QString name = QString::fromUtf8(media.media);
    if (name.endsWith(QLatin1String("_borderless")))
        name.chop(int(qstrlen("_borderless")));
    return CupsQueue::Media{
        QPageSize(QSizeF(media.width / 100.0, media.length / 100.0), QPageSize::Millimeter),
        QMarginsF(points(media.left), points(media.top), points(media.right), points(media.bottom)), name};
}

} // namespace

std::optional<CupsQueue::Media> CupsQueue::defaultMedia() const
{
    ipp_attribute_t *collection = ippFindAttribute(m_handles->defaults, "media-col-default",
                                                   IPP_TAG_BEGIN_COLLECTION);
    ipp_t *col = collection ? ippGetCollection(collection, 0) : nullptr;
    ipp_attribute_t *sizeAttribute = col ? ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t *size = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
    if (!size)
        return std::nullopt;
    const auto integer = [](ipp_t *in, const char *name) {
        ipp_attribute_t *a = ippFindAttribute(in, name, IPP_TAG_INTEGER);
        return a ? ippGetInteger(a, 0) : 0;
    };
    cups_size_t media{};
    const QByteArray name = ippText(ippFindAttribute(m_handles->defaults, "media-default", IPP_TAG_ZERO), 0).toUtf8();
    qstrncpy(media.media, name.constData(), sizeof media.media);
    media.width = integer(size, "x-dimension");
    media.length = integer(size, "y-dimension");
    media.left = integer(col, "media-left-margin");
    media.top = integer(col, "media-top-margin");
    media.right = integer(col, "media-right-margin");
    media.bottom = integer(col, "media-bottom-margin");
    return toMedia(media);
}

std::optional<CupsQueue::Media> CupsQueue::media(const QPageSize &size) const
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    cups_size_t media{};
    if (!cupsGetDestMediaBySize(Scheduler::connection(), m_handles->dest, m_handles->info(m_name),
                                int(std::lround(mm.width() * 100)), int(std::lround(mm.height() * 100)),
                                CUPS_MEDIA_FLAGS_DEFAULT, &media))
        return std::nullopt;
    auto result = toMedia(media);
    if (result)
        result->size = size;
    return result;
}

namespace {

// A size of the driver description, as the print dialog names it: the choice's text, the size
// rounded to whole points, a standard size where it is one.
std::optional<QPageSize> ppdSize(ppd_file_t *ppd, const ppd_choice_t *choice)
{
    const ppd_size_t *size = choice ? ppdPageSize(ppd, choice->choice) : nullptr;
    if (!size || size->width <= 0 || size->length <= 0)
        return std::nullopt;
    const QPageSize pageSize(QSize(qRound(size->width), qRound(size->length)), QString::fromUtf8(choice->text));
    if (!pageSize.isValid())
        return std::nullopt;
    return pageSize;
}

std::optional<QPageSize> pageSizeOf(const cups_size_t &media)
{
    if (media.width <= 0 || media.length <= 0)
        return std::nullopt;
    const QPageSize pageSize(QSizeF(media.width / 100.0, media.length / 100.0), QPageSize::Millimeter);
    if (!pageSize.isValid())
        return std::nullopt;
    return pageSize;
}

} // namespace

CupsQueue::Paper CupsQueue::paper() const
{
    // A queue with a driver description (PPD) names its sizes and sources there, with the
    // current ones (the user's defaults from lpoptions marked over the PPD's); the scheduler
    // derives its media attributes from the PPD, but reports no default for the sources.
    Paper result;
    QString currentBin;
    bool described = false;
    if (const char *ppdFile = cupsGetPPD2(Scheduler::connection(), m_name.toUtf8().constData())) {
        const QString ppdPath = QString::fromLocal8Bit(ppdFile);
        if (ppd_file_t *ppd = ppdOpenFile(ppdFile)) {
            described = true;
            ppdMarkDefaults(ppd);
            cupsMarkOptions(ppd, m_handles->dest->num_options, m_handles->dest->options);
            ppdLocalize(ppd);
            if (ppd_option_t *sizes = ppdFindOption(ppd, "PageSize")) {
                for (int i = 0; i < sizes->num_choices; ++i) {
                    if (const auto size = ppdSize(ppd, &sizes->choices[i]))
                        result.sizes.append(*size);
                }
                result.defaultSize = ppdSize(ppd, ppdFindMarkedChoice(ppd, "PageSize"));
            }
            if (ppd_option_t *slot = ppdFindOption(ppd, "InputSlot")) {
                for (int i = 0; i < slot->num_choices; ++i)
                    result.bins.list.push_back({QStringLiteral("InputSlot"),
                                                QString::fromUtf8(slot->choices[i].choice),
                                                QString::fromUtf8(slot->choices[i].text)});
                const ppd_choice_t *marked = ppdFindMarkedChoice(ppd, "InputSlot");
                currentBin = QString::fromUtf8(marked ? marked->choice : slot->defchoice);
            }
            ppdClose(ppd);
        }
        QFile::remove(ppdPath);  // cupsGetPPD2 hands over a temporary copy (or a link to the PPD)
    }
    if (!described) {
        cups_dinfo_t *info = m_handles->info(m_name);
        const int count = cupsGetDestMediaCount(Scheduler::connection(), m_handles->dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < count; ++i) {
            cups_size_t media{};
            if (!cupsGetDestMediaByIndex(Scheduler::connection(), m_handles->dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT,
                                         &media))
                continue;
            // The same size comes once for each set of margins (borderless among them).
            const auto size = pageSizeOf(media);
            if (size && std::none_of(result.sizes.begin(), result.sizes.end(),
                                     [&](const QPageSize &s) { return s.isEquivalentTo(*size); }))
                result.sizes.append(*size);
        }
        cups_size_t media{};
        if (cupsGetDestMediaDefault(Scheduler::connection(), m_handles->dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &media))
            result.defaultSize = pageSizeOf(media);

        ipp_attribute_t *supported = cupsFindDestSupported(Scheduler::connection(), m_handles->dest, info, "media-source");
        for (int i = 0, n = supported ? ippGetCount(supported) : 0; i < n; ++i) {
            const char *keyword = ippGetString(supported, i, nullptr);
            if (!keyword)
                continue;
            const char *label = cupsLocalizeDestValue(Scheduler::connection(), m_handles->dest, info, "media-source", keyword);
            result.bins.list.push_back({QStringLiteral("media-source"), QString::fromUtf8(keyword),
                                        QString::fromUtf8(label ? label : keyword)});
        }
        currentBin = ippText(cupsFindDestDefault(Scheduler::connection(), m_handles->dest, info, "media-source"), 0);
        // A user default (lpoptions) wins over the queue's own.
        if (const char *user = cupsGetOption("media-source", m_handles->dest->num_options, m_handles->dest->options))
            currentBin = QString::fromUtf8(user);
    }
    for (size_t i = 0; i < result.bins.list.size(); ++i) {
        if (result.bins.list[i].keyword == currentBin)
            result.bins.current = int(i);
    }
    return result;
}

int CupsQueue::submitPdf(const QString &file, const QString &title,
                         const std::vector<std::pair<QString, QString>> &options) const
{
    http_t *http = Scheduler::connection();
    int count = 0;
    cups_option_t *list = nullptr;
    for (const auto &[name, value] : options)
        count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count, &list);
    // One Print-Job request with the document. libcups's own print call looks the queue up
    // again and fetches its whole description before it creates the job and sends the
    // document apart: four round trips where one does.
    ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_handles->uri());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    cupsEncodeOptions2(request, count, list, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, list, IPP_TAG_JOB);
    cupsFreeOptions(count, list);
    const QByteArray resource = "/printers/" + m_name.toUtf8();
    ipp_t *response = cupsDoFileRequest(http, request, resource.constData(),
                                        toNativeName(file).constData());
    int jobId = 0;
    if (response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            jobId = ippGetInteger(id, 0);
    }
    const bool unanswered = !response && Scheduler::unanswered();
    const QString error = cupsError();
    ippDelete(response);
    if (unanswered)
        Scheduler::silent();
    if (jobId <= 0)
        throw ENkPrinter(PrinterErrors::jobRefused(m_name, error));

    // The scheduler takes a job first and may drop it at once (a stopped backend, a filter
    // that refuses the document); such a job must not be reported as printed.
    const auto [state, reasons] = jobState(jobId);
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        throw ENkPrinter(PrinterErrors::jobAborted(m_name, jobId, reasons));
    // A stopped (disabled) queue takes the job and keeps it without a word: the user must
    // know that nothing comes out until the printer is started again.
    if (stopped())
        throw ENkPrinter(PrinterErrors::printerStopped(m_name, jobId));
    return jobId;
}

bool CupsQueue::stopped() const
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_handles->uri());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"printer-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ipp_t *response = Scheduler::request(request, "/");
    ipp_attribute_t *state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    const bool result = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ippDelete(response);
    return result;
}

std::pair<int, QString> CupsQueue::jobState(int jobId) const
{
    http_t *http = Scheduler::connection();
    const char *uri = m_handles->uri();
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t *response = cupsDoRequest(http, request, "/");
    if (!response && Scheduler::unanswered())
        Scheduler::drop();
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
    return {state, reasons.join(QLatin1Char(','))};
}

} // namespace mivo
