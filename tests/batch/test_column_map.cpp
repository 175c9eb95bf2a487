/*
 * Tests, row by row, how an order list becomes slips. Templates compose one field from several
 * columns, postal codes and phones are normalised, addresses are split over two lines or at the
 * city, Yu-Pack time slots and delivery dates are read, and whole files go through
 * OrderList::parse with or without a ColumnMap. Each check is a _data slot that lists named rows
 * and a slot that QTest runs once per row, fetching its columns. Most checks parse a small list
 * built in memory against a base TShipment and a map from mapOf, then compare shipments, warnings
 * or errors. describe flattens the warnings and errors into one string, so a whole list of them
 * compares at once.
 */
#include "orders/ColumnMap.h"
#include "orders/ColumnTemplate.h"
#include "orders/OrderList.h"
#include "orders/OrderValues.h"

#include <QTest>

using mivo::ColumnMap;
using mivo::ColumnTemplate;
using mivo::OrderList;
using mivo::OrderValues;
using mivo::TShipment;

// QTest runs every private slot as a test. It runs each X_data slot before X to supply X's rows,
// so the declarations come in pairs.
class TestColumnMap : public QObject {
    Q_OBJECT
private slots:
    void composesTemplates_data();
    void composesTemplates();
    void refusesBadTemplates_data();
    void refusesBadTemplates();
    void normalisesDigits_data();
    void normalisesDigits();
    void repairsOrFlagsSpreadsheetDamage_data();
    void repairsOrFlagsSpreadsheetDamage();
    void splitsAddress_data();
    void splitsAddress();
    void tellsTheCity_data();
    void tellsTheCity();
    void readsOneFieldAddress_data();
    void readsOneFieldAddress();
    void readsYuPackSlots_data();
    void readsYuPackSlots();
    void mapsSlotsOnlyByChoice_data();
    void mapsSlotsOnlyByChoice();
    void readsDeliveryDate_data();
    void readsDeliveryDate();
    void composesRows_data();
    void composesRows();
    void groupsItemsByOrder_data();
    void groupsItemsByOrder();
    void refusesRows_data();
    void refusesRows();
    void refusesBadMaps_data();
    void refusesBadMaps();
    void keepsSoundOrders_data();
    void keepsSoundOrders();
    void readsTabSeparated_data();
    void readsTabSeparated();
};

// Joins each issue's text with line breaks, in the order the parser gave them. An empty list gives
// an empty string, so comparing with QString() asserts that there were no issues at all.
static QString describe(const QList<OrderList::Issue> &issues)
{
    QStringList lines;
    for (const OrderList::Issue &i : issues)
        lines.append(i.toString());
    return lines.join(u'\n');
}

// Returns the map whatever parse reports; a map fixture that fails to parse only shows as a
// warning in the test log, followed by whatever the tests that use it then find.
static ColumnMap mapOf(const QByteArray &json)
{
    ColumnMap map;
    // Set before parsing because row errors quote the map by its name, as in "which the test map
    // reads" and "the test map cannot tell" in refusesRows.
    map.name = QStringLiteral("the test map");
    const auto error = ColumnMap::parse(json, map);
    if (error)
        qWarning("%s", qPrintable(*error));
    return map;
}

// Text between two placeholders is kept only when both sides have a value: "{a}-{b}-{c}" over
// "03", "", "5678" gives "03-5678", not "03--5678". Text around placeholders that are all empty
// goes too, so "〒{a} 様" over empty cells gives "".
void TestColumnMap::composesTemplates_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("cells");  // of the columns a, b, c
    QTest::addColumn<QString>("expected");
    QTest::newRow("zip halves") << "{a}-{b}" << QStringList{"100", "0001", ""} << "100-0001";
    QTest::newRow("zip whole in the first half") << "{a}-{b}" << QStringList{"1000001", "", ""} << "1000001";
    QTest::newRow("family and given name") << "{a} {b}" << QStringList{"山田", "太郎", ""} << "山田 太郎";
    QTest::newRow("family name only") << "{a} {b}" << QStringList{"山田", "", ""} << "山田";
    QTest::newRow("phone in three") << "{a}-{b}-{c}" << QStringList{"03", "1234", "5678"} << "03-1234-5678";
    QTest::newRow("phone whole in the first") << "{a}-{b}-{c}" << QStringList{"0312345678", "", ""} << "0312345678";
    QTest::newRow("middle part empty") << "{a}-{b}-{c}" << QStringList{"03", "", "5678"} << "03-5678";
    QTest::newRow("first part empty") << "{a}-{b}-{c}" << QStringList{"", "1234", "5678"} << "1234-5678";
    QTest::newRow("text around") << "〒{a} 様" << QStringList{"100", "", ""} << "〒100 様";
    QTest::newRow("text around nothing") << "〒{a} 様" << QStringList{"", "", ""} << "";
    // Cells are trimmed, and a line break inside a cell becomes one space: "  東京都 " and
    // "港区\r\n1-1" compose to "東京都港区 1-1".
    QTest::newRow("cells trimmed, lines joined") << "{a}{b}" << QStringList{"  東京都 ", "港区\r\n1-1", ""} << "東京都港区 1-1";
    QTest::newRow("text only") << "食品" << QStringList{"x", "", ""} << "食品";
    // Doubled braces stand for the brace itself: "{{" gives "{", "{a}" gives the cell "1", and
    // "}}" gives "}", so the result is "{1}".
    QTest::newRow("escaped braces") << "{{{a}}}" << QStringList{"1", "", ""} << "{1}";
    // "{?zz}" names a column that may be absent; bind below is given no zz, yet must still return
    // an empty list, and the placeholder composes to nothing.
    QTest::newRow("missing optional column") << "{a}{?zz}" << QStringList{"1", "", ""} << "1";
}

