#include "postal/PostalRows.h"

#include "postal/PostalCode.h"
#include "platform/Cp932Codec.h"
#include "formats/Csv.h"

namespace mivo {

namespace {

// The longest field of either file is under 300 characters; anything far longer is no such file.
constexpr qsizetype kMaxField = 1024;

bool isCode(const QString &field)
{
    if (field.size() != 7)
        return false;
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString lineError(qsizetype line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

template <class MakeEntry>
PostalRows::Result read(const QString &text, qsizetype columns, int codeColumn, MakeEntry make)
{
    PostalRows::Result result;
    Csv csv(text, kMaxField, columns + 1);
    Csv::Record record;
    while (csv.next(record)) {
        // The files end with a line break; a blank line anywhere is no row.
        if (record.fields.size() == 1 && record.fields.first().isEmpty())
            continue;
        if (!record.error.isEmpty()) {
            result.error = lineError(record.line, record.error);
            break;
        }
        if (record.fields.size() != columns) {
            result.error = lineError(record.line, QStringLiteral("%1 columns where there should be %2")
                                                      .arg(record.fields.size())
                                                      .arg(columns));
            break;
        }
        if (!isCode(record.fields[codeColumn])) {
            result.error = lineError(record.line, QStringLiteral("the postal code is not seven digits"));
            break;
        }
        result.entries.push_back(make(record.fields));
    }
    if (result.error.isEmpty() && !csv.error().isEmpty())
        result.error = lineError(csv.errorLine(), csv.error());
    if (result.error.isEmpty() && result.entries.empty())
        result.error = QStringLiteral("no rows of postal codes");
    if (!result.error.isEmpty())
        result.entries.clear();
    return result;
}

} // namespace

PostalRows::Town PostalRows::splitTown(const QString &city, const QString &town)
{
    static const QString rest = QStringLiteral("以下に掲載がない場合");
    static const QString nextIsBlock = QStringLiteral("の次に番地がくる場合");
    static const QString whole = QStringLiteral("一円");
    if (town == rest)
        return {};
    if (town.endsWith(nextIsBlock)) {
        // "岡谷市の次に番地がくる場合" in 岡谷市: the block follows the city; but in 西海市,
        // "大島町の次に番地がくる場合" names the town 大島町.
        const QString name = town.chopped(nextIsBlock.size());
        return {city.endsWith(name) ? QString() : name, {}};
    }
    // "利島村一円" in 利島村 is the whole village; "一円" alone (多賀町) is a town's real name.
    if (town.endsWith(whole) && town.size() > whole.size() && city.endsWith(town.chopped(whole.size())))
        return {};

    const qsizetype open = town.indexOf(u'（');
    if (open < 0)
        return {town, {}};
    // Each parenthesised group is one part of the note ("（高層棟）（１階）"); a group left
    // open runs to the end.
    QStringList parts;
    QString part;
    int depth = 0;
    for (qsizetype i = open; i < town.size(); ++i) {
        const QChar c = town[i];
        if (c == u'（' && depth++ == 0)
            continue;
        if (c == u'）' && depth > 0 && --depth == 0) {
            parts.append(part);
            part.clear();
            continue;
        }
        // Text between or after groups (never seen in the data) stays with the note.
        part.append(c);
    }
    if (!part.isEmpty())
        parts.append(part);
    return {town.left(open), parts.join(u'　')};
}

PostalRows::Result PostalRows::readAddresses(QByteArrayView utf8)
{
    const Csv::Decoded decoded = Csv::decode(utf8);
    if (!decoded.error.isEmpty() || decoded.encoding == Csv::Encoding::Cp932)
        return {{}, QStringLiteral("not the address data in UTF-8")};
    // Columns: local government code, old code, code, three in katakana, prefecture, city,
    // town, six flags.
    return read(decoded.text, 15, 2, [](const QStringList &f) {
        const Town t = splitTown(f[7], f[8]);
        return PostalEntry{f[2].toUInt(), f[6], f[7], t.town, t.note, {}};
    });
}

PostalRows::Result PostalRows::readOffices(QByteArrayView cp932)
{
    // Columns: local government code, name in katakana, name, prefecture, city, town, block and
    // building, code, old code, post office, three flags.
    return read(Cp932Codec::decode(cp932), 13, 7, [](const QStringList &f) {
        QString office = f[2];
        if (!f[6].isEmpty())
            office += u'　' + f[6];
        return PostalEntry{f[7].toUInt(), f[3], f[4], f[5], {}, office};
    });
}

} // namespace mivo
