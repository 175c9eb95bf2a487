/*
 * Turns a template such as "{Tel|Mobile}" or "{A}-{?B}" into literal parts and column parts, binds
 * each column part to a header index, and composes one row's cells into one text. parse fills the
 * parts, bind sets their indexes from a header, and compose reads cells by those indexes. compose
 * drops the literal text around empty columns, and keeps leading and trailing text only when some
 * column gave a value.
 */
#include "orders/ColumnTemplate.h"

#include "platform/Convert.h"

namespace mivo {

using namespace Qt::StringLiterals;

std::optional<QString> ColumnTemplate::parse(QStringView source, ColumnTemplate &out)
{
    std::vector<Part> parts;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            parts.push_back({literal, {}});
        literal.clear();
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        // Checked first, so "{{x}}" is the literal "{x}" rather than a column.
        if ((c == u'{' || c == u'}') && i + 1 < source.size() && source[i + 1] == c) {
            literal += c;
            ++i;
            continue;
        }
        if (c == u'}')
            return u"a '}' without its '{' at character %1 (write '}}' for the brace itself)"_s.arg(i + 1);
        if (c != u'{') {
            literal += c;
            continue;
        }
        // The first '}' closes the braces, and a '{' between them is refused below.
        const qsizetype close = source.indexOf(u'}', i + 1);
        if (close < 0)
            return u"the '{' at character %1 is never closed"_s.arg(i + 1);
        QStringView name = source.sliced(i + 1, close - i - 1);
        // The '?' counts only as the first character: "{ ?X}" is not optional and names a column
        // "?X" once trimmed.
        const bool optional = name.startsWith(u'?');
        if (optional)
            name = name.sliced(1);
        name = trimAsciiView(name);
        if (name.isEmpty())
            return u"no column named in the braces at character %1"_s.arg(i + 1);
        if (name.contains(u'{'))
            return u"a '{' inside the braces at character %1"_s.arg(i + 1);
        QStringList names;
        for (QStringView alternative : name.split(u'|')) {
            alternative = trimAsciiView(alternative);
            if (alternative.isEmpty())
                return u"an empty column name between the '|' in the braces at character %1"_s.arg(i + 1);
            names.append(alternative.toString());
        }
        flush();
        // The part's text is the trimmed alternatives joined again, e.g. "{ Tel | Mobile }" gives
        // "Tel|Mobile"; columns() and bind's missing list name the column by it.
        parts.push_back({names.join(u'|'), std::move(names), true, optional});
        i = close;
    }
    flush();
    // out is written only here, so a fault leaves it as it was.
    out.m_parts = std::move(parts);
    out.m_source = source.toString();
    return std::nullopt;
}

QStringList ColumnTemplate::columns(bool withOptional) const
{
    QStringList names;
    for (const Part &p : m_parts) {
        if (p.column && (withOptional || !p.optional) && !names.contains(p.text))
            names.append(p.text);
    }
    return names;
}

// Each alternative is tried in order and the first the header has wins; with none, the index stays
// -1. A required column missing from the header is listed once, by its text.
QStringList ColumnTemplate::bind(const QHash<QString, int> &header)
{
    QStringList missing;
    for (Part &p : m_parts) {
        if (!p.column)
            continue;
        p.index = -1;
        for (const QString &name : std::as_const(p.names)) {
            p.index = header.value(name, -1);
            if (p.index >= 0)
                break;
        }
        if (p.index < 0 && !p.optional && !missing.contains(p.text))
            missing.append(p.text);
    }
    return missing;
}

QString ColumnTemplate::compose(const QStringList &cells) const
{
    // E.g. "{A}-{B}-{C}" with B empty gives "1-3": B sets dropNext, the "-" after it is dropped,
    // and the separator kept from before B joins A and C.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < qsizetype(m_parts.size()); ++i) {
        if (m_parts[size_t(i)].column) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // parse merges neighbouring literals, so a template without columns has at most one part,
    // returned whole.
    if (first < 0)
        return m_parts.empty() ? QString() : m_parts.front().text;

    QString out, lead, trail, separator;
    bool anyValue = false;
    bool dropNext = false;  // the text after an empty column separates nothing
    for (qsizetype i = 0; i < qsizetype(m_parts.size()); ++i) {
        const Part &p = m_parts[size_t(i)];
        if (!p.column) {
            if (i < first)
                lead = p.text;
            else if (i > last)
                trail = p.text;
            else if (dropNext)
                dropNext = false;
            else
                separator = p.text;
            continue;
        }
        // A cell past the end of a short row counts as empty.
        QString value = p.index >= 0 && p.index < cells.size() ? trimAscii(cells[p.index]) : QString();
        if (value.isEmpty()) {
            // Before the first value, separators are cleared, so a leading empty column leaves no
            // separator: "{A}-{B}" with A empty gives just B.
            if (!anyValue)
                separator.clear();
            dropNext = true;
            continue;
        }
        // Every field is one line on the slip.
        value = oneLine(value);
        if (anyValue)
            out += separator;
        separator.clear();
        dropNext = false;
        out += value;
        anyValue = true;
    }
    // lead and trail are added only when some column gave a value.
    return anyValue ? lead + out + trail : QString();
}

} // namespace mivo