void TestColumnMap::composesTemplates()
{
    QFETCH(QString, source);
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);
    ColumnTemplate t;
    // Parsing must succeed for every row; the refusals are in refusesBadTemplates.
    QCOMPARE(ColumnTemplate::parse(source, t), std::nullopt);
    // The indexes 0, 1 and 2 follow the order of the cells list in each row, so column a reads
    // cells[0]. An empty list returned means bind had nothing to report, including for the
    // optional zz.
    QCOMPARE(t.bind({{QStringLiteral("a"), 0}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 2}}), QStringList());
    QCOMPARE(t.compose(cells), expected);
}

// Positions in the messages count from 1: in "{a}-{b" the unclosed brace is the fifth character.
// In the nested case the message gives the outer brace's position, 1, not the inner one's, 3. A
// blank between braces counts as no column name.
void TestColumnMap::refusesBadTemplates_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error");
    QTest::newRow("unclosed") << "{a}-{b" << "the '{' at character 5 is never closed";
    QTest::newRow("stray close") << "a}" << "a '}' without its '{' at character 2 (write '}}' for the brace itself)";
    QTest::newRow("empty braces") << "x{ }" << "no column named in the braces at character 2";
    QTest::newRow("nested") << "{a{b}" << "a '{' inside the braces at character 1";
}

void TestColumnMap::refusesBadTemplates()
{
    QFETCH(QString, source);
    QFETCH(QString, error);
    ColumnTemplate t;
    // value_or turns a successful parse into an empty string, so a template that parses fails the
    // comparison instead of ending the test.
    QCOMPARE(ColumnTemplate::parse(source, t).value_or(QString()), error);
}

// Postal codes: six digits gain a leading zero ("600001" to "060-0001"), and full-width digits and
// a spreadsheet's leading apostrophe are taken away. Eight digits, five digits or a hyphen in the
// wrong place stay as written. Phones: a bare run of nine or ten digits gains a zero, and +81 with
// an optional "(0)" becomes a leading zero. Eight digits, "+81" alone, or digits already
// hyphenated stay as they are.
void TestColumnMap::normalisesDigits_data()
{
    QTest::addColumn<bool>("isZip");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Seven digits become NNN-NNNN: the slip takes the code's two parts either side of the hyphen.
    QTest::newRow("zip as written") << true << "100-0001" << "100-0001";
    QTest::newRow("zip of seven digits") << true << "1000001" << "100-0001";
    QTest::newRow("zip lost its zero") << true << "600001" << "060-0001";
    QTest::newRow("zip half lost its zero") << true << "60-0001" << "060-0001";
    QTest::newRow("zip full-width") << true << "０６０－０００１" << "060-0001";
    QTest::newRow("zip full-width without hyphen") << true << "０６００００１" << "060-0001";
    QTest::newRow("zip kept as text") << true << "'0600001" << "060-0001";
    QTest::newRow("zip of eight digits left alone") << true << "10000011" << "10000011";
    QTest::newRow("zip of eight characters, hyphen elsewhere, left alone") << true << "1000-001" << "1000-001";
    QTest::newRow("zip of five digits left alone") << true << "60001" << "60001";
    QTest::newRow("zip too short with hyphen left alone") << true << "100-001" << "100-001";
    QTest::newRow("phone lost its zero") << false << "9012345678" << "09012345678";
    QTest::newRow("landline lost its zero") << false << "312345678" << "0312345678";
    QTest::newRow("phone with country code") << false << "+81 90-1234-5678" << "090-1234-5678";
    QTest::newRow("phone with country code and zero") << false << "+81 (0)3-1234-5678" << "03-1234-5678";
    QTest::newRow("country code alone left alone") << false << "+81" << "+81";
    QTest::newRow("phone full-width") << false << "０３－１２３４－５６７８" << "03-1234-5678";
    QTest::newRow("phone of eight digits left alone") << false << "12345678" << "12345678";
    QTest::newRow("phone with hyphens left alone") << false << "3-1234-5678" << "3-1234-5678";
}

void TestColumnMap::normalisesDigits()
{
    QFETCH(bool, isZip);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // One test serves both kinds; isZip picks which normaliser the row's value goes through.
    QCOMPARE(isZip ? OrderValues::postalCode(value) : OrderValues::phone(value), expected);
}

