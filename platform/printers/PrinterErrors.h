#pragma once

#include <QString>

namespace mivo {

// The texts of the printer failures (ENkPrinter and its family), for every printer backend:
// one wording for one situation, whichever backend meets it.
class PrinterErrors {
public:
    // The printer list and the selection.
    static QString noPrinter();
    // The print service does not answer (down, or silent): the printers may well be there.
    static QString serviceUnreachable(const QString &server);
    static QString indexOutOfRange(int index);
    static QString notFound(const QString &printer);
    static QString removed(const QString &printer);
    static QString noSetupDialog();
    // The helper program the window asks the print service through.
    static QString helperNotStarted(const QString &program, const QString &reason);
    static QString helperFailed(const QString &program, const QString &reason);
    // A helper of another build answers in another protocol: VERSION is its version as it
    // gave it.
    static QString helperVersion(const QString &program, const QString &version, int ownVersion);

    // What a printer reports about itself.
    static QString infoUnavailable(const QString &printer, const QString &reason);
    static QString paperSizesUnavailable(const QString &printer);
    static QString binsUnavailable(const QString &printer);
    static QString pdfHasNoBins();
    static QString badResolution(int xDpi, int yDpi);
    static QString badPageLayout(const QString &pageSize);

    // The job.
    static QString docAlreadyStarted();
    static QString docNotStarted();
    static QString cannotBeginDoc();
    static QString cannotEndDoc();
    static QString drawingFailed();
    static QString pageNotCreated();
    static QString spoolUnavailable(const QString &reason);
    static QString jobRefused(const QString &printer, const QString &reason);
    static QString jobAborted(const QString &printer, int jobId, const QString &reasons);
    static QString printerStopped(const QString &printer, int jobId);

    // The PDF file printer's target.
    static QString noPdfFileName();
    static QString pdfNotARegularFile(const QString &path);
};

} // namespace mivo
