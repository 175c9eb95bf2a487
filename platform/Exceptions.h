#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace mivo {

// The failures the program reports to its user. Each carries a message a person can act on;
// the event loop shows it in an error box and the program goes on.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Text that should have been a whole number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be read or written; the message names the file.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The printer family: every printer failure is an ENkPrinter.
class ENkPrinter : public Exception {
public:
    using Exception::Exception;
};

// A printer number below -1 or past the end of the printer list.
class ENKPrinterRangeError : public ENkPrinter {
public:
    using ENkPrinter::ENkPrinter;
};

// The system has no printer at all.
class ENkNoPrinter : public ENkPrinter {
public:
    using ENkPrinter::ENkPrinter;
};

} // namespace mivo