// A row's postal code and phone after a spreadsheet: what is certain is put right and warned
// of, what lost its digits is an error of the row.
void TestColumnMap::repairsOrFlagsSpreadsheetDamage_data()
{
    // Each row is the second line of a two-column list, so issues name row 2, with the header
    // counted as row 1.
    QTest::addColumn<QByteArray>("row");  // zip,tel
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("warnings");
    QTest::addColumn<QString>("errors");
    QTest::newRow("sound") << QByteArray("100-0001,03-1234-5678") << "100-0001" << "03-1234-5678" << "" << "";
    // Zeros restored are warnings only, and the row is still kept with the repaired values.
    QTest::newRow("lost zeros")
        << QByteArray("600001,9012345678") << "060-0001" << "09012345678" <<
              "row 2, Edit_Zip: \"600001\" lost its leading zero: read as 060-0001\n"
              "row 2, Edit_tel: \"9012345678\" lost its leading zero: read as 09012345678"
        << "";
    QTest::newRow("country code")
        << QByteArray("100-0001,+81-3-1234-5678") << "100-0001" << "03-1234-5678"
        << "row 2, Edit_tel: \"+81-3-1234-5678\" has the country code: read as 03-1234-5678" << "";
    // Date-looking values are errors of the row, since the digits typed cannot be recovered; zip
    // and tel are then left empty because no shipment is checked.
    QTest::newRow("made dates")
        << QByteArray("2024/3/15,2024-03-15") << "" << ""
        << "" << "row 2, Edit_Zip: \"2024/3/15\" is a date a spreadsheet made of the digits; they cannot be told again\n"
                "row 2, Edit_tel: \"2024-03-15\" is a date a spreadsheet made of the digits; they cannot be told again";
    // The zip "1000001" here gets no warning: adding the hyphen to seven digits is normal, not a
    // repair. Only the exponent phone is reported.
    QTest::newRow("exponent")
        << QByteArray("1000001,9.01E+09") << "" << ""
        << "" << "row 2, Edit_tel: \"9.01E+09\" is a number a spreadsheet wrote as an exponent; its last digits are lost";
    // Neither value is certainly damaged, so neither is changed and nothing is reported.
    QTest::newRow("seven characters, not certain: left alone")
        << QByteArray("60001,1234-5678") << "60001" << "1234-5678" << "" << "";
}

void TestColumnMap::repairsOrFlagsSpreadsheetDamage()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, zip);
    QFETCH(QString, tel);
    QFETCH(QString, warnings);
    QFETCH(QString, errors);
    // The same through the field names and through a map's templates.
    for (const QByteArray &map : {QByteArray(), QByteArray(R"({"fields": {"Edit_Zip": "{zip}", "Edit_tel": "{tel}"}})")}) {
        const QByteArray list = (map.isEmpty() ? "Edit_Zip,Edit_tel\n" : "zip,tel\n") + row + "\n";
        const OrderList::Result r = OrderList::parse(list, TShipment(), map.isEmpty() ? ColumnMap() : mapOf(map));
        QCOMPARE(describe(r.errors), errors);
        QCOMPARE(describe(r.warnings), warnings);
        // With the default keep mode, any error leaves no shipments at all, so values are compared
        // only for rows without errors.
        if (errors.isEmpty()) {
            QCOMPARE(r.shipments.size(), std::size_t(1));
            QCOMPARE(r.shipments.front().Edit_Zip.text(), zip);
            QCOMPARE(r.shipments.front().Edit_tel.text(), tel);
        } else {
            QVERIFY(r.shipments.empty());
        }
    }
}

// A line holds forty characters. Past that, the address breaks at the last blank (half- or
// full-width) that leaves at most forty, and the blank itself is dropped. With no blank, the cut
// is at forty unless that would split a run of digits and hyphens or a number from its unit such
// as 番地 or 号室. In that case the whole run goes to the second line: 36 東 then "12-34-5" breaks
// after the 36th character.
void TestColumnMap::splitsAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Exactly the line length, so the "exactly forty" row stays on one line and serves as the base
    // of the over-forty rows.
    const QString forty(40, u'東');
    QTest::newRow("fits") << "東京都千代田区千代田1-1" << "東京都千代田区千代田1-1" << "";
    QTest::newRow("exactly forty") << forty << forty << "";
    QTest::newRow("at the last blank") << QString(30, u'東') + " 1-2-3 " + QString(10, u'ビ')
                                       << QString(30, u'東') + " 1-2-3" << QString(10, u'ビ');
    QTest::newRow("full-width blank") << QString(35, u'東') + u'\u3000' + QString(10, u'ビ') << QString(35, u'東')
                                      << QString(10, u'ビ');
    QTest::newRow("blank right after forty") << forty + " 二行目" << forty << "二行目";
    QTest::newRow("no blank: cut at forty") << forty + "二行目" << forty << "二行目";
    QTest::newRow("no blank: house number kept whole") << QString(36, u'東') + "12-34-5" << QString(36, u'東')
                                                       << "12-34-5";
    QTest::newRow("no blank: full-width house number kept whole")
        << QString(34, u'東') + u"８－９－１２３５"_qs << QString(34, u'東') << u"８－９－１２３５"_qs;
    QTest::newRow("no blank: a number and its unit kept together")
        << QString(37, u'東') + u"12番地"_qs << QString(37, u'東') << u"12番地"_qs;
    QTest::newRow("no blank: a room number kept whole") << QString(37, u'東') + u"201号室"_qs << QString(37, u'東')
                                                        << u"201号室"_qs;
}

void TestColumnMap::splitsAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const OrderValues::Lines lines = OrderValues::splitAddress(address);
    QCOMPARE(lines.first, first);
    QCOMPARE(lines.second, second);
}

