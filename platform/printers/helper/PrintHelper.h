#pragma once

#include "platform/printers/PrintService.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace mivo {

// One command of the print helper: the arguments name a PrintService call and its values, the
// answer is one line of JSON (PrintHelperProtocol gives the verbs and the answer's form). The
// window builds the same arguments in HelperPrintService.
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
    // What a person who runs the helper by hand is told, PROGRAM its name.
    static QByteArray usage(const QByteArray &program);

    static QString encodeFileName(const QString &file);
    static QString decodeFileName(const QString &argument);
};

} // namespace mivo
