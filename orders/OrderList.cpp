#include "orders/OrderList.h"

#include "platform/Convert.h"
#include "platform/FileName.h"
#include "formats/Csv.h"
#include "orders/OrderValues.h"
#include "shipment/Overloaded.h"
#include "shipment/ShipmentFields.h"
#include "shipment/ZenToHan.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QJsonObject>
#include <QJsonParseError>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <span>

namespace mivo {

namespace {

using namespace Qt::StringLiterals;

// The window's words for OpenFailure::NotRegular.
constexpr QStringView kNotRegularJapanese = u"通常のファイルではありません (FIFO、デバイス、ソケットなど)。読みません";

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
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || isLineBreak(c))
            c = u' ';
    }
    if (length < value.size())
        out += u'…';
    return out;
}

// A fault in the tool's words and in the window's.
struct Said {
    QString english;
    QString japanese;
};

// Where a fault lies: a field by its name and by the window's caption for it, or a column of
// the shop's file by its header, which is the shop's own name and is quoted as it stands.
struct Place {
    QString field;
    QString caption;
};

Place fieldPlace(const ShipmentField &field)
{
    return {field.name, field.caption.toString()};
}

Place fieldsPlace(const QStringList &names)
{
    QStringList captions;
    for (const QString &name : names)
        captions.append(shipmentFieldCaption(name));
    return {names.join(", "_L1), captions.join(u'、')};
}

QString quotedColumns(const QStringList &headers)
{
    QStringList quoted;
    for (const QString &header : headers)
        quoted.append(u"「%1」"_s.arg(shown(header)));
    return quoted.join(u'、');
}