// Without a postal table, the city is told by its names; a name with a mark in it must not cut
// the city short.
void TestColumnMap::tellsTheCity_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("city");  // prefecture and city; empty: not told
    QTest::newRow("ward of Tokyo") << "東京都千代田区千代田1-1" << "東京都千代田区";
    QTest::newRow("ward of a designated city") << "北海道札幌市中央区北1条西2-1" << "北海道札幌市中央区";
    QTest::newRow("one-character ward") << "大阪府大阪市北区梅田1-1" << "大阪府大阪市北区";
    QTest::newRow("city") << "千葉県船橋市本町1-1" << "千葉県船橋市";
    QTest::newRow("city named with 市 first") << "千葉県市川市八幡1-1" << "千葉県市川市";
    QTest::newRow("city named with 町") << "東京都町田市森野1-1" << "東京都町田市";
    QTest::newRow("city ending 市市") << "三重県四日市市諏訪町1-5" << "三重県四日市市";
    QTest::newRow("town of a district") << "長野県北佐久郡軽井沢町軽井沢1-1" << "長野県北佐久郡軽井沢町";
    QTest::newRow("ward before a town named 市谷") << "東京都新宿区市谷本村町5-1" << "東京都新宿区";
    QTest::newRow("no prefecture") << "千代田区千代田1-1" << "";
    QTest::newRow("no city before the number") << "東京都1-1" << "";
}

void TestColumnMap::tellsTheCity()
{
    QFETCH(QString, address);
    QFETCH(QString, city);
    // first(0) is empty, so an address whose city is not told compares with the empty expected
    // string.
    QCOMPARE(address.first(OrderValues::cityEnd(address)), city);
}

// An address in one field, split at the city: by the table the caller gives, else by the names;
// a prefecture given as its code is written out.
void TestColumnMap::readsOneFieldAddress_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("table");  // a table that knows 060-0001 as 北海道 札幌市中央区
    QTest::addColumn<QString>("add1");
    QTest::addColumn<QString>("add2");
    const QByteArray split = R"({"fields": {"Edit_Zip": "{zip}"}, "address": {"value": "{address}", "split": "city"}})";
    const QByteArray whole = R"({"fields": {"Edit_Zip": "{zip}"}, "address": "{address}"})";
    QTest::newRow("by the table") << split << "北海道札幌市中央区北1条西2-1 札幌ビル" << true << "北海道札幌市中央区"
                                  << "北1条西2-1 札幌ビル";
    QTest::newRow("by the names") << split << "北海道札幌市中央区北1条西2-1 札幌ビル" << false << "北海道札幌市中央区"
                                  << "北1条西2-1 札幌ビル";
    QTest::newRow("the table knows another city") << split << "東京都港区芝公園4-2-8" << true << "東京都港区" << "芝公園4-2-8";
    QTest::newRow("no city told: by length") << split << "札幌 北1条西2-1" << false << "札幌 北1条西2-1" << "";
    QTest::newRow("not split") << whole << "北海道札幌市中央区北1条西2-1" << true << "北海道札幌市中央区北1条西2-1" << "";
    QTest::newRow("prefecture by its code") << QByteArray(R"({"fields": {}, "address": "{pref}{address}"})")
                                            << "千代田区千代田1-1" << false << "東京都千代田区千代田1-1" << "";
}

void TestColumnMap::readsOneFieldAddress()
{
    QFETCH(QByteArray, map);
    QFETCH(QString, address);
    QFETCH(bool, table);
    QFETCH(QString, add1);
    QFETCH(QString, add2);
    // Stands in for a postal table that knows one code: for zip 060-0001 and an address starting
    // 北海道札幌市中央区 it returns that head's length, 9, else 0. The "another city" row shows that 0
    // falls back to telling the city by its names.
    const OrderList::CityEnd byTable = [](const QString &zip, const QString &a) -> qsizetype {
        const QString head = QStringLiteral("北海道札幌市中央区");
        return zip == u"060-0001"_qs && a.startsWith(head) ? head.size() : 0;
    };
    // Every row has zip 060-0001 and pref JP-13; only the last map reads {pref}, and only the
    // first two addresses match the table.
    const QByteArray rows = "zip,pref,address\n060-0001,JP-13," + address.toUtf8() + "\n";
    const OrderList::Result r =
        OrderList::parse(rows, TShipment(), mapOf(map), OrderList::Keep::NothingOnFault, table ? byTable : OrderList::CityEnd());
    QCOMPARE(describe(r.errors), QString());
    QCOMPARE(r.shipments.size(), std::size_t(1));
    QCOMPARE(r.shipments.front().Edit_Add1, add1);
    QCOMPARE(r.shipments.front().Edit_Add2, add2);
}

// yuPackSlot accepts full-width digits, wave dash or tilde, bare hours, hours with 時, and clock
// times, and maps each to Yu-Pack's own spelling. "20:00-21:00" is still known as a slot Yu-Pack
// has dropped. The form's own box label "13時～15時" is no Yu-Pack slot, so it gives null.
void TestColumnMap::readsYuPackSlots_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("slot");  // Japan Post's name; empty: none
    QTest::newRow("morning") << "午前中" << "午前中";
    QTest::newRow("Japan Post's own") << "12時頃~14時頃" << "12時頃~14時頃";
    QTest::newRow("full-width, wave dash") << "１４時頃〜１６時頃" << "14時頃~16時頃";
    QTest::newRow("hours only") << "16-18" << "16時頃~18時頃";
    QTest::newRow("hours with 時") << "18時-20時" << "18時頃~20時頃";
    QTest::newRow("clock times, full-width tilde") << "19:00～21:00" << "19時頃~21時頃";
    QTest::newRow("dropped slot still known") << "20:00-21:00" << "20時頃~21時頃";
    QTest::newRow("the form's box, no Yu-Pack slot") << "13時～15時" << "";
    QTest::newRow("free text") << "夜" << "";
}

