#include "formats/CsvWriter.h"

#include <QRegularExpression>

namespace mivo {

CsvWriter::CsvWriter() : m_bytes("\xEF\xBB\xBF") {}

void CsvWriter::writeRecord(const QStringList &fields)
{
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString &text : fields)
        cells.append(field(text));
    m_bytes += cells.join(u',').toUtf8() + "\r\n";
}

namespace {

// A negative number and nothing else: a minus, ASCII digits, at most one decimal point with
// digits after it. A spreadsheet evaluates anything more after a minus ("-1+1", "-2+3+cmd|...").
bool isNegativeNumber(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("\\A-[0-9]+(\\.[0-9]+)?\\z"));
    return number.match(cell).hasMatch();
}

} // namespace

QString CsvWriter::field(const QString &text)
{
    QString cell = text;
    if (!cell.isEmpty()) {
        const QChar c = cell.front();
        if (!isNegativeNumber(cell) && (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r'))
            cell.prepend(u'\'');
    }
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

} // namespace mivo
