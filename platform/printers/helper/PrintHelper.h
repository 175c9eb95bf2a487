#pragma once

#include "platform/printers/PrintService.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace mivo {

// One command of the print helper: the arguments name a PrintService call and its values, the
// answer is one line of JSON, {"answer": …} or {"error": {"type": …, "message": …}}. The window
// builds the same arguments in HelperPrintService.
//
//   list | describe QUEUE | media QUEUE WIDTH_MM HEIGHT_MM | paper QUEUE
//   submit QUEUE FILE TITLE [OPTION=VALUE]... | job-state QUEUE JOB_ID | stopped QUEUE
//
// FILE is the file name's bytes, percent-encoded: a name need not be UTF-8, and an argument
// that is not would not survive the way there.
class PrintHelper {
public:
    // nullopt for arguments that are no command.
    static std::optional<QByteArray> answer(PrintService &service, const QStringList &arguments);
    // The line that comes first, before the service is asked anything: the service's name,
    // by which the window reports a helper it had to stop.
    static QByteArray serverLine(const QString &server);

    static QString encodeFileName(const QString &file);
    static QString decodeFileName(const QString &argument);
};

} // namespace mivo