void TestColumnMap::readsYuPackSlots()
{
    QFETCH(QString, value);
    QFETCH(QString, slot);
    const OrderValues::YuPackSlot *found = OrderValues::yuPackSlot(value);
    // A null result compares as the empty string, the "none" of the slot column.
    QCOMPARE(found ? found->name.toString() : QString(), slot);
}

// Only 午前中 has a box of its own; any other Yu-Pack slot takes the box the map's table names
// for it (in any spelling) or is an error of its row.
void TestColumnMap::mapsSlotsOnlyByChoice_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");  // boxes t1-t5, or the error
    QTest::newRow("午前中 without a choice") << "午前中" << "10000";
    QTest::newRow("chosen, spelt otherwise") << "１４時頃～１６時頃" << "00100";
    QTest::newRow("chosen as written") << "18時~20時" << "00010";
    QTest::newRow("指定なし") << "指定なし" << "00000";
    QTest::newRow("empty") << "" << "00000";
    QTest::newRow("not chosen") << "12:00～14:00"
                                << "row 2, t: \"12:00～14:00\" is Yu-Pack's slot 12時頃~14時頃, for which the form has no box "
                                   "(9-13, 13-15, 15-17, 17-19); name its box in the \"slot\" table of a column map";
    QTest::newRow("dropped") << "20-21"
                             << "row 2, t: \"20-21\" is Yu-Pack's slot 20時頃~21時頃 (dropped by Yu-Pack on 2024-10-01), for "
                                "which the form has no box (9-13, 13-15, 15-17, 17-19); name its box in the \"slot\" table of a "
                                "column map";
    // The error lists the keys of the map's slot table, so the user sees which values it does
    // know.
    QTest::newRow("no slot") << "夜" << "row 2, t: \"夜\" is no time slot the map knows (14-16, 18時~20時); none is guessed";
}

void TestColumnMap::mapsSlotsOnlyByChoice()
{
    QFETCH(QString, value);
    QFETCH(QString, result);
    // The table has neither 午前中 nor 指定なし; the rows show that both are still read without it.
    const ColumnMap map = mapOf(R"({"fields": {"Edit_Custo1": "{n}"},
        "slot": {"value": "{t}", "table": {"14-16": "CheckBox_t3", "18時~20時": "CheckBox_t4"}}})");
    TShipment base;
    // Every expected box string has t2 clear, so this box from the base must be cleared on each
    // parsed row.
    base.CheckBox_t2 = true;  // last slip's
    const OrderList::Result r = OrderList::parse("n,t\na," + value.toUtf8() + "\n", base, map);
    if (!r.errors.isEmpty()) {
        QCOMPARE(describe(r.errors), result);
        return;
    }
    QCOMPARE(r.shipments.size(), std::size_t(1));
    QString boxes;
    // timeSlots gives the member pointers in the order t1 to t5, producing the same digit string
    // as the expected column.
    for (bool TShipment::*m : TShipment::timeSlots())
        boxes += r.shipments.front().*m ? u'1' : u'0';
    QCOMPARE(boxes, result);
}

// read false means the value could not be read. read true with an invalid expected date means no
// date was asked, as for an empty cell or 設定なし. A weekday in brackets or a time of day after the
// date is ignored, full-width text is read, and 2026-02-30 is refused as no such day.
void TestColumnMap::readsDeliveryDate_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("expected");  // invalid: no date
    QTest::addColumn<bool>("read");
    QTest::newRow("dashes") << "2026-12-20" << QDate(2026, 12, 20) << true;
    QTest::newRow("weekday in brackets") << "2026-12-20(日)" << QDate(2026, 12, 20) << true;
    QTest::newRow("full-width with weekday") << "２０２６／１２／２０（日）" << QDate(2026, 12, 20) << true;
    QTest::newRow("time of day") << "2026-12-20T09:00:00+09:00" << QDate(2026, 12, 20) << true;
    QTest::newRow("no zeros") << "2027/1/5" << QDate(2027, 1, 5) << true;
    QTest::newRow("empty") << "" << QDate() << true;
    QTest::newRow("設定なし") << "設定なし" << QDate() << true;
    QTest::newRow("free text") << "なるべく早く" << QDate() << false;
    QTest::newRow("no such day") << "2026-02-30" << QDate() << false;
}

void TestColumnMap::readsDeliveryDate()
{
    QFETCH(QString, value);
    QFETCH(QDate, expected);
    QFETCH(bool, read);
    // The formats use M and d, so one-digit months and days such as "2027/1/5" are accepted as
    // well as two-digit ones.
    const auto date = OrderValues::deliveryDate(value, {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")});
    QCOMPARE(date.has_value(), read);
    if (read)
        QCOMPARE(*date, expected);
}

// A map like the exports', each row's fields as they end up on the slip.
static const QByteArray kShopMap = R"({
  "fields": {
    "Edit_Zip": "{zip1}-{zip2}",
    "Edit_Custo1": "{last} {first}",
    "Edit_tel": "{tel1}-{tel2}-{tel3}"
  },
  "address": "{pref}{city}{street} {building}",
  "slot": {"value": "{time}", "table": {"午前中": "CheckBox_t1", "13時～15時": "CheckBox_t2", "希望なし": "CheckBox_t5", "指定なし": null}},
  "date": {"value": "{date}", "formats": ["yyyy/M/d", "yyyy-MM-dd"]}
})";
// Column names as the map's templates read them, in the order each test row gives its cells.
static const QByteArray kShopHeader = "zip1,zip2,last,first,tel1,tel2,tel3,pref,city,street,building,time,date\n";

