#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mivo {

// Rows of fields as CSV text for a spreadsheet: UTF-8 after a byte order mark (by which the
// spreadsheet knows the encoding), fields separated by commas, every record ended by CR LF. A
// field holding a comma, a quote or a line break is quoted with its quotes doubled (RFC 4180).
// A field a spreadsheet would take for a formula (one starting with =, +, -, @, a tab or a CR)
// gets an apostrophe in front, so a name from an order mail stays a name; a negative number and
// nothing more ("-12", "-1.5") stays as it is.
class CsvWriter {
public:
    CsvWriter();

    void writeRecord(const QStringList &fields);

    // The text so far, the byte order mark first.
    const QByteArray &bytes() const { return m_bytes; }

    // One field as it stands in a record: guarded against formulas, quoted when it must be.
    static QString field(const QString &text);

private:
    QByteArray m_bytes;
};

} // namespace mivo
