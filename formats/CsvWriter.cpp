#include "formats/CsvWriter.h"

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

QString CsvWriter::field(const QString &text)
{
    QString cell = text;
    if (!cell.isEmpty()) {
        const QChar c = cell.front();
        const bool number = c == u'-' && cell.size() > 1 && cell.at(1).isDigit();
        if (!number && (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r'))
            cell.prepend(u'\'');
    }
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

} // namespace mivo
