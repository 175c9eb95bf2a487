#include "orders/OrderList.h"

#include "platform/Convert.h"
#include "platform/FileName.h"
#include "orders/Csv.h"
#include "shipment/Overloaded.h"
#include "shipment/ShipmentFields.h"
#include "shipment/ZenToHan.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>

namespace mivo {

namespace {

using namespace Qt::StringLiterals;

// Opens path for reading only when it is a regular file, as the program's other readers do: a
// FIFO would wait for a writer for ever and a device would feed without end. Opened without
// blocking and judged by what was opened, so a name swapped in between cannot slip through.
// Answers why it could not be read: the system's reason, or that it is no regular file.
enum class OpenFailure { None, System, NotRegular };
OpenFailure openRegular(const QString &path, QFile &file, QString &reason)
{
    const int fd = ::open(toNativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = qt_error_string(errno);
        return OpenFailure::System;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = u"not a regular file (a FIFO, a device or a socket); refused"_s;
        return OpenFailure::NotRegular;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(fd);
        return OpenFailure::System;
    }
    return OpenFailure::None;
}

bool settable(const ShipmentField &f)
{
    return f.entry && !std::holds_alternative<int TShipment::*>(f.member);
}

// Every entry field is a one-line edit: a line break a quoted field carried becomes a blank, as
// the settings file does with its values, so the slip shows the text on its one line.
QString oneLine(const QString &value)
{
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString out = value;
    out.replace("\r\n"_L1, " "_L1);
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

// A cell or header as a message quotes it: on one line and short, so that no cell can fake a
// line of the report or flood it.
QString shown(QStringView value)
{
    constexpr qsizetype kShown = 40;
    qsizetype length = qMin(value.size(), kShown);
    if (length < value.size() && value[length - 1].isHighSurrogate())
        --length;
    QString out = value.first(length).toString();
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    if (length < value.size())
        out += u'…';
    return out;
}

// Flags as exports and hand-made lists write them; the full-width forms read as their ASCII.
std::optional<bool> flagOf(const QString &value)
{
    const QString v = ZenToHan(trimAscii(value)).toLower();
    if (v.isEmpty() || v == "0"_L1 || v == "false"_L1 || v == "no"_L1)
        return false;
    if (v == "1"_L1 || v == "true"_L1 || v == "yes"_L1 || v == u"○" || v == u"◯")
        return true;
    return std::nullopt;
}

// Dashes or slashes, with or without leading zeros: what spreadsheets write for a date.
std::optional<QDate> dateOf(const QString &value)
{
    const QString v = ZenToHan(trimAscii(value));
    for (const QString &format : {u"yyyy-M-d"_s, u"yyyy/M/d"_s}) {
        const QDate d = QDate::fromString(v, format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

struct Column {
    QString header;
    const ShipmentField *field = nullptr;  // nullptr: ignored
};

class Reader {
public:
    Reader(const TShipment &base, const OrderList::ColumnMap &map) : m_base(base), m_map(map) {}

    OrderList::Result run(QByteArrayView bytes);

private:
    // Past the cap a fault is counted, not listed: a file of nothing but faults must not turn
    // into a list many times its size.
    void fail(int row, qsizetype line, const QString &field, const QString &message)
    {
        if (m_result.errors.size() < OrderList::kMaxIssues)
            m_result.errors.append({row, line, field, message});
        else
            ++m_unlistedErrors;
        m_result.shipments.clear();
    }
    void warn(int row, qsizetype line, const QString &field, const QString &message)
    {
        if (m_result.warnings.size() < OrderList::kMaxIssues)
            m_result.warnings.append({row, line, field, message});
        else
            ++m_unlistedWarnings;
    }
    OrderList::Result finish();
    bool readHeader(const Csv::Record &header);
    void readRow(int row, const Csv::Record &record);

    const TShipment &m_base;
    const OrderList::ColumnMap &m_map;
    std::vector<Column> m_columns;
    OrderList::Result m_result;
    qsizetype m_unlistedErrors = 0;
    qsizetype m_unlistedWarnings = 0;
};

bool Reader::readHeader(const Csv::Record &header)
{
    if (!header.error.isEmpty()) {
        fail(1, header.line, {}, header.error);
        return false;
    }
    if (header.fields.size() == 1 && header.fields.front().isEmpty()) {
        fail(1, header.line, {}, u"the first row must name the columns, and it is empty"_s);
        return false;
    }
    QHash<const ShipmentField *, int> used;
    bool any = false;
    for (qsizetype c = 0; c < header.fields.size(); ++c) {
        Column column;
        column.header = trimAscii(header.fields[c]);
        const auto mapped = m_map.constFind(column.header);
        const QString name = mapped != m_map.constEnd() ? *mapped : column.header;
        const bool quiet = mapped != m_map.constEnd() && mapped->isEmpty();
        const QString label = column.header.isEmpty() ? u"(column %1, no name)"_s.arg(c + 1) : shown(column.header);
        if (!quiet) {
            const ShipmentField *field = findShipmentField(name);
            if (field && !settable(*field)) {
                warn(1, header.line, label, u"%1 is not set per row; the column is ignored"_s.arg(name));
            } else if (field) {
                if (const auto earlier = used.constFind(field); earlier != used.constEnd()) {
                    fail(1, header.line, label,
                         u"columns %1 and %2 both set %3"_s.arg(*earlier + 1).arg(c + 1).arg(field->name));
                    return false;
                }
                used.insert(field, int(c));
                column.field = field;
                any = true;
            } else {
                if (!m_result.ignoredColumns.contains(label))
                    m_result.ignoredColumns.append(label);
            }
        }
        m_columns.push_back(column);
    }
    if (!any) {
        fail(1, header.line, {}, u"no column names a shipment field (Edit_Zip, Edit_Add1, ...; or give a column map)"_s);
        return false;
    }
    return true;
}

void Reader::readRow(int row, const Csv::Record &record)
{
    if (!record.error.isEmpty()) {
        fail(row, record.line, {}, record.error);
        return;
    }
    if (record.fields.size() != qsizetype(m_columns.size())) {
        fail(row, record.line, {},
             u"%1 fields where the header names %2 columns"_s.arg(record.fields.size()).arg(m_columns.size()));
        return;
    }

    // A row is a new recipient: nothing of the base's recipient may end up on its slip.
    TShipment s = m_base;
    s.Edit_Cls();
    QStringList slotsSet;
    bool TShipment::*slotSet = nullptr;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const ShipmentField *field = m_columns[c].field;
        if (!field)
            continue;
        const QString &value = record.fields[qsizetype(c)];
        std::visit(Overloaded{
                       [&](QString TShipment::*m) { s.*m = oneLine(value); },
                       [&](HalfWidthText TShipment::*m) { s.*m = oneLine(value); },
                       [&](bool TShipment::*m) {
                           const std::optional<bool> flag = flagOf(value);
                           if (!flag) {
                               fail(row, record.line, field->name,
                                    u"\"%1\" is no flag (1 or 0, true or false, ○, or empty)"_s.arg(shown(value)));
                               return;
                           }
                           s.*m = *flag;
                           if (*flag && std::ranges::find(TShipment::timeSlots(), m) != TShipment::timeSlots().end()) {
                               slotsSet.append(field->name);
                               slotSet = m;
                           }
                       },
                       [&](QDate TShipment::*m) {
                           if (trimAscii(value).isEmpty())
                               return;  // the base's date (today) stands
                           const std::optional<QDate> date = dateOf(value);
                           if (!date) {
                               fail(row, record.line, field->name,
                                    u"\"%1\" is no date (yyyy-MM-dd or yyyy/MM/dd)"_s.arg(shown(value)));
                               return;
                           }
                           s.*m = *date;
                       },
                       [&](int TShipment::*) {},
                   },
                   field->member);
    }
    if (slotsSet.size() > 1) {
        fail(row, record.line, slotsSet.join(", "_L1), u"more than one time slot is set"_s);
    } else if (slotsSet.size() == 1) {
        // Checking a slot clears the others, as a click in the window does.
        for (bool TShipment::*m : TShipment::timeSlots())
            s.*m = m == slotSet;
    }
    s.Edit_Warning();
    if (!s.Label_Warning.isEmpty())
        warn(row, record.line, u"Edit_Add1"_s, u"%1 characters: %2"_s.arg(s.Edit_Add1.size()).arg(s.Label_Warning));
    // Once any row is bad no shipment is handed out, so none need be kept.
    if (m_result.errors.isEmpty() && m_unlistedErrors == 0)
        m_result.shipments.push_back(std::move(s));
}

OrderList::Result Reader::run(QByteArrayView bytes)
{
    if (bytes.isEmpty()) {
        fail(0, 0, {}, u"the file is empty"_s);
        return finish();
    }
    const Csv::Decoded decoded = Csv::decode(bytes);
    if (!decoded.error.isEmpty()) {
        fail(0, 0, {}, decoded.error);
        return finish();
    }
    m_result.encoding = Csv::encodingName(decoded.encoding);
    Csv csv(decoded.text, OrderList::kMaxFieldLength, OrderList::kMaxColumns);
    Csv::Record record;
    int row = 1;
    if (!csv.next(record)) {
        if (csv.error().isEmpty())
            fail(0, 0, {}, u"the file is empty"_s);
    } else if (readHeader(record)) {
        while (csv.next(record)) {
            ++row;
            // A blank line, or a row of empty cells as spreadsheets leave below the data: no order.
            if (record.error.isEmpty()
                && std::all_of(record.fields.cbegin(), record.fields.cend(), [](const QString &f) { return f.isEmpty(); }))
                continue;
            if (++m_result.rows > OrderList::kMaxRows) {
                fail(row, record.line, {}, u"more than %1 order rows; split the list"_s.arg(OrderList::kMaxRows));
                return finish();
            }
            readRow(row, record);
        }
        if (m_result.rows == 0 && csv.error().isEmpty())
            fail(0, 0, {}, u"no order rows after the header"_s);
    }
    if (!csv.error().isEmpty())
        fail(row + 1, csv.errorLine(), {}, csv.error());
    return finish();
}

OrderList::Result Reader::finish()
{
    const auto more = [](QList<OrderList::Issue> &list, qsizetype unlisted, const char *what) {
        if (unlisted > 0)
            list.append({0, 0, {}, u"and %1 more %2, not listed"_s.arg(unlisted).arg(QLatin1StringView(what))});
    };
    more(m_result.errors, m_unlistedErrors, "errors");
    more(m_result.warnings, m_unlistedWarnings, "warnings");
    if (!m_result.errors.isEmpty())
        m_result.shipments.clear();
    return std::move(m_result);
}

} // namespace

QString OrderList::Issue::toString() const
{
    QString out;
    if (row > 0) {
        out = u"row %1"_s.arg(row);
        if (line != row)
            out += u" (line %1)"_s.arg(line);
    }
    if (!field.isEmpty())
        out += (out.isEmpty() ? QString() : u", "_s) + field;
    return out.isEmpty() ? message : out + u": "_s + message;
}

bool OrderList::isSettable(QStringView fieldName)
{
    const ShipmentField *field = findShipmentField(fieldName);
    return field && settable(*field);
}

std::optional<QString> OrderList::parseColumnMap(QByteArrayView bytes, ColumnMap &map)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return u"invalid JSON at offset %1: %2"_s.arg(error.offset).arg(error.errorString());
    if (!doc.isObject())
        return u"expected one JSON object {\"column header\": \"field name\"}"_s;
    ColumnMap out;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString header = trimAscii(it.key());
        if (it->isNull()) {
            out.insert(header, QString());
            continue;
        }
        if (!it->isString())
            return u"\"%1\": a field name or null, please"_s.arg(it.key());
        if (!isSettable(it->toString()))
            return u"\"%1\": \"%2\" is no field a column can set"_s.arg(it.key(), it->toString());
        out.insert(header, it->toString());
    }
    map = std::move(out);
    return std::nullopt;
}

std::optional<QString> OrderList::readColumnMap(const QString &path, ColumnMap &map)
{
    QFile file;
    QString reason;
    if (QFileInfo(path).isDir())
        return u"%1: cannot be read"_s.arg(path);
    if (const OpenFailure failure = openRegular(path, file, reason); failure != OpenFailure::None)
        return u"%1: %2"_s.arg(path, failure == OpenFailure::NotRegular ? reason : u"cannot be read"_s);
    const QByteArray bytes = file.read(kMaxColumnMapBytes + 1);
    if (bytes.size() > kMaxColumnMapBytes)
        return u"%1: larger than %2 bytes; no column map is"_s.arg(path).arg(kMaxColumnMapBytes);
    if (const auto error = parseColumnMap(bytes, map))
        return u"%1: %2"_s.arg(path, *error);
    return std::nullopt;
}

OrderList::Result OrderList::parse(QByteArrayView bytes, const TShipment &base, const ColumnMap &map)
{
    return Reader(base, map).run(bytes);
}

OrderList::Result OrderList::read(const QString &path, const TShipment &base, const ColumnMap &map)
{
    const QFileInfo info(path);
    Result refused;
    const auto refuse = [&](const QString &message) {
        refused.errors.append({0, 0, {}, message});
        return refused;
    };
    if (info.isDir())
        return refuse(u"a folder, not a file"_s);
    if (info.isFile() && info.size() > kMaxFileBytes)
        return refuse(u"%1 bytes; an order list of more than %2 bytes (16 MiB) is refused"_s.arg(info.size()).arg(kMaxFileBytes));
    QFile file;
    QString reason;
    if (const OpenFailure failure = openRegular(path, file, reason); failure != OpenFailure::None)
        return refuse(failure == OpenFailure::NotRegular ? reason : u"cannot be opened: %1"_s.arg(reason));
    // A file still growing has no trustworthy size: the read itself is bounded.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return refuse(u"more than %1 bytes (16 MiB); an order list that large is refused"_s.arg(kMaxFileBytes));
    if (file.error() != QFileDevice::NoError)
        return refuse(u"cannot be read: %1"_s.arg(file.errorString()));
    return parse(bytes, base, map);
}

} // namespace mivo
