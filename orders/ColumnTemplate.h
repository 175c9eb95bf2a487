#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mivo {

// One slip field written over an export's columns: "{送付先郵便番号1}-{送付先郵便番号2}",
// "{ShipLastName} {ShipFirstName}". A name in braces is the cell of that column; "{?name}" is a
// column an export may lack (it reads as empty then); "{a|b}" is the first of the columns a and
// b that the export has, for a column renamed between versions of an export; "{{" and "}}" are
// braces of the text.
//
// Text between two columns separates values: it stands only where a value is on either side,
// so "{tel1}-{tel2}-{tel3}" of a phone written whole into the first column gives that phone, not
// "0312345678--". Text before the first column and after the last stands when any value does.
// A template of text alone gives that text.
class ColumnTemplate {
public:
    // Reads source into out; on a fault, the reason, and out is left as it was.
    static std::optional<QString> parse(QStringView source, ColumnTemplate &out);

    // The columns named, each once, in order of appearance; the optional ones only when asked.
    // Columns that stand in for each other are one name, "a|b", as written.
    QStringList columns(bool withOptional = false) const;
    // Ties each column to its position in a row, from header (name to position). Answers the
    // names of the columns that must be there and are not.
    QStringList bind(const QHash<QString, int> &header);
    // The text for one row of cells, each cell trimmed and on one line.
    QString compose(const QStringList &cells) const;

    bool isEmpty() const { return m_parts.empty(); }
    const QString &source() const { return m_source; }

private:
    struct Part {
        QString text;  // the literal text, or the column's name ("a|b" for either)
        QStringList names;  // a column's name, or the names that stand in for each other
        bool column = false;
        bool optional = false;
        int index = -1;  // the cell's position once bound; -1: no such column
    };
    std::vector<Part> m_parts;
    QString m_source;
};

} // namespace mivo
