// The CSV reader and the order list. Fields written with RFC 4180 quoting read back as the same
// fields, whatever they hold; any bytes as an order list give, besides shipments or nothing,
// messages that are each one short line, so no cell can fake a line of the report or flood it.
#include "FuzzCheck.h"

#include "formats/Csv.h"
#include "orders/OrderList.h"
#include "shipment/Shipment.h"

#include <cstdint>

using namespace mivo;

namespace {

// A cell is quoted at most at this length (40) plus the words around it; a generous bound that
// still catches a cell or header copied whole into a message.
constexpr qsizetype kMaxMessage = 400;

QString quoted(const QString &field)
{
    QString out = field;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

void checkMessage(const QString &message, const QByteArray &content)
{
    MIVO_FUZZ_CHECK(!message.contains(u'\n') && !message.contains(u'\r'), "message", message, "content", content);
    MIVO_FUZZ_CHECK(message.size() <= kMaxMessage, "message", message, "content", content);
}

// The input as records of fields: U+0002 ends a record, U+0001 a field. NUL marks a record bad
// by design, so it stands in as another character.
QList<QStringList> recordsOf(const QByteArray &content)
{
    QString text = QString::fromUtf8(content);
    text.replace(QChar(0), QChar(0x20));
    QList<QStringList> records;
    for (const QString &record : text.split(QChar(2)))
        records.append(record.split(QChar(1)));
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));

    // The round trip: every field quoted, records ended by CR LF.
    const QList<QStringList> records = recordsOf(content);
    QString written;
    for (const QStringList &record : records) {
        QStringList fields;
        for (const QString &field : record)
            fields.append(quoted(field));
        written += fields.join(u',') + QStringLiteral("\r\n");
    }
    const Csv::Parsed parsed = Csv::parse(written, OrderList::kMaxFieldLength, OrderList::kMaxColumns);
    bool withinLimits = true;
    for (const QStringList &record : records) {
        withinLimits = withinLimits && record.size() <= OrderList::kMaxColumns;
        for (const QString &field : record)
            withinLimits = withinLimits && field.size() <= OrderList::kMaxFieldLength;
    }
    if (withinLimits) {
        MIVO_FUZZ_CHECK(parsed.error.isEmpty(), "error", parsed.error, "written", written);
        MIVO_FUZZ_CHECK(parsed.records.size() == std::size_t(records.size()), "written", written);
        for (qsizetype r = 0; r < records.size(); ++r) {
            const Csv::Record &got = parsed.records[std::size_t(r)];
            MIVO_FUZZ_CHECK(got.error.isEmpty(), "error", got.error, "written", written);
            MIVO_FUZZ_CHECK(got.fields == records[r], "first field", got.fields.value(0), "written", written);
        }
    }

    // The raw bytes as a CSV and as an order list.
    const Csv::Decoded decoded = Csv::decode(content);
    checkMessage(decoded.error, content);
    if (decoded.error.isEmpty()) {
        const Csv::Parsed raw = Csv::parse(decoded.text, OrderList::kMaxFieldLength, OrderList::kMaxColumns);
        checkMessage(raw.error, content);
        for (const Csv::Record &record : raw.records)
            checkMessage(record.error, content);
    }
    const OrderList::Result result = OrderList::parse(content, TShipment());
    MIVO_FUZZ_CHECK(result.errors.isEmpty() || result.shipments.empty(), "content", content);
    for (const QList<OrderList::Issue> *issues : {&result.errors, &result.warnings}) {
        for (const OrderList::Issue &issue : *issues)
            checkMessage(issue.toString(), content);
    }
    for (const QString &column : result.ignoredColumns)
        checkMessage(column, content);
    return 0;
}
