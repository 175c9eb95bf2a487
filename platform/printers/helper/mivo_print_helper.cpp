// The window's way to the print service: one call of the service per run, its answer as JSON on
// standard output. libcups, and what it loads, live in this short-lived process, so that the
// window starts without them and survives a service that hangs or a driver description that
// crashes libcups.

#include "platform/printers/CupsPrintService.h"
#include "platform/printers/helper/PrintHelper.h"

#include <QString>
#include <QStringList>

#include <cups/cups.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    // Out before any request, so that a run the window gives up on still names the service.
    const QByteArray server = mivo::PrintHelper::serverLine(QString::fromUtf8(cupsServer()));
    std::fwrite(server.constData(), 1, size_t(server.size()), stdout);
    std::fflush(stdout);

    mivo::CupsPrintService service;
    const std::optional<QByteArray> answer = mivo::PrintHelper::answer(service, arguments);
    if (!answer) {
        const QByteArray usage = mivo::PrintHelper::usage(argc > 0 ? argv[0] : "mivo_print_helper");
        std::fprintf(stderr, "%.*s", int(usage.size()), usage.constData());
        return 2;
    }
    std::fwrite(answer->constData(), 1, size_t(answer->size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
