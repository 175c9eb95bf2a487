#pragma once

#include "platform/printers/PrintService.h"

#include <QJsonObject>
#include <QJsonValue>

namespace mivo {

// The print service's answers as JSON, as the print helper writes them and the window reads them
// back: every value comes back equal, page sizes with their names, and a failure as the same
// exception type with the same message.
class PrintServiceJson {
public:
    static QJsonValue encode(const PrintService::Listing &listing);
    static QJsonValue encode(const PrintService::Description &description);
    static QJsonValue encode(const std::optional<PrintService::Media> &media);
    static QJsonValue encode(const PrintService::Paper &paper);
    static QJsonValue encode(const PrintService::JobState &state);

    static PrintService::Listing decodeListing(const QJsonValue &value);
    static PrintService::Description decodeDescription(const QJsonValue &value);
    static std::optional<PrintService::Media> decodeMedia(const QJsonValue &value);
    static PrintService::Paper decodePaper(const QJsonValue &value);
    static PrintService::JobState decodeJobState(const QJsonValue &value);

    // The exception being handled, called from a catch block; one that is none of ours is
    // described as a printer failure with its text.
    static QJsonObject encodeCurrentError();
    // Raises the exception an error object describes, its message cut to what a box can show.
    [[noreturn]] static void raise(const QJsonObject &error);
    // A service's message is a few lines; one far longer is noise that would freeze the box
    // that shows it.
    static constexpr qsizetype kMaxMessageLength = 2000;
};

} // namespace mivo
