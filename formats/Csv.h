#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace mivo {

// Comma-separated values as RFC 4180 writes them (quoted fields, doubled quotes, line breaks
// inside quotes), read from the bytes a spreadsheet or a shop's export leaves: UTF-8 with or
// without a byte order mark, or code page 932. Tab-separated values follow the same rules with
// the tab in place of the comma.
class Csv {
public:
    enum class Encoding { Utf8, Utf8Bom, Cp932 };

    struct Decoded {
        QString text;
        Encoding encoding = Encoding::Utf8;
        // Empty when the bytes decoded; else why not, naming the line (from 1) that failed.
        QString error;
        QString japaneseError;  // the same for the window
    };

    struct Record {
        QStringList fields;
        qsizetype line = 0;  // the physical line the record starts on, from 1
        qsizetype lineCount = 1;  // a quoted line break makes a record span lines
        // Empty for a sound record; else what is wrong with it. The fields are then incomplete.
        QString error;
        QString japaneseError;  // the same for the window
    };

    struct Parsed {
        std::vector<Record> records;
        // A fault that ends the reading (a quote never closed) and the line it lies on; the
        // records before it stand.
        QString error;
        qsizetype errorLine = 0;
    };

    // Strict UTF-8 first (a byte order mark settles it), then strict code page 932; a text
    // that is neither is refused rather than read with replacement characters in it.
    static Decoded decode(QByteArrayView bytes);
    static QString encodingName(Encoding encoding);

    // A record read in pieces: only the record at hand is held, however long the text.
    // A field longer than maxFieldLength, or a field past the first maxFields, is not kept: its
    // record carries the error instead, so a runaway field or row cannot grow without bound.
    // A NUL character marks its record bad too. Line ends outside quotes may be CR LF, LF or a
    // lone CR; inside quotes they stay as they are. A line break at the very end adds no record;
    // an empty line is a record of one empty field.
    Csv(QStringView text, qsizetype maxFieldLength, qsizetype maxFields, QChar separator = u',');

    // The separator the first line uses: a tab when it holds more tabs than commas (a header of
    // names that hold commas is no tab-separated header), else the comma.
    static QChar detectSeparator(QStringView text);

    // The next record; false at the end, or at a fault that ends the reading (error()).
    bool next(Record &record);
    const QString &error() const { return m_error; }
    const QString &japaneseError() const { return m_japaneseError; }
    qsizetype errorLine() const { return m_errorLine; }

    // Every record at once, for a text known to be small.
    static Parsed parse(QStringView text, qsizetype maxFieldLength, qsizetype maxFields, QChar separator = u',');

private:
    bool takeLineEnd();

    QStringView m_text;
    qsizetype m_maxFieldLength;
    qsizetype m_maxFields;
    QChar m_separator;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    QString m_error;
    QString m_japaneseError;
    qsizetype m_errorLine = 0;
};

} // namespace mivo