// The date lands month in Edit_de_date1 and day in Edit_de_date2, with Edit_de_date3 empty. In the
// second row "60" and "0001" compose to "60-0001" and become "060-0001". The phone "90-1234-5678"
// stays as it is because it already has hyphens. "13時〜15時" finds the key "13時～15時" despite its
// other wave sign. In the last row, 37 characters of street and the blank before "ビル101号室" make
// the break.
void TestColumnMap::composesRows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("expected");  // zip, add1, add2, name, tel, slots t1-t5, date1, date2, date3
    QTest::newRow("everything split")
        << QByteArray("100,0001,山田,太郎,03,1234,5678,東京都,千代田区,千代田1-1,皇居ビル,午前中,2026/12/20\n")
        << QStringList{"100-0001", "東京都千代田区千代田1-1 皇居ビル", "", "山田 太郎", "03-1234-5678", "10000", "12", "20", ""};
    QTest::newRow("spreadsheet lost zeros, slot written otherwise")
        << QByteArray("60,0001,鈴木,,90,1234,5678,北海道,札幌市,北1条西1,,13時〜15時,2026-12-21(月)\n")
        << QStringList{"060-0001", "北海道札幌市北1条西1", "", "鈴木", "90-1234-5678", "01000", "12", "21", ""};
    QTest::newRow("no slot, no date")
        << QByteArray("100,0001,a,b,03,1,2,東京都,港区,1,,指定なし,\n")
        << QStringList{"100-0001", "東京都港区1", "", "a b", "03-1-2", "00000", "", "", ""};
    QTest::newRow("empty slot, 希望なし")
        << QByteArray("100,0001,a,b,,,,東京都,港区,1,,希望なし,\n")
        << QStringList{"100-0001", "東京都港区1", "", "a b", "", "00001", "", "", ""};
    QTest::newRow("long address over both lines")
        << QByteArray("100,0001,a,,,,,東京都,千代田区,") + QString(30, u'丸').toUtf8() + ",ビル101号室,,\n"
        << QStringList{"100-0001", "東京都千代田区" + QString(30, u'丸'), "ビル101号室", "a", "", "00000", "", "", ""};
}

void TestColumnMap::composesRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, expected);
    // The base's recipient, slot and desired date are last run's: none of it may stay.
    TShipment base;
    base.Edit_Add2 = QStringLiteral("前回");
    base.CheckBox_t3 = true;
    base.Edit_de_date1 = QStringLiteral("1");
    base.Edit_de_date3 = QStringLiteral("午後");
    base.Edit_G1 = QStringLiteral("いつもの品");
    const OrderList::Result r = OrderList::parse(kShopHeader + row, base, mapOf(kShopMap));
    QCOMPARE(describe(r.errors), QString());
    QCOMPARE(r.shipments.size(), std::size_t(1));
    const TShipment &s = r.shipments.front();
    // QString::number of a bool gives "1" or "0", matching the expected digit string.
    const QString boxes = QString::number(s.CheckBox_t1) + QString::number(s.CheckBox_t2) + QString::number(s.CheckBox_t3)
                          + QString::number(s.CheckBox_t4) + QString::number(s.CheckBox_t5);
    const QStringList got{s.Edit_Zip.text(), s.Edit_Add1, s.Edit_Add2, s.Edit_Custo1, s.Edit_tel.text(), boxes,
                          s.Edit_de_date1, s.Edit_de_date2, s.Edit_de_date3};
    QCOMPARE(got, expected);
    // Checked apart from the list because items live in Edit_G1 to Edit_G3, which composesRows
    // does not otherwise compare.
    QCOMPARE(s.Edit_G1, QString());  // the map says nothing of items, and the base's are another slip's
}

// Rows with the same order text become one slip with one item line each. With qty empty, "{item}
// ×{qty}" drops its " ×" and gives the item name alone.
static const QByteArray kItemMap = R"({
  "fields": {"Edit_Custo1": "{name}", "Edit_Zip": "{zip}"},
  "items": {"order": "{order}", "name": "{item} ×{qty}"}
})";

