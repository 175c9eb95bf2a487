#pragma once

#include "orders/ColumnMap.h"
#include "shipment/Shipment.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mivo {

// A shop's list of orders (a CSV file whose first row names the columns) read into one shipment
// per row, each built on a base as if the program had typed the row's values into the window.
// Every row is checked before any shipment is handed out: one bad row and there are none.
//
// Columns name the record's entry fields (the field table's spelling), or are renamed or
// composed by a column map (ColumnMap); a composing map may gather an order's rows into one
// slip. Accepted: texts, the half-width texts (postal code, phone) and flags, and the shipping
// date. Not per row: the two choices (the paper feed belongs to the whole print job and decides
// its offsets; the font size is used by nothing) and the hidden values (printer, offsets).
//
// Cells: a text is taken whole, its line breaks made blanks (every field is one line); a flag
// is 1, true, yes or ○ for set, 0, false, no or empty for clear; the date is yyyy-MM-dd or
// yyyy/MM/dd (leading zeros optional), empty for the base's. The postal code and the phone are
// made half-width with the zeros a spreadsheet drops put back and +81 written as 0, each repair
// a warning of its row; digits a spreadsheet turned into a date or an exponent are an error of
// their row, since nothing can tell them again (OrderValues). Each row starts
// from the base with the values of one order emptied (recipient, item names, preferred date and
// time slot: TShipment::clearOrderValues), so nothing of another slip reaches its page; the
// base gives the sender, the shipping date and the printer state. A row of nothing but empty
// cells is no order and is skipped. Commas or tabs separate the cells, as the map says or the
// header line shows.
//
// Rows are counted as a spreadsheet shows them: the header is row 1, the first order row 2.
// Where quoted line breaks make rows span lines, the physical line is given too.
class OrderList {
public:
    // 16 MiB holds some 30,000 orders at 500 bytes a row, far beyond a day's slips on one
    // printer; anything larger is refused by its size before a byte is read.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // No slip field prints more than a line; 4096 characters is ample room for any export's
    // notes and keeps a runaway field from filling memory.
    static constexpr qsizetype kMaxFieldLength = 4096;
    // Exports with a couple of hundred columns exist; a thousand is room to spare.
    static constexpr qsizetype kMaxColumns = 1024;
    // One print job of ten thousand slips is far beyond any day of a small shop, and it keeps
    // what is checked before printing (a shipment per row) to some tens of megabytes.
    static constexpr int kMaxRows = 10000;
    // Errors and warnings listed; the rest are counted.
    static constexpr qsizetype kMaxIssues = 1000;
    static constexpr qint64 kMaxColumnMapBytes = 1024 * 1024;

    using ColumnMap = mivo::ColumnMap;

    // Where the city ends in an address written in one field from its prefecture on, for a map
    // that splits it there: the length of prefecture and city, or 0 for "not known". Given the
    // order's postal code, so that a postal table can answer; the reader falls back on the
    // names (OrderValues::cityEnd) when it is not given or does not know.
    using CityEnd = std::function<qsizetype(const QString &postalCode, const QString &address)>;

    struct Issue {
        int row = 0;   // 0: the file as a whole
        qsizetype line = 0;  // the physical line the row starts on; 0 with row 0
        QString field;  // the field name, or the column's header when no field is known
        QString message;
        // The same for the window, in Japanese: the field by the caption the window shows for
        // it, a column by its header in 「」, and the reason.
        QString caption;
        QString japaneseMessage;

        // "row 3 (line 4), Edit_Zip: ..." as the tool prints it.
        QString toString() const;
        // "お届け先 郵便番号: ..." without the row, for a list that shows the row beside it.
        QString japanese() const;
        // "3行目 (ファイルの4行目)、お届け先 郵便番号: ...", for a message that stands alone.
        QString japaneseWithRow() const;
    };

    // The order a shipment ships, as far as the map names it, for the journal.
    struct Item {
        QString id;    // the "items" map's "id", empty without one
        QString name;
        int quantity = 0;  // the "items" map's "quantity" as a whole number, 0 without one
    };
    struct Order {
        QString platform;  // ColumnMap::preset
        QString number;    // the "items" map's "order" text, empty without one
        std::vector<Item> items;  // every row of the order, not only the three the slip shows
    };

    struct Result {
        // Empty whenever errors is not, unless the sound orders are kept.
        std::vector<TShipment> shipments;
        std::vector<int> shipmentRows;  // the row each shipment's order starts on
        std::vector<Order> orders;      // each shipment's order
        QList<Issue> errors;
        QList<Issue> warnings;
        // Headers that name no field, each once, in the file's order; their values are ignored.
        QStringList ignoredColumns;
        QString encoding;
        int rows = 0;  // order rows read; a row of nothing but empty fields is no order and skipped
        QChar separator = u',';
    };

    // Reads a column map (ColumnMap::parse) from a file of at most kMaxColumnMapBytes.
    static std::optional<QString> readColumnMap(const QString &path, ColumnMap &map);
    static std::optional<QString> parseColumnMap(QByteArrayView bytes, ColumnMap &map);

    // What a fault elsewhere does to the sound orders: the batch prints nothing then; a list the
    // user looks through and prints a choice of keeps them, and only a bad order is left out.
    enum class Keep { NothingOnFault, SoundOrders };

    static Result read(const QString &path, const TShipment &base, const ColumnMap &map = {},
                       Keep keep = Keep::NothingOnFault, const CityEnd &cityEnd = {});
    static Result parse(QByteArrayView bytes, const TShipment &base, const ColumnMap &map = {},
                        Keep keep = Keep::NothingOnFault, const CityEnd &cityEnd = {});
};

} // namespace mivo