Place columnsPlace(const QStringList &headers)
{
    return {headers.join(", "_L1), quotedColumns(headers)};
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

// One value into one field, as the window's control would take it. Answers the fault of a value
// the field cannot take; a repair made to it is told in repaired; a time slot set is noted in
// slotsSet.
std::optional<Said> assign(TShipment &s, const ShipmentField &field, const QString &value, QStringList &slotsSet,
                           bool TShipment::*&slotSet, std::optional<Said> &repaired)
{
    std::optional<Said> fault;
    std::visit(Overloaded{
                   [&](QString TShipment::*m) { s.*m = oneLine(value); },
                   [&](HalfWidthText TShipment::*m) {
                       // Before the record's own conversion: it would keep a zero lost.
                       const QString v = oneLine(value);
                       const OrderValues::Checked checked = m == &TShipment::Edit_Zip ? OrderValues::checkedPostalCode(v)
                                                                                      : OrderValues::checkedPhone(v);
                       if (checked.damage == OrderValues::Damage::Flagged)
                           fault = Said{checked.english, checked.japanese};
                       else if (checked.damage == OrderValues::Damage::Repaired)
                           repaired = Said{checked.english, checked.japanese};
                       s.*m = checked.value;
                   },
                   [&](bool TShipment::*m) {
                       const std::optional<bool> flag = flagOf(value);
                       if (!flag) {
                           fault = Said{u"\"%1\" is no flag (1 or 0, true or false, ○, or empty)"_s.arg(shown(value)),
                                        u"「%1」はチェックの値として読めません (1 か 0、true か false、○、または空欄)"_s.arg(shown(value))};
                           return;
                       }
                       s.*m = *flag;
                       if (*flag && std::ranges::find(TShipment::timeSlots(), m) != TShipment::timeSlots().end()) {
                           slotsSet.append(field.name);
                           slotSet = m;
                       }
                   },
                   [&](QDate TShipment::*m) {
                       if (trimAscii(value).isEmpty())
                           return;  // the base's date (today) stands
                       const std::optional<QDate> date = dateOf(value);
                       if (!date) {
                           fault = Said{u"\"%1\" is no date (yyyy-MM-dd or yyyy/MM/dd)"_s.arg(shown(value)),
                                        u"「%1」は日付として読めません (2026-12-20 か 2026/12/20 の形)"_s.arg(shown(value))};
                           return;
                       }
                       s.*m = *date;
                   },
                   [&](int TShipment::*) {},
               },
               field.member);
    return fault;
}

Said moreThanOneSlot()
{
    return {u"more than one time slot is set"_s, u"時間帯が二つ以上指定されています"_s};
}

Said emptyFile()
{
    return {u"the file is empty"_s, u"ファイルが空です"_s};
}

struct Column {
    QString header;
    const ShipmentField *field = nullptr;  // nullptr: ignored
};

// One slip of a composing map: the rows of an order gathered, their item names in order.
// Its shipment is kept apart, in the list handed out, so that no slip is ever copied.
struct Order {
    int row = 0;
    qsizetype line = 0;
    QString key;
    QStringList items;
    qsizetype moreItems = 0;  // names past the ones kept, counted for "他N点"
    std::vector<OrderList::Item> lines;  // every row's item, for the result's orders
    bool bad = false;
};

class Reader {
public:
    Reader(const TShipment &base, const OrderList::ColumnMap &map, OrderList::Keep keep, const OrderList::CityEnd &cityEnd)
        : m_base(base), m_map(map), m_keepSound(keep == OrderList::Keep::SoundOrders), m_cityEnd(cityEnd)
    {
        m_base.clearOrderValues();
    }

    // Takes the bytes, to let them go once decoded.
    OrderList::Result run(QByteArray bytes);

private:
    // Past the cap a fault is counted, not listed: a file of nothing but faults must not turn
    // into a list many times its size.
    void fail(int row, qsizetype line, const Place &place, const Said &message)
    {
        if (m_result.errors.size() < OrderList::kMaxIssues)
            m_result.errors.append({row, line, place.field, message.english, place.caption, message.japanese});
        else
            ++m_unlistedErrors;
        if (!m_keepSound)
            m_result.shipments.clear();
    }
    void warn(int row, qsizetype line, const Place &place, const Said &message)
    {
        if (m_result.warnings.size() < OrderList::kMaxIssues)
            m_result.warnings.append({row, line, place.field, message.english, place.caption, message.japanese});
        else
            ++m_unlistedWarnings;
    }
    void warnLongAddress(int row, qsizetype line, const TShipment &s)
    {
        warn(row, line, fieldPlace(*findShipmentField(u"Edit_Add1")),
             {u"%1 characters: %2"_s.arg(s.Edit_Add1.size()).arg(s.Label_Warning),
              u"%1文字あります。%2"_s.arg(s.Edit_Add1.size()).arg(s.Label_Warning)});
    }
    qsizetype errorCount() const { return m_result.errors.size() + m_unlistedErrors; }
    // Rows are still read after a fault, to list every fault, but no order is handed out.
    bool failed() const { return errorCount() > 0; }
    OrderList::Result finish();
    bool readHeader(const Csv::Record &header);
    bool readComposingHeader(const Csv::Record &header);
    bool sound(int row, const Csv::Record &record);
    void readRow(int row, const Csv::Record &record);
    void composeRow(int row, const Csv::Record &record);
    void composeAddress(TShipment &s, const QStringList &cells);
    void composeSlot(int row, qsizetype line, TShipment &s, const QStringList &cells);
    void addToOrder(std::size_t index, const TShipment &row, int rowNumber, qsizetype line, OrderList::Item &&item);
    void finishOrders();

    TShipment m_base;
    OrderList::ColumnMap m_map;  // a copy: its templates are bound to this file's header
    std::vector<Column> m_columns;
    qsizetype m_columnCount = 0;
    std::vector<Order> m_orders;
    std::vector<TShipment> m_shipments;  // one per order, in the order of m_orders
    QSet<QString> m_badOrders;  // orders with a bad row, by their order text
    bool m_keepSound;
    OrderList::CityEnd m_cityEnd;
    QHash<QString, std::size_t> m_orderIndex;
    OrderList::Result m_result;
    qsizetype m_unlistedErrors = 0;
    qsizetype m_unlistedWarnings = 0;
};

bool Reader::readHeader(const Csv::Record &header)
{
    if (!header.error.isEmpty()) {
        fail(1, header.line, {}, {header.error, header.japaneseError});
        return false;
    }
    if (header.fields.size() == 1 && header.fields.front().isEmpty()) {
        fail(1, header.line, {}, {u"the first row must name the columns, and it is empty"_s, u"列名の行が空です"_s});
        return false;
    }
    QHash<const ShipmentField *, int> used;
    bool any = false;
    for (qsizetype c = 0; c < header.fields.size(); ++c) {
        Column column;
        column.header = trimAscii(header.fields[c]);
        const auto mapped = m_map.renames.constFind(column.header);
        const QString name = mapped != m_map.renames.constEnd() ? *mapped : column.header;
        const bool quiet = mapped != m_map.renames.constEnd() && mapped->isEmpty();
        const QString label = column.header.isEmpty() ? u"(column %1, no name)"_s.arg(c + 1) : shown(column.header);
        const Place place{label, column.header.isEmpty() ? u"%1列目 (列名なし)"_s.arg(c + 1) : quotedColumns({column.header})};
        if (!quiet) {
            const ShipmentField *field = findShipmentField(name);
            if (field && !settable(*field)) {
                warn(1, header.line, place,
                     {u"%1 is not set per row; the column is ignored"_s.arg(name),
                      u"%1 は注文ごとには指定できないため、この列は読みません"_s.arg(field->caption)});
            } else if (field) {
                if (const auto earlier = used.constFind(field); earlier != used.constEnd()) {
                    fail(1, header.line, place,
                         {u"columns %1 and %2 both set %3"_s.arg(*earlier + 1).arg(c + 1).arg(field->name),
                          u"%1列目と%2列目がどちらも %3 を指定しています"_s.arg(*earlier + 1).arg(c + 1).arg(field->caption)});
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
    m_columnCount = qsizetype(m_columns.size());
    if (!any) {
        // The columns must carry the field names themselves here, so the window names them too.
        fail(1, header.line, {},
             {u"no column names a shipment field (Edit_Zip, Edit_Add1, ...; or give a column map)"_s,
              u"どの列名もこのプログラムの項目名 (Edit_Zip、Edit_Add1 など) ではありません。"
              u"列名を項目名にするか、お店の形式を選んでください"_s});
        return false;
    }
    return true;
}

bool Reader::sound(int row, const Csv::Record &record)
{
    if (!record.error.isEmpty()) {
        fail(row, record.line, {}, {record.error, record.japaneseError});
        return false;
    }
    if (record.fields.size() != m_columnCount) {
        fail(row, record.line, {},
             {u"%1 fields where the header names %2 columns"_s.arg(record.fields.size()).arg(m_columnCount),
              u"%1列ありますが、列名の行は%2列です"_s.arg(record.fields.size()).arg(m_columnCount)});
        return false;
    }
    return true;
}

void Reader::readRow(int row, const Csv::Record &record)
{
    if (!sound(row, record))
        return;
    const qsizetype errorsBefore = errorCount();

    TShipment s = m_base;
    QStringList slotsSet;
    bool TShipment::*slotSet = nullptr;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const ShipmentField *field = m_columns[c].field;
        if (!field)
            continue;
        std::optional<Said> repaired;
        if (const auto fault = assign(s, *field, record.fields[qsizetype(c)], slotsSet, slotSet, repaired))
            fail(row, record.line, fieldPlace(*field), *fault);
        else if (repaired)
            warn(row, record.line, fieldPlace(*field), *repaired);
    }
    if (slotsSet.size() > 1) {
        fail(row, record.line, fieldsPlace(slotsSet), moreThanOneSlot());
    } else if (slotsSet.size() == 1) {
        // Checking a slot clears the others, as a click in the window does.
        for (bool TShipment::*m : TShipment::timeSlots())
            s.*m = m == slotSet;
    }
    s.Edit_Warning();
    if (!s.Label_Warning.isEmpty())
        warnLongAddress(row, record.line, s);
    // Once any row is bad no shipment is handed out, so none need be kept (unless the sound
    // ones are asked for).
    if (m_keepSound ? errorCount() == errorsBefore : errorCount() == 0) {
        m_result.shipments.push_back(std::move(s));
        m_result.shipmentRows.push_back(row);
        m_result.orders.push_back({m_map.preset, {}, {}});
    }
}

bool Reader::readComposingHeader(const Csv::Record &header)
{
    if (!header.error.isEmpty()) {
        fail(1, header.line, {}, {header.error, header.japaneseError});
        return false;
    }
    m_columnCount = header.fields.size();
    QHash<QString, int> positions;
    QStringList twice;
    for (qsizetype c = 0; c < header.fields.size(); ++c) {
        const QString name = trimAscii(header.fields[c]);
        if (positions.contains(name))
            twice.append(name);
        else
            positions.insert(name, int(c));
    }
    QStringList missing;
    QStringList doubtful;
    for (ColumnTemplate *t : m_map.templates()) {
        for (const QString &name : t->bind(positions)) {
            if (!missing.contains(name))
                missing.append(name);
        }
        for (const QString &name : t->columns(true)) {
            if (twice.contains(name) && !doubtful.contains(name))
                doubtful.append(name);
        }
    }
    const QString mapName = m_map.name.isEmpty() ? u"the column map"_s : m_map.name;
    const QString japaneseMapName = m_map.japaneseName.isEmpty() ? u"列の対応表"_s : u"形式「%1」"_s.arg(m_map.japaneseName);
    if (!missing.isEmpty()) {
        QStringList shownNames;
        for (const QString &name : std::as_const(missing))
            shownNames.append(shown(name));
        fail(1, header.line, {},
             {u"no column %1, which %2 reads; is the file an export of another kind?"_s.arg(shownNames.join(", "_L1), mapName),
              u"%1 の列がありません。%2 が読む列です。別の種類のファイルではありませんか？"_s.arg(quotedColumns(missing),
                                                                                          japaneseMapName)});
        return false;
    }
    if (!doubtful.isEmpty()) {
        fail(1, header.line, {},
             {u"columns named twice, so %1 cannot tell which to read: %2"_s.arg(mapName, doubtful.join(", "_L1)),
              u"同じ名前の列が二つ以上あり、%1 ではどちらを読むか決められません: %2"_s.arg(japaneseMapName,
                                                                                      quotedColumns(doubtful))});
        return false;
    }
    return true;
}

void Reader::composeRow(int row, const Csv::Record &record)
{
    if (!sound(row, record)) {
        // The cells read before the fault may still tell the order it spoils.
        if (m_map.items) {
            const QString key = m_map.items->order.compose(record.fields);
            if (!key.isEmpty())
                m_badOrders.insert(key);
        }
        return;
    }
    QStringList blanked;
    if (!m_map.emptyValues.isEmpty()) {
        blanked = record.fields;
        for (QString &cell : blanked) {
            if (m_map.emptyValues.contains(trimAscii(cell)))
                cell.clear();
        }
    }
    const QStringList &cells = m_map.emptyValues.isEmpty() ? record.fields : blanked;
    const qsizetype errorsBefore = errorCount();

    TShipment s = m_base;
    QStringList slotsSet;
    bool TShipment::*slotSet = nullptr;
    for (const ColumnMap::FieldRule &rule : m_map.fields) {
        QString value = rule.value.compose(cells);
        for (auto t = rule.otherwise.cbegin(); value.isEmpty() && t != rule.otherwise.cend(); ++t)
            value = t->compose(cells);
        std::optional<Said> repaired;
        if (const auto fault = assign(s, *rule.field, value, slotsSet, slotSet, repaired))
            fail(row, record.line, fieldPlace(*rule.field), *fault);
        else if (repaired)
            warn(row, record.line, fieldPlace(*rule.field), *repaired);
    }
    if (slotsSet.size() > 1) {
        fail(row, record.line, fieldsPlace(slotsSet), moreThanOneSlot());
    } else if (slotsSet.size() == 1) {
        for (bool TShipment::*m : TShipment::timeSlots())
            s.*m = m == slotSet;
    }
    if (m_map.address)
        composeAddress(s, cells);
    if (m_map.slot)
        composeSlot(row, record.line, s, cells);
    if (m_map.date) {
        const QString value = m_map.date->value.compose(cells);
        const std::optional<QDate> date = OrderValues::deliveryDate(value, m_map.date->formats);
        if (!date) {
            fail(row, record.line, columnsPlace(m_map.date->value.columns(true)),
                 {u"\"%1\" is no delivery date of the form %2"_s.arg(shown(value), m_map.date->formats.join(" or "_L1)),
                  u"「%1」は %2 の形のお届け日として読めません"_s.arg(shown(value), m_map.date->formats.join(u" か "_s))});
        } else {
            s.Edit_de_date1 = date->isValid() ? QString::number(date->month()) : QString();
            s.Edit_de_date2 = date->isValid() ? QString::number(date->day()) : QString();
            s.Edit_de_date3.clear();
        }
    }
    if (errorCount() > errorsBefore) {
        // One bad row spoils its order.
        if (m_map.items) {
            const QString key = m_map.items->order.compose(cells);
            if (!key.isEmpty())
                m_badOrders.insert(key);
        }
        return;
    }

    if (!m_map.items) {
        Order order;
        order.row = row;
        order.line = record.line;
        m_orders.push_back(std::move(order));
        m_shipments.push_back(std::move(s));
        return;
    }
    QString key = m_map.items->order.compose(cells);
    OrderList::Item item{trimAscii(m_map.items->id.compose(cells)), m_map.items->name.compose(cells), 0};
    // A count that is no whole number is left unknown: it prints nowhere, so it stops no slip.
    item.quantity = qMax(0, trimAscii(m_map.items->quantity.compose(cells)).toInt());
    // A row without an order text is an order of its own.
    const auto found = key.isEmpty() ? m_orderIndex.constEnd() : m_orderIndex.constFind(key);
    if (found != m_orderIndex.constEnd()) {
        addToOrder(*found, s, row, record.line, std::move(item));
        return;
    }
    Order order;
    order.row = row;
    order.line = record.line;
    order.key = key;
    if (!key.isEmpty())
        m_orderIndex.insert(key, m_orders.size());
    m_orders.push_back(std::move(order));
    m_shipments.push_back(std::move(s));
    addToOrder(m_orders.size() - 1, m_shipments.back(), row, record.line, std::move(item));
}

void Reader::composeAddress(TShipment &s, const QStringList &cells)
{
    QString address = m_map.address->compose(cells);
    // Some exports give the prefecture by its code (ISO 3166-2, "JP-13"), which no address
    // begins with otherwise.
    if (address.size() >= 5 && address.startsWith("JP-"_L1) && (address.size() == 5 || !address[5].isDigit())) {
        if (const QString prefecture = OrderValues::prefectureOfCode(QStringView(address).first(5)); !prefecture.isEmpty())
            address = prefecture + trimAscii(address.sliced(5));
    }
    if (m_map.addressSplitAtCity) {
        qsizetype end = m_cityEnd ? m_cityEnd(s.Edit_Zip.text(), address) : 0;
        if (end <= 0 || end > address.size())
            end = OrderValues::cityEnd(address);
        if (end > 0 && end <= OrderValues::kAddressLine) {
            s.Edit_Add1 = address.first(end);
            s.Edit_Add2 = trimAscii(address.sliced(end));
            return;
        }
    }
    const OrderValues::Lines lines = OrderValues::splitAddress(address);
    s.Edit_Add1 = lines.first;
    s.Edit_Add2 = lines.second;
}

// The row says its slot, or that it has none: the base's does not stand.
void Reader::composeSlot(int row, qsizetype line, TShipment &s, const QStringList &cells)
{
    const ColumnMap::SlotRule &rule = *m_map.slot;
    const QString value = rule.value.compose(cells);
    const QString key = OrderValues::slotKey(value);
    int position = -1;
    if (key.isEmpty()) {
        position = -1;
    } else if (const auto found = rule.table.constFind(key); found != rule.table.constEnd()) {
        position = *found;
    } else if (const OrderValues::YuPackSlot *slot = OrderValues::yuPackSlot(value)) {
        const std::span<const OrderValues::YuPackSlot> yuPack = OrderValues::yuPackSlots();
        const int index = int(slot - yuPack.data());
        if (const auto chosen = rule.chosen.constFind(index); chosen != rule.chosen.constEnd()) {
            position = *chosen;
        } else if (index == 0) {
            position = 0;  // 午前中 is the form's 9→13 box
        } else {
            const bool dropped = slot->droppedOn.isValid();
            const QString date = slot->droppedOn.toString(Qt::ISODate);
            fail(row, line, columnsPlace(rule.value.columns(true)),
                 {u"\"%1\" is Yu-Pack's slot %2%3, for which the form has no box (9-13, 13-15, 15-17, 17-19); "
                  u"name its box in the \"slot\" table of a column map"_s
                      .arg(shown(value), slot->name, dropped ? u" (dropped by Yu-Pack on %1)"_s.arg(date) : QString()),
                  u"「%1」はゆうパックの時間帯 %2%3 で、伝票に同じ欄がありません (9→13、13→15、15→17、17→19)。"
                  u"列の対応表の \"slot\" の表で欄を決めてください"_s
                      .arg(shown(value), slot->name, dropped ? u" (%1 に廃止)"_s.arg(date) : QString())});
            return;
        }
    } else if (OrderValues::notSpecified(value)) {
        position = -1;
    } else {
        // The map's own values as it writes them (quoted short, as any text from a file), else
        // the slots every map reads.
        QString known = shown(rule.written.join(", "_L1)), japaneseKnown = shown(rule.written.join(u'、'));
        if (rule.written.isEmpty()) {
            QStringList names;
            for (const OrderValues::YuPackSlot &slot : OrderValues::yuPackSlots()) {
                if (!slot.droppedOn.isValid())
                    names.append(slot.name.toString());
            }
            names.append(u"指定なし"_s);
            known = names.join(", "_L1);
            japaneseKnown = names.join(u'、');
        }
        fail(row, line, columnsPlace(rule.value.columns(true)),
             {u"\"%1\" is no time slot the map knows (%2); none is guessed"_s.arg(shown(value), known),
              u"「%1」は読める時間帯ではありません (読める値: %2)。時間帯を推測はしません"_s.arg(shown(value), japaneseKnown)});
        return;
    }
    for (std::size_t i = 0; i < TShipment::timeSlots().size(); ++i)
        s.*TShipment::timeSlots()[i] = int(i) == position;
}

void Reader::addToOrder(std::size_t index, const TShipment &rowShipment, int rowNumber, qsizetype line,
                        OrderList::Item &&item)
{
    Order &order = m_orders[index];
    if (rowNumber != order.row) {
        // The later rows of an order either leave the recipient out (some exports write it on
        // the first row only) or repeat it; another one is an error of the order, not a choice.
        const TShipment &first = m_shipments[index];
        const TShipment &s = rowShipment;
        const std::array<std::pair<const char *, bool>, 5> differs{{
            {"Edit_Zip", s.Edit_Zip.text() != first.Edit_Zip.text()},
            {"Edit_Add1", s.Edit_Add1 != first.Edit_Add1},
            {"Edit_Add2", s.Edit_Add2 != first.Edit_Add2},
            {"Edit_Custo1", s.Edit_Custo1 != first.Edit_Custo1},
            {"Edit_tel", s.Edit_tel.text() != first.Edit_tel.text()},
        }};
        const bool carries = !s.Edit_Zip.text().isEmpty() || !s.Edit_Add1.isEmpty() || !s.Edit_Add2.isEmpty()
                             || !s.Edit_Custo1.isEmpty() || !s.Edit_tel.text().isEmpty();
        if (carries) {
            for (const auto &[name, differ] : differs) {
                if (differ) {
                    order.bad = true;
                    fail(rowNumber, line, fieldPlace(*findShipmentField(QString::fromLatin1(name))),
                         {u"order %1 is sent to another address in row %2; one order, one slip"_s.arg(shown(order.key)).arg(order.row),
                          u"注文 %1 の宛先が%2行目と違います。一つの注文に送り状は一枚です"_s.arg(shown(order.key)).arg(order.row)});
                    return;
                }
            }
        }
    }
    if (!item.name.isEmpty() || !item.id.isEmpty())
        order.lines.push_back(item);
    if (item.name.isEmpty())
        return;
    // The third line says how many more there are; a longer list is only counted.
    if (order.items.size() < 3)
        order.items.append(std::move(item.name));
    else
        ++order.moreItems;
}

void Reader::finishOrders()
{
    if (!m_map.composes || (failed() && !m_keepSound)) {
        m_orders.clear();
        m_shipments.clear();
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_orders.size(); ++i) {
        Order &order = m_orders[i];
        if (order.bad || (!order.key.isEmpty() && m_badOrders.contains(order.key)))
            continue;
        if (kept != i)
            m_shipments[kept] = std::move(m_shipments[i]);
        TShipment &s = m_shipments[kept++];
        m_result.shipmentRows.push_back(order.row);
        m_result.orders.push_back({m_map.preset, order.key, std::move(order.lines)});
        if (m_map.items) {
            QString *lines[] = {&s.Edit_G1, &s.Edit_G2, &s.Edit_G3};
            for (qsizetype k = 0; k < 3; ++k)
                *lines[k] = k < order.items.size() ? order.items[k] : QString();
            if (order.moreItems > 0)
                s.Edit_G3 += u" 他%1点"_s.arg(order.moreItems);
        }
        s.Edit_Warning();
        if (!s.Label_Warning.isEmpty())
            warnLongAddress(order.row, order.line, s);
    }
    m_shipments.resize(kept);
    m_result.shipments = std::move(m_shipments);
    m_orders.clear();
    m_orderIndex.clear();
}

OrderList::Result Reader::run(QByteArray bytes)
{
    if (bytes.isEmpty()) {
        fail(0, 0, {}, emptyFile());
        return finish();
    }
    const Csv::Decoded decoded = Csv::decode(bytes);
    if (!decoded.error.isEmpty()) {
        fail(0, 0, {}, {decoded.error, decoded.japaneseError});
        return finish();
    }
    bytes = QByteArray();
    m_result.encoding = Csv::encodingName(decoded.encoding);
    m_result.separator = m_map.separator == ColumnMap::Separator::Tab     ? QChar(u'\t')
                         : m_map.separator == ColumnMap::Separator::Comma ? QChar(u',')
                                                                          : Csv::detectSeparator(decoded.text);
    Csv csv(decoded.text, OrderList::kMaxFieldLength, OrderList::kMaxColumns, m_result.separator);
    // Room for a shipment per line at once: a list of thousands grown by doubling would hold
    // its old copy and its new one together for a moment.
    const std::size_t expected = std::size_t(qMin<qsizetype>(decoded.text.count(u'\n'), OrderList::kMaxRows));
    (m_map.composes ? m_shipments : m_result.shipments).reserve(expected);
    if (m_map.composes)
        m_orders.reserve(expected);
    Csv::Record record;
    int row = 1;
    if (!csv.next(record)) {
        if (csv.error().isEmpty())
            fail(0, 0, {}, emptyFile());
    } else if (m_map.composes ? readComposingHeader(record) : readHeader(record)) {
        while (csv.next(record)) {
            ++row;
            // A blank line, or a row of empty cells as spreadsheets leave below the data: no order.
            if (record.error.isEmpty()
                && std::all_of(record.fields.cbegin(), record.fields.cend(), [](const QString &f) { return f.isEmpty(); }))
                continue;
            if (++m_result.rows > OrderList::kMaxRows) {
                fail(row, record.line, {},
                     {u"more than %1 order rows; split the list"_s.arg(OrderList::kMaxRows),
                      u"注文の行が%1を超えています。一覧を分けてください"_s.arg(OrderList::kMaxRows)});
                // The list as a whole is refused: no part of it is a choice to print.
                m_result.shipments.clear();
                m_result.shipmentRows.clear();
                m_result.orders.clear();
                return finish();
            }
            if (m_map.composes)
                composeRow(row, record);
            else
                readRow(row, record);
        }
        if (m_result.rows == 0 && csv.error().isEmpty())
            fail(0, 0, {}, {u"no order rows after the header"_s, u"列名の行のあとに注文の行がありません"_s});
        finishOrders();
    }
    if (!csv.error().isEmpty())
        fail(row + 1, csv.errorLine(), {}, {csv.error(), csv.japaneseError()});
    return finish();
}

OrderList::Result Reader::finish()
{
    const auto more = [](QList<OrderList::Issue> &list, qsizetype unlisted, const char *what, QStringView japanese) {
        if (unlisted > 0)
            list.append({0, 0, {}, u"and %1 more %2, not listed"_s.arg(unlisted).arg(QLatin1StringView(what)), {},
                         u"ほかに%1が%2件あります (一覧にはありません)"_s.arg(japanese).arg(unlisted)});
    };
    more(m_result.errors, m_unlistedErrors, "errors", u"エラー");
    more(m_result.warnings, m_unlistedWarnings, "warnings", u"警告");
    if (!m_result.errors.isEmpty() && !m_keepSound) {
        m_result.shipments.clear();
        m_result.shipmentRows.clear();
        m_result.orders.clear();
    }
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

QString OrderList::Issue::japanese() const
{
    return caption.isEmpty() ? japaneseMessage : caption + u": "_s + japaneseMessage;
}

QString OrderList::Issue::japaneseWithRow() const
{
    if (row <= 0)
        return japanese();
    QString out = u"%1行目"_s.arg(row);
    if (line != row)
        out += u" (ファイルの%1行目)"_s.arg(line);
    return out + (caption.isEmpty() ? u": "_s : u"、"_s) + japanese();
}

std::optional<QString> OrderList::parseColumnMap(QByteArrayView bytes, ColumnMap &map)
{
    return ColumnMap::parse(bytes, map);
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

OrderList::Result OrderList::parse(QByteArrayView bytes, const TShipment &base, const ColumnMap &map, Keep keep,
                                   const CityEnd &cityEnd)
{
    return Reader(base, map, keep, cityEnd).run(bytes.toByteArray());
}

OrderList::Result OrderList::read(const QString &path, const TShipment &base, const ColumnMap &map, Keep keep,
                                  const CityEnd &cityEnd)
{
    const QFileInfo info(path);
    Result refused;
    const auto refuse = [&](const QString &message, const QString &japanese) {
        refused.errors.append({0, 0, {}, message, {}, japanese});
        return refused;
    };
    if (info.isDir())
        return refuse(u"a folder, not a file"_s, u"フォルダです。注文一覧のファイルを選んでください"_s);
    if (info.isFile() && info.size() > kMaxFileBytes)
        return refuse(u"%1 bytes; an order list of more than %2 bytes (16 MiB) is refused"_s.arg(info.size()).arg(kMaxFileBytes),
                      u"%1バイトあります。16 MiB (%2バイト) を超える注文一覧は読みません"_s.arg(info.size()).arg(kMaxFileBytes));
    QFile file;
    QString reason;
    if (const OpenFailure failure = openRegular(path, file, reason); failure != OpenFailure::None) {
        if (failure == OpenFailure::NotRegular)
            return refuse(reason, kNotRegularJapanese.toString());
        return refuse(u"cannot be opened: %1"_s.arg(reason), u"開けません: %1"_s.arg(reason));
    }
    // A file still growing has no trustworthy size: the read itself is bounded.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return refuse(u"more than %1 bytes (16 MiB); an order list that large is refused"_s.arg(kMaxFileBytes),
                      u"16 MiB (%1バイト) を超えています。これほど大きな注文一覧は読みません"_s.arg(kMaxFileBytes));
    if (file.error() != QFileDevice::NoError)
        return refuse(u"cannot be read: %1"_s.arg(file.errorString()), u"読めません: %1"_s.arg(file.errorString()));
    return Reader(base, map, keep, cityEnd).run(std::move(bytes));
}

} // namespace mivo