// A slip has three item lines. A fourth and later item is counted, not listed: five items give "C
// 他2点" on the third line. Later rows of an order may leave the recipient empty. Slips follow the
// order in which each order first appears. An empty order text makes a slip of each row, and an
// empty item name is skipped.
void TestColumnMap::groupsItemsByOrder_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("slips");  // per slip: name|G1|G2|G3
    const QByteArray header = "order,name,zip,item,qty\n";
    QTest::newRow("one item each") << header + "1,a,1000001,茶,1\n2,b,1000002,菓子,2\n"
                                   << QStringList{"a|茶 ×1||", "b|菓子 ×2||"};
    QTest::newRow("three items, one slip") << header + "1,a,1000001,茶,1\n1,a,1000001,菓子,\n1,a,1000001,海苔,3\n"
                                           << QStringList{"a|茶 ×1|菓子|海苔 ×3"};
    QTest::newRow("five items: two more counted") << header + "1,a,1,A,\n1,a,1,B,\n1,a,1,C,\n1,a,1,D,\n1,a,1,E,\n"
                                                   << QStringList{"a|A|B|C 他2点"};
    QTest::newRow("later rows without the recipient") << header + "1,a,1000001,A,\n1,,,B,\n"
                                                       << QStringList{"a|A|B|"};
    QTest::newRow("orders interleaved keep their first place") << header + "1,a,1,A,\n2,b,2,B,\n1,a,1,C,\n"
                                                                << QStringList{"a|A|C|", "b|B||"};
    QTest::newRow("no order text: a slip of its own") << header + ",a,1,A,\n,a,1,B,\n" << QStringList{"a|A||", "a|B||"};
    QTest::newRow("empty item names skipped") << header + "1,a,1,,\n1,a,1,B,\n" << QStringList{"a|B||"};
}

void TestColumnMap::groupsItemsByOrder()
{
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, slips);
    TShipment base;
    // Every expected slip has nothing from this item line of the base, so a slip's items come only
    // from its own rows.
    base.Edit_G2 = QStringLiteral("前回の品");
    const OrderList::Result r = OrderList::parse(rows, base, mapOf(kItemMap));
    QCOMPARE(describe(r.errors), QString());
    QStringList got;
    for (const TShipment &s : r.shipments)
        got.append(QStringList{s.Edit_Custo1, s.Edit_G1, s.Edit_G2, s.Edit_G3}.join(u'|'));
    QCOMPARE(got, slips);
}

// A missing column is reported once, on row 1, with every column the map reads that the header
// lacks. Several row errors are all listed, each with its row. Rows of one order that disagree on
// the address are refused at the later row, which names the earlier one. A header name used twice
// is refused only because the map reads that column.
void TestColumnMap::refusesRows_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("errors");
    QTest::newRow("file of another kind") << kShopMap << QByteArray("order-id\trecipient-name\n1\ta\n")
                                          << "row 1: no column last, first, zip1, zip2, tel1, tel2, tel3, pref, city, street, "
                                             "building, time, date, which the test map reads; is the file an export of "
                                             "another kind?";
    QTest::newRow("unknown slot value")
        << kShopMap << kShopHeader + "100,0001,a,b,,,,東,港,1,,14:00～16:00,\n100,0001,a,b,,,,東,港,1,,夜,\n"
        << "row 2, time: \"14:00～16:00\" is Yu-Pack's slot 14時頃~16時頃, for which the form has no box (9-13, 13-15, "
           "15-17, 17-19); name its box in the \"slot\" table of a column map\n"
           "row 3, time: \"夜\" is no time slot the map knows (13時～15時, 午前中, 希望なし, 指定なし); none is guessed";
    QTest::newRow("delivery date as free text") << kShopMap << kShopHeader + "100,0001,a,b,,,,東,港,1,,,来週\n"
                                                << "row 2, date: \"来週\" is no delivery date of the form yyyy/M/d or yyyy-MM-dd";
    QTest::newRow("item rows disagree on the address")
        << kItemMap << QByteArray("order,name,zip,item,qty\nA1,a,1000001,x,\nA1,a,1000002,y,\nA2,b,1,z,\n")
        << "row 3, Edit_Zip: order A1 is sent to another address in row 2; one order, one slip";
    QTest::newRow("a column the map reads twice") << kItemMap << QByteArray("order,name,zip,item,qty,name\n1,a,1,x,1,b\n")
                                                  << "row 1: columns named twice, so the test map cannot tell which to read: name";
    QTest::newRow("a row short of cells") << kItemMap << QByteArray("order,name,zip,item,qty\n1,a\n")
                                          << "row 2: 2 fields where the header names 5 columns";
}

void TestColumnMap::refusesRows()
{
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, rows);
    QFETCH(QString, errors);
    const OrderList::Result r = OrderList::parse(rows, TShipment(), mapOf(map));
    // Every case here refuses the whole list, so no shipment may come back at all.
    QVERIFY(r.shipments.empty());
    QCOMPARE(describe(r.errors), errors);
}

