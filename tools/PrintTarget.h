#pragma once

#include "platform/printers/NkPrinter.h"
#include "print/PrintedJob.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace mivo {
class CupsPrinter;
class Exception;
} // namespace mivo

namespace mivo::tool {

class Arguments;

// Where a printing command's job goes, from "--printer NAME | --pdf FILE": a queue of the print
// service, or a PDF file. One lookup of a queue by name and one mapping of failures to exit
// codes for every command that prints.
class PrintTarget {
public:
    explicit PrintTarget(const Arguments &args);
    ~PrintTarget();
    PrintTarget(const PrintTarget &) = delete;
    PrintTarget &operator=(const PrintTarget &) = delete;

    const QString &printerName() const { return m_printer; }
    const QString &pdf() const { return m_pdf; }

    // The printer for the job: the PDF file when one is given (or when pdfStandIn asks for one:
    // a check prints nothing, and a PDF target writes only when a job ends), else the print
    // service, its selection left as it starts. The service's printer list is read once and
    // kept until the target ends: a command is one short sequence, and every step of it
    // asking for the list again would only cost round trips.
    TNkPrinter &open(bool pdfStandIn = false);
    // Selects the queue named by --printer, when one is named and the job goes to the print
    // service. An unknown name raises ENkPrinter: never let it fall through to another queue.
    void selectNamed();
    // On the print service: the default printer when no queue is named, else the named one.
    void selectNamedOrDefault();

    // The job on the JSON answer: "printer" and "job", or the PDF's absolute "file".
    static void describe(const PrintedJob &job, QJsonObject &out);

    // Exit code of a failure: input that cannot be printed (a value that is no number) is
    // bad input; anything else is the work failing.
    static int exitCode(const Exception &e);

private:
    QString m_printer;  // empty: the print service's default printer
    QString m_pdf;
    std::unique_ptr<TNkPrinter> m_device;
    CupsPrinter *m_queue = nullptr;
    std::optional<TNkPrinter::ListHold> m_oneList;  // released before the device goes
};

} // namespace mivo::tool