// Field names are checked exactly, so "Edit_zip" is unknown while "Edit_Zip" is a field. A
// template error is prefixed with the path to it. Edit_Add1 cannot be set both in fields and by
// address. An unknown key lists the keys allowed. Slot targets must be CheckBox_t1 to CheckBox_t5
// or null. Two table keys that read as the same Yu-Pack slot but name different boxes are refused.
void TestColumnMap::refusesBadMaps_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such field") << QByteArray(R"({"fields": {"Edit_zip": "{a}"}})")
                                   << "\"fields\", \"Edit_zip\": no field a column can set";
    QTest::newRow("a bad template") << QByteArray(R"({"fields": {"Edit_Zip": "{a"}})")
                                    << "\"fields\", \"Edit_Zip\": the '{' at character 1 is never closed";
    QTest::newRow("address line set twice") << QByteArray(R"({"fields": {"Edit_Add1": "{a}"}, "address": "{b}"})")
                                            << "\"fields\", \"Edit_Add1\": set by \"address\" already";
    QTest::newRow("misspelt key") << QByteArray(R"({"fields": {}, "adress": "{b}"})")
                                  << "\"adress\" is no key of a column map here (\"separator\", \"fields\", \"address\", "
                                     "\"empty\", \"items\", \"slot\", \"date\")";
    QTest::newRow("slot onto no box") << QByteArray(R"({"fields": {}, "slot": {"value": "{t}", "table": {"夜": "CheckBox_t9"}}})")
                                      << "\"slot\", \"table\", \"夜\": CheckBox_t1 to CheckBox_t5 or null, please";
    QTest::newRow("one slot value, two boxes")
        << QByteArray(R"({"fields": {}, "slot": {"value": "{t}", "table": {"12:00～14:00": "CheckBox_t1", "12:00-14:00": "CheckBox_t2"}}})")
        << "\"slot\", \"table\", \"12:00～14:00\": read as another value of the table, with another slot";
    QTest::newRow("date without formats") << QByteArray(R"({"fields": {}, "date": {"value": "{d}"}})")
                                          << "\"date\", \"formats\": at least one date format (e.g. \"yyyy/M/d\"), please";
    QTest::newRow("separator unknown") << QByteArray(R"({"fields": {}, "separator": ";"})")
                                       << "\"separator\": \"comma\" or \"tab\", please";
}

void TestColumnMap::refusesBadMaps()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    ColumnMap map;
    QCOMPARE(ColumnMap::parse(json, map).value_or(QString()), error);
    // A refused map must not be left half-filled: composes stays false, so it cannot be used as a
    // composing map.
    QVERIFY(!map.composes);
}

// With no separator given, the header decides: "a,b\tc,d" has more commas than tabs, so its
// columns are a, "b\tc" and d, and a reads "x". Under tabs, a comma inside a cell is kept, as in
// "山田, 太郎".
void TestColumnMap::readsTabSeparated_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("name");
    const QByteArray composing = R"({"fields": {"Edit_Custo1": "{a}"}})";
    QTest::newRow("detected, field names") << QByteArray() << QByteArray("Edit_Custo1\tEdit_G1\n山田, 太郎\t茶\n") << "山田, 太郎";
    QTest::newRow("detected, composing") << composing << QByteArray("a\tb\nx,y\tz\n") << "x,y";
    QTest::newRow("commas win over one tab") << composing << QByteArray("a,b\tc,d\nx,y,z\n") << "x";
    // With the separator forced to tab, the header "a,b" is one column, and its name with the
    // comma is what the template reads.
    QTest::newRow("the map says tab") << QByteArray(R"({"separator": "tab", "fields": {"Edit_Custo1": "{a,b}"}})")
                                      << QByteArray("a,b\nx,y\n") << "x,y";
}

void TestColumnMap::readsTabSeparated()
{
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, rows);
    QFETCH(QString, name);
    const OrderList::Result r = OrderList::parse(rows, TShipment(), map.isEmpty() ? ColumnMap() : mapOf(map));
    QCOMPARE(describe(r.errors), QString());
    QCOMPARE(r.shipments.size(), std::size_t(1));
    QCOMPARE(r.shipments.front().Edit_Custo1, name);
}

// For a list the user chooses from: every fault listed as ever, and the orders without one kept
// with the row each starts on.
void TestColumnMap::keepsSoundOrders_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("kept");  // row:name
    QTest::addColumn<int>("errors");
    QTest::newRow("field names, a bad row in the middle")
        << QByteArray() << QByteArray("Edit_Custo1,CheckBox_t1\na,1\nb,maybe\nc,\n") << QStringList{"2:a", "4:c"} << 1;
    QTest::newRow("a bad item row spoils its order")
        << kShopMap.left(0) + kItemMap
        << QByteArray("order,name,zip,item,qty\n1,a,1,x,\n2,b,2,y,\n1,\"a\",1,z,\"\"q\n3,c,3,w,\n")
        << QStringList{"3:b", "5:c"} << 1;
    QTest::newRow("another address spoils its order")
        << kItemMap << QByteArray("order,name,zip,item,qty\n1,a,1,x,\n1,a,2,y,\n2,b,2,z,\n") << QStringList{"4:b"} << 1;
    QTest::newRow("an unknown slot spoils its row")
        << kShopMap << kShopHeader + "1,2,a,,,,,東,港,1,,夜,\n1,2,b,,,,,東,港,1,,午前中,\n" << QStringList{"3:b"} << 1;
}

void TestColumnMap::keepsSoundOrders()
{
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, kept);
    QFETCH(int, errors);
    const OrderList::Result r =
        OrderList::parse(rows, TShipment(), map.isEmpty() ? ColumnMap() : mapOf(map), OrderList::Keep::SoundOrders);
    QCOMPARE(int(r.errors.size()), errors);
    QCOMPARE(r.shipmentRows.size(), r.shipments.size());
    QStringList got;
    for (std::size_t i = 0; i < r.shipments.size(); ++i)
        got.append(QString::number(r.shipmentRows[i]) + u':' + r.shipments[i].Edit_Custo1);
    QCOMPARE(got, kept);
    // Without asking, a fault keeps nothing.
    QVERIFY(OrderList::parse(rows, TShipment(), map.isEmpty() ? ColumnMap() : mapOf(map)).shipments.empty());
}

// Builds main around a QCoreApplication, without a GUI, and runs every slot of TestColumnMap.
QTEST_GUILESS_MAIN(TestColumnMap)
#include "test_column_map.moc"
