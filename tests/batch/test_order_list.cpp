/*
 * Tests OrderList, which turns an order list's bytes into TShipment slips built on a base slip,
 * and collects errors, warnings, the detected encoding, the row count and the ignored columns.
 * read takes a path and checks the file's kind and size; parse takes bytes, a base, an optional
 * column map and a Keep mode. In the default mode any error leaves shipments empty, while warnings
 * leave them in place. The batch tests call mivo::tool::runBatch in this process with descriptors
 * 1 and 2 redirected into temporary files. They then check the exit code, text on standard error
 * and, on success, the JSON on standard output.
 */
#include "orders/OrderList.h"
#include "orders/OrderPresets.h"

#include "platform/Cp932Codec.h"
#include "tools/ToolIo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace mivo::tool {
// The batch command's entry point; it returns the exit code that the tests compare with tool::kOk
// and kBadInput.
int runBatch(const QStringList &args);
}

using mivo::OrderList;
using mivo::TShipment;

class TestOrderList : public QObject {
    Q_OBJECT
private slots:
    void everyLineBreakIsABlank_data();
    void everyLineBreakIsABlank();
    void readsEachEncoding_data();
    void readsEachEncoding();
    void cp932FixtureIsTheCodecsBytes();
    void badRowStopsEverything();
    void refusesBadInput_data();
    void refusesBadInput();
    void saysIssuesInJapanese_data();
    void saysIssuesInJapanese();
    void refusesHugeFileBySize();
    void capsRowsAndIssues();
    void readsValues_data();
    void readsValues();
    void rowIsANewRecipientOnTheBase();
    void warnsOfLongAddressLine_data();
    void warnsOfLongAddressLine();
    void columnsNotSetPerRowAreIgnored();
    void columnMapRenamesColumns();
    void refusesBadColumnMap_data();
    void refusesBadColumnMap();
    void batchCommand_data();
    void batchCommand();
    void batchRefusesWhatIsNoRegularFile_data();
    void batchRefusesWhatIsNoRegularFile();
    void batchTakesAComposingMap_data();
    void batchTakesAComposingMap();
    void batchListsPresets();
    void batchAnswersHelp();
};

static QString fixture(const QString &name)
{
    // MIVO_TEST_DATA is a string literal joined at compile time; an empty name gives the batch
    // fixture folder itself, which the "no sender profile" row uses as a start dir.
    return QStringLiteral(MIVO_TEST_DATA "/batch/") + name;
}

static QByteArray fixtureBytes(const QString &name)
{
    QFile f(fixture(name));
    // A fixture that cannot be opened yields empty bytes, so the comparison using it fails instead
    // of the test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

static QString describe(const QList<OrderList::Issue> &issues)
{
    QStringList lines;
    for (const OrderList::Issue &i : issues)
        lines.append(i.toString());
    // No issues give the empty string, which most tests compare against to mean "nothing
    // reported".
    return lines.join(u'\n');
}

void TestOrderList::readsEachEncoding_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8") << "orders_utf8.csv" << "UTF-8";
    QTest::newRow("UTF-8 with BOM") << "orders_utf8_bom.csv" << "UTF-8 with BOM";
    QTest::newRow("code page 932") << "orders_cp932.csv" << "CP932";
}

void TestOrderList::readsEachEncoding()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    // A default TShipment as the base; read opens the fixture, decodes it and parses it.
    const OrderList::Result r = OrderList::read(fixture(file), TShipment());
    QCOMPARE(describe(r.errors), QString());
    QCOMPARE(describe(r.warnings), QString());
    QCOMPARE(r.encoding, encoding);
    // A column naming no field is listed in ignoredColumns and is neither an error nor a warning.
    QCOMPARE(r.ignoredColumns, QStringList{QStringLiteral("注文番号")});
    // rows counts order rows, not the header.
    QCOMPARE(r.rows, 2);
    QCOMPARE(r.shipments.size(), std::size_t(2));

    const TShipment &a = r.shipments[0];
    QCOMPARE(a.Edit_Zip.text(), QStringLiteral("100-0001"));  // typed full-width, made half-width
    QCOMPARE(a.Edit_Add1, QStringLiteral("東京都千代田区千代田1-1"));
    // Here the quoted line break in the cell comes out as a single blank.
    QCOMPARE(a.Edit_Add2, QStringLiteral("皇居外苑 1番地"));  // the quoted line break, on one line
    QCOMPARE(a.Edit_Custo1, QStringLiteral("山田 太郎"));
    QCOMPARE(a.Edit_tel.text(), QStringLiteral("03-1234-5678"));
    QCOMPARE(a.Edit_G1, QStringLiteral("本 \"特装版\""));
    QVERIFY(a.CheckBox_t2);
    QCOMPARE(a.DateTimePicker_1, QDate(2026, 12, 15));

    const TShipment &b = r.shipments[1];
    QCOMPARE(b.Edit_Zip.text(), QStringLiteral("530-0001"));
    QCOMPARE(b.Edit_Add2, QString());
    QCOMPARE(b.Edit_G1, QStringLiteral("お茶, 緑"));
    QVERIFY(!b.CheckBox_t2);
    // This row's empty flag and its own date show that values are read per row, not carried over
    // from the first order.
    QCOMPARE(b.DateTimePicker_1, QDate(2026, 12, 16));
}

// The stored code page 932 fixture must be exactly what our codec writes for the UTF-8 one,
// or the test above would read some other encoding.
void TestOrderList::cp932FixtureIsTheCodecsBytes()
{
    const QString text = QString::fromUtf8(fixtureBytes(QStringLiteral("orders_utf8.csv")));
    const QByteArray cp932 = fixtureBytes(QStringLiteral("orders_cp932.csv"));
    // kUnencodable must not appear in the stored bytes, and the bytes must equal the codec's
    // output for the UTF-8 fixture's text.
    QVERIFY(!cp932.contains(mivo::Cp932Codec::kUnencodable));
    QCOMPARE(cp932, mivo::Cp932Codec::encode(text));
}

void TestOrderList::badRowStopsEverything()
{
    const QByteArray list = "Edit_Custo1,CheckBox_t1,CheckBox_t3,DateTimePicker_1\r\n"
                            "first,1,,2026-01-05\r\n"
                            "\"second\r\nspans two lines\",1,1,2026-02-30\r\n"
                            "third,,1,\r\n"
                            "fourth,maybe,,\r\n";
    const OrderList::Result r = OrderList::parse(list, TShipment());
    // One bad row in the default mode refuses all shipments, including the valid first and third.
    QVERIFY(r.shipments.empty());
    QCOMPARE(describe(r.errors),
             QStringLiteral("row 3, DateTimePicker_1: \"2026-02-30\" is no date (yyyy-MM-dd or yyyy/MM/dd)\n"
                            "row 3, CheckBox_t1, CheckBox_t3: more than one time slot is set\n"
                            "row 5 (line 6), CheckBox_t1: \"maybe\" is no flag (1 or 0, true or false, ○, or empty)"));
}

// A cell's line break of any kind reaches neither a slip's one line nor a message's: Unicode's
// separators and the old control codes are as much a break as CR and LF.
void TestOrderList::everyLineBreakIsABlank_data()
{
    // Each row is a single line-break character placed inside a quoted cell.
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("line separator U+2028") << QString(QChar(0x2028));
    QTest::newRow("paragraph separator U+2029") << QString(QChar(0x2029));
    QTest::newRow("next line U+0085") << QString(QChar(0x85));
    QTest::newRow("vertical tab") << QStringLiteral("\v");
    QTest::newRow("form feed") << QStringLiteral("\f");
}

void TestOrderList::everyLineBreakIsABlank()
{
    QFETCH(QString, lineBreak);
    // Row 2's name holds the break and must come out joined by one blank; row 3's flag cell holds
    // "x", the break and "row 9", which is no flag, and its message must show the break as a blank
    // too.
    const QString list = u"Edit_Custo1,CheckBox_My\n\"山田"_qs + lineBreak + u"太郎\",\na,\"x"_qs + lineBreak
                         + u"row 9\"\n"_qs;
    // Keep::SoundOrders returns the sound row's shipment although row 3 has an error, unlike the
    // default mode.
    const OrderList::Result r = OrderList::parse(list.toUtf8(), TShipment(), {}, OrderList::Keep::SoundOrders);
    QCOMPARE(r.shipments.size(), std::size_t(1));
    QCOMPARE(r.shipments[0].Edit_Custo1, u"山田 太郎"_qs);
    QCOMPARE(describe(r.errors), u"row 3, CheckBox_My: \"x row 9\" is no flag (1 or 0, true or false, ○, or empty)"_qs);
}

void TestOrderList::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // Every row must give no shipment and exactly the joined error text.
    const QByteArray header = "Edit_Custo1,Edit_Add1\n";
    QTest::newRow("empty file") << QByteArray() << "the file is empty";
    QTest::newRow("only a header") << header << "no order rows after the header";
    // Blank lines and a row of only empty cells do not count as order rows.
    QTest::newRow("only a header, blank lines and empty cells") << header + "\r\n,\n\n" << "no order rows after the header";
    // A file that starts with a line break has an empty first row, so no header can be read.
    QTest::newRow("empty header row") << QByteArray("\nx\n") << "row 1: the first row must name the columns, and it is empty";
    QTest::newRow("no known column") << QByteArray("name,address\na,b\n")
                                     << "row 1: no column names a shipment field (Edit_Zip, Edit_Add1, ...; or give a column map)";
    QTest::newRow("one field twice") << QByteArray("Edit_Zip,Edit_tel,Edit_Zip\n1,2,3\n")
                                     << "row 1, Edit_Zip: columns 1 and 3 both set Edit_Zip";
    // Rows count from the header as row 1, so the three-field line is row 3.
    QTest::newRow("too many fields") << header + "a,b\nc,d,e\n" << "row 3: 3 fields where the header names 2 columns";
    QTest::newRow("too few fields") << header + "a,b\nc\n" << "row 3: 1 fields where the header names 2 columns";
    QTest::newRow("unclosed quote") << header + "a,b\nc,\"d\ne,f\n"
                                    << "row 3: a quote opened in field 2 is never closed";
    QTest::newRow("unclosed quote after a spanning row") << header + "\"a\nb\",c\nd,\"e\n"
                                                         << "row 3 (line 4): a quote opened in field 2 is never closed";
    QTest::newRow("NUL byte") << header + "a,b\nc," + QByteArray("d\0e", 3) + "\n" << "row 3: field 2 holds a NUL character";
    // OrderList caps a field at 4096 characters, so a million-character field is refused rather
    // than read.
    QTest::newRow("a field of a million characters") << header + "a," + QByteArray(1000000, 'x') + "\n"
                                                     << "row 2: field 2 is longer than 4096 characters";
    QTest::newRow("text after a closing quote") << header + "\"a\"b,c\n" << "row 2: field 1 has text after its closing quote";
    // The quoted cell holds line breaks, a fake "row 9: " prefix and 100 y's; the message joins it
    // into one line with blanks and cuts it short with an ellipsis.
    QTest::newRow("a cell quoted in a message stays one short line")
        << QByteArray("CheckBox_My\n\"x\nrow 9: fake\n") + QByteArray(100, 'y') + "\"\n"
        << "row 2, CheckBox_My: \"x row 9: fake yyyyyyyyyyyyyyyyyyyyyyyyyy…\" is no flag (1 or 0, true or false, ○, or empty)";
    QTest::newRow("neither UTF-8 nor code page 932") << header + "a,b\n\xFF,c\n"
                                                     << "neither UTF-8 (line 3) nor code page 932 (line 3)";
}

void TestOrderList::refusesBadInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const OrderList::Result r = OrderList::parse(bytes, TShipment());
    QVERIFY(r.shipments.empty());
    QCOMPARE(describe(r.errors), error);
}

// The window names a field by its caption and a column of the shop's file by its header, in
// 「」; the tool's English stays as it was (refusesBadInput).
void TestOrderList::saysIssuesInJapanese_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("preset");  // empty: columns named by the field names
    QTest::addColumn<QString>("issues");  // errors, then warnings, as japaneseWithRow()
    // Two time-slot flags set on one row give one error naming both fields by caption.
    QTest::newRow("two time slots") << QByteArray("Edit_Custo1,CheckBox_t1,CheckBox_t2\na,1,○\n") << QString()
                                    << "2行目、時間帯 9→13時、時間帯 13→15時: 時間帯が二つ以上指定されています";
    QTest::newRow("no date, on a row spanning lines")
        << QByteArray("Edit_Add1,DateTimePicker_1\n\"a\nb\",\nc,2026-02-30\n") << QString()
        << "3行目 (ファイルの4行目)、発送日: 「2026-02-30」は日付として読めません (2026-12-20 か 2026/12/20 の形)";
    QTest::newRow("no flag") << QByteArray("CheckBox_My\nmaybe\n") << QString()
                             << "2行目、「ご依頼主」: 「maybe」はチェックの値として読めません (1 か 0、true か false、○、または空欄)";
    // The repeated header is named in 「」 as the file writes it, and the field it sets by its
    // caption.
    QTest::newRow("one field twice") << QByteArray("Edit_Zip,Edit_tel,Edit_Zip\n1,2,3\n") << QString()
                                     << "1行目、「Edit_Zip」: 1列目と3列目がどちらも お届け先 郵便番号 を指定しています";
    // Both issues are warnings: the column that cannot be set per row on row 1, and the
    // 41-character address on row 2.
    QTest::newRow("a column not set per row, an address too long")
        << QByteArray("ComboBox_SEL,Edit_Add1\n1,") + QString(41, u'東').toUtf8() + "\n" << QString()
        << "1行目、「ComboBox_SEL」: 用紙選択 は注文ごとには指定できないため、この列は読みません\n"
           "2行目、お届け先 おところ①: 41文字あります。警告:おところ①の文字数が多すぎます。　おところ②へ分割してください";
    QTest::newRow("a quote never closed") << QByteArray("Edit_Custo1,Edit_Add1\na,\"b\n") << QString()
                                          << "2行目: 2列目で開いた引用符 (\") が閉じていません";
    QTest::newRow("neither UTF-8 nor code page 932")
        << QByteArray("Edit_Custo1\n\xFF\n") << QString()
        << "UTF-8 としても Shift_JIS としても読めない文字があります (UTF-8 ではファイルの2行目、Shift_JIS では2行目)";
    // A tab-separated header read with the preset named in the rows below.
    const QByteArray amazon = "order-id\tproduct-name\trecipient-name\tship-address-1\tship-address-2\tship-address-3\t"
                              "ship-city\tship-state\tship-postal-code\tship-phone-number\n";
    // Removing one column from the header makes the preset refuse the file at row 1, naming the
    // missing column and the preset's caption.
    QTest::newRow("a preset's column missing") << QByteArray(amazon).replace("recipient-name\t", "") + "1\n" << "amazon"
        << "1行目: 「recipient-name」 の列がありません。形式「Amazon (注文レポート, タブ区切り)」 が読む列です。"
           "別の種類のファイルではありませんか？";
    // Both rows carry order 1 with different names; the second is refused because one order gets
    // one slip.
    QTest::newRow("one order to two addresses")
        << amazon + "1\ta\t山田\t\t\t\t\t\t1000001\t\n1\tb\t佐藤\t\t\t\t\t\t1000001\t\n" << "amazon"
        << "3行目、お届け先 おなまえ: 注文 1 の宛先が2行目と違います。一つの注文に送り状は一枚です";
    const QByteArray yahoo = "OrderId,ShipRequestDate,ShipRequestTime,ShipFirstName,ShipLastName,ShipZipCode,ShipPrefecture,"
                             "ShipCity,ShipAddress1,ShipAddress2,ShipPhoneNumber,Title\n";
    // A time slot with no matching box on the slip is refused rather than moved to a near box; the
    // map's "slot" table decides.
    QTest::newRow("a time slot the form has no box for")
        << yahoo + "1,,14:00-16:00,a,b,1000001,,,,,,x\n" << "yahoo"
        << "2行目、「ShipRequestTime」: 「14:00-16:00」はゆうパックの時間帯 14時頃~16時頃 で、伝票に同じ欄がありません "
           "(9→13、13→15、15→17、17→19)。列の対応表の \"slot\" の表で欄を決めてください";
    // A value that is not a readable time slot is refused, with the values that can be read
    // listed.
    QTest::newRow("no time slot at all")
        << yahoo + "1,,夕方,a,b,1000001,,,,,,x\n" << "yahoo"
        << "2行目、「ShipRequestTime」: 「夕方」は読める時間帯ではありません (読める値: 午前中、指定なし)。時間帯を推測はしません";
    // A postal code a spreadsheet has turned into a date cannot be turned back, so it is reported
    // as lost.
    QTest::newRow("a postal code made a date")
        << yahoo + "1,,,a,b,2024/3/15,,,,,,x\n" << "yahoo"
        << "2行目、お届け先 郵便番号: 「2024/3/15」は表計算ソフトが数字を日付に変えたものです。元の数字は分かりません";
    // A six-digit postal code gets its dropped leading zero back: 600001 is read as 060-0001, and
    // the message says so.
    QTest::newRow("a zero put back")
        << yahoo + "1,,,a,b,600001,,,,,,x\n" << "yahoo"
        << "2行目、お届け先 郵便番号: 「600001」は先頭の0が落ちているため、060-0001 と読みました";
}

void TestOrderList::saysIssuesInJapanese()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, preset);
    QFETCH(QString, issues);
    // An empty preset means a default ColumnMap, with columns matched by field name; otherwise
    // OrderPresets::load, whose empty optional fails the QVERIFY.
    const std::optional<mivo::ColumnMap> map = preset.isEmpty() ? mivo::ColumnMap() : mivo::OrderPresets::load(preset);
    QVERIFY(map);
    const OrderList::Result r = OrderList::parse(bytes, TShipment(), *map);
    QStringList said;
    for (const QList<OrderList::Issue> *list : {&r.errors, &r.warnings}) {
        for (const OrderList::Issue &issue : *list)
            said.append(issue.japaneseWithRow());
    }
    QCOMPARE(said.join(u'\n'), issues);
}

void TestOrderList::refusesHugeFileBySize()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile big(dir.filePath(QStringLiteral("orders.csv")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.write("Edit_Custo1\n") > 0);
    QVERIFY(big.resize(100 * 1024 * 1024));  // sparse: no disk is spent
    big.close();
    // read refuses from the size alone: 104857600 bytes is over the 16777216-byte limit.
    const OrderList::Result r = OrderList::read(big.fileName(), TShipment());
    QVERIFY(r.shipments.empty());
    QCOMPARE(describe(r.errors), QStringLiteral("104857600 bytes; an order list of more than 16777216 bytes (16 MiB) is refused"));

    // A folder is refused by its kind, with its own message.
    QCOMPARE(describe(OrderList::read(dir.path(), TShipment()).errors), QStringLiteral("a folder, not a file"));
}

void TestOrderList::capsRowsAndIssues()
{
    QByteArray rows = "Edit_Custo1\n";
    for (int i = 0; i < OrderList::kMaxRows; ++i)
        rows += "a\n";
    // Exactly kMaxRows order rows are still accepted.
    QCOMPARE(OrderList::parse(rows, TShipment()).shipments.size(), std::size_t(OrderList::kMaxRows));
    // One row more exceeds the cap: with the header as row 1, the 10001st order is row 10002.
    const OrderList::Result tooMany = OrderList::parse(rows + "b\n", TShipment());
    QVERIFY(tooMany.shipments.empty());
    QCOMPARE(describe(tooMany.errors), QStringLiteral("row 10002: more than 10000 order rows; split the list"));

    // "x" is no flag, so every row below the header is an error.
    QByteArray bad = "CheckBox_My\n";
    for (int i = 0; i < OrderList::kMaxIssues + 5; ++i)
        bad += "x\n";
    const OrderList::Result r = OrderList::parse(bad, TShipment());
    // Only kMaxIssues errors are listed, followed by one summary: kMaxIssues + 5 bad rows give
    // kMaxIssues + 1 entries, the last counting the 5 not listed.
    QCOMPARE(r.errors.size(), OrderList::kMaxIssues + 1);
    QCOMPARE(r.errors.back().toString(), QStringLiteral("and 5 more errors, not listed"));
}

void TestOrderList::readsValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");  // the field as JSON would show it
    QTest::newRow("flag 1") << "CheckBox_My" << "1" << "true";
    // Blanks around a flag are trimmed, and upper-case TRUE reads as true.
    QTest::newRow("flag TRUE") << "CheckBox_My" << " TRUE " << "true";
    QTest::newRow("flag circle") << "CheckBox_My" << "○" << "true";
    // A full-width digit reads like its half-width form.
    QTest::newRow("flag full-width 1") << "CheckBox_My" << "１" << "true";
    QTest::newRow("flag empty") << "CheckBox_My" << "" << "false";
    QTest::newRow("flag false") << "CheckBox_Date_1" << "false" << "false";
    QTest::newRow("date with slashes, no zeros") << "DateTimePicker_1" << "2027/1/5" << "2027-01-05";
    QTest::newRow("date with dashes") << "DateTimePicker_1" << "2027-01-05" << "2027-01-05";
    // An empty date cell leaves the base's date, which readsValues sets.
    QTest::newRow("empty date keeps today") << "DateTimePicker_1" << "" << "2026-06-01";
    // A leading = comes through as text, neither stripped nor escaped.
    QTest::newRow("formula stays text") << "Edit_G1" << "=cmd|' /C calc'!A0" << "=cmd|' /C calc'!A0";
    QTest::newRow("plus and at stay text") << "Edit_G2" << "+1-2 @SUM(A1)" << "+1-2 @SUM(A1)";
    // Unlike flags, text fields keep their surrounding blanks.
    QTest::newRow("blanks kept in text") << "Edit_Custo1" << " 山田 " << " 山田 ";
    // This field is free text and is not checked as a date.
    QTest::newRow("delivery date taken whole") << "Edit_de_date1" << "abc" << "abc";
    // Full-width digits and brackets in a phone number are made half-width.
    QTest::newRow("phone made half-width") << "Edit_tel" << "（０３）１２３４" << "(03)1234";
}

void TestOrderList::readsValues()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TShipment base;
    base.DateTimePicker_1 = QDate(2026, 6, 1);
    QString quoted = value;
    // Doubling every quote and wrapping the value in quotes makes any value, commas and quotes
    // included, one CSV field.
    quoted.replace(u'"', QStringLiteral("\"\""));
    // A second column, so that a row with an empty value is still an order.
    const QByteArray list = (column + QStringLiteral(",Edit_Add2\n\"") + quoted + QStringLiteral("\",x\n")).toUtf8();
    const OrderList::Result r = OrderList::parse(list, base);
    QCOMPARE(describe(r.errors), QString());
    QCOMPARE(r.shipments.size(), std::size_t(1));
    const TShipment &s = r.shipments.front();
    // Picks the one field the column sets and renders it as text: flags through QVariant as "true"
    // or "false", dates in ISO form; any other column falls to the phone field.
    const QString got = column == u"CheckBox_My"_qs          ? QVariant(s.CheckBox_My).toString()
                        : column == u"CheckBox_Date_1"_qs    ? QVariant(s.CheckBox_Date_1).toString()
                        : column == u"DateTimePicker_1"_qs   ? s.DateTimePicker_1.toString(Qt::ISODate)
                        : column == u"Edit_G1"_qs            ? s.Edit_G1
                        : column == u"Edit_G2"_qs            ? s.Edit_G2
                        : column == u"Edit_Custo1"_qs        ? s.Edit_Custo1
                        : column == u"Edit_de_date1"_qs      ? s.Edit_de_date1
                                                             : s.Edit_tel.text();
    QCOMPARE(got, expected);
}

void TestOrderList::rowIsANewRecipientOnTheBase()
{
    // The base is the slip typed before (or stored at the last close): only its sender and
    // shipping date belong on an order's page.
    TShipment base;
    base.Edit_tel = QStringLiteral("099-999-9999");
    base.Edit_Add1 = QStringLiteral("前回のお届け先");
    base.Edit_G1 = QStringLiteral("菓子");
    base.Edit_de_date1 = QStringLiteral("12");
    base.Edit_de_date2 = QStringLiteral("17");
    base.CheckBox_t1 = true;
    base.Edit_My = QStringLiteral("ショップ");
    base.DateTimePicker_1 = QDate(2026, 12, 14);
    // Each row starts from the base, but the recipient, goods, delivery date and time slots come
    // back empty; only Edit_My and the shipping date carry over, as the loop checks.
    const OrderList::Result r = OrderList::parse("Edit_Custo1,CheckBox_t4\n山田,1\n佐藤,0\n", base);
    QCOMPARE(r.shipments.size(), std::size_t(2));
    for (const TShipment &s : r.shipments) {
        QCOMPARE(s.Edit_tel.text(), QString());
        QCOMPARE(s.Edit_Add1, QString());
        QCOMPARE(s.Edit_G1, QString());
        QCOMPARE(s.Edit_de_date1 + s.Edit_de_date2, QString());
        QVERIFY(!s.CheckBox_t1);
        QCOMPARE(s.Edit_My, QStringLiteral("ショップ"));
        QCOMPARE(s.DateTimePicker_1, QDate(2026, 12, 14));
    }
    QCOMPARE(r.shipments[0].Edit_Custo1, QStringLiteral("山田"));
    QVERIFY(r.shipments[0].CheckBox_t4);
    // "0" in a flag column reads as false.
    QVERIFY(!r.shipments[1].CheckBox_t4);
}

void TestOrderList::warnsOfLongAddressLine_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("warned");
    // The warning starts just past 40 characters.
    QTest::newRow("40 characters") << 40 << false;
    QTest::newRow("41 characters") << 41 << true;
}

void TestOrderList::warnsOfLongAddressLine()
{
    QFETCH(int, length);
    QFETCH(bool, warned);
    const OrderList::Result r = OrderList::parse("Edit_Add1\n" + QString(length, u'東').toUtf8() + "\n", TShipment());
    // Even with the warning, the row still gives a shipment.
    QCOMPARE(r.shipments.size(), std::size_t(1));  // a warning stops nothing
    // The warning is also put into the slip's Label_Warning, which stays empty at 40 characters.
    QCOMPARE(r.shipments.front().Label_Warning.isEmpty(), !warned);
    QCOMPARE(describe(r.warnings),
             warned ? QStringLiteral("row 2, Edit_Add1: 41 characters: ") + TShipment::addressWarningText() : QString());
}

void TestOrderList::columnsNotSetPerRowAreIgnored()
{
    TShipment base;
    base.ComboBox_SEL = 1;
    // The header holds two fields that cannot be set per row, a name field, an unnamed column and
    // an unknown one.
    const OrderList::Result r = OrderList::parse("ComboBox_SEL,Label_Prn_Top,Edit_Custo1,,Memo1\n0,99,a,x,y\n", base);
    QCOMPARE(describe(r.errors), QString());
    QCOMPARE(describe(r.warnings), QStringLiteral("row 1, ComboBox_SEL: ComboBox_SEL is not set per row; the column is ignored\n"
                                                  "row 1, Label_Prn_Top: Label_Prn_Top is not set per row; the column is ignored"));
    // An unnamed column is listed by its position counted from 1, an unknown one by its name;
    // neither gives a warning.
    QCOMPARE(r.ignoredColumns, (QStringList{QStringLiteral("(column 4, no name)"), QStringLiteral("Memo1")}));
    QCOMPARE(r.shipments.size(), std::size_t(1));
    // The row's 0 is not read, so the base's ComboBox_SEL of 1 survives.
    QCOMPARE(r.shipments.front().ComboBox_SEL, 1);
    // Label_Prn_Top keeps its value, not the row's 99.
    QCOMPARE(r.shipments.front().Label_Prn_Top, QStringLiteral("0"));
}

void TestOrderList::columnMapRenamesColumns()
{
    OrderList::ColumnMap map;
    // readColumnMap fills map and returns no message when the JSON file is accepted.
    QCOMPARE(OrderList::readColumnMap(fixture(QStringLiteral("shop_columns.json")), map), std::nullopt);
    const OrderList::Result r = OrderList::read(fixture(QStringLiteral("shop_orders.csv")), TShipment(), map);
    QCOMPARE(describe(r.errors), QString());
    QCOMPARE(r.ignoredColumns, QStringList{QStringLiteral("備考")});  // the order number is mapped away quietly
    QCOMPARE(r.shipments.size(), std::size_t(1));
    const TShipment &s = r.shipments.front();
    QCOMPARE(s.Edit_Zip.text(), QStringLiteral("060-0001"));
    QCOMPARE(s.Edit_Add1, QStringLiteral("北海道札幌市中央区北1条西1"));
    QCOMPARE(s.Edit_Custo1, QStringLiteral("鈴木一郎"));
    QCOMPARE(s.Edit_tel.text(), QStringLiteral("011-123-4567"));
    QCOMPARE(s.Edit_G1, QStringLiteral("カニ \"特大\""));
}

void TestOrderList::refusesBadColumnMap_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    // The message carries the JSON parser's offset and error text.
    QTest::newRow("not JSON") << QByteArray("{\"a\": ") << "invalid JSON at offset 6: unterminated object";
    QTest::newRow("an array") << QByteArray("[]") << "expected one JSON object {\"column header\": \"field name\"} or {\"fields\": {...}}";
    // Each key must map to a field name string or null; a number is refused.
    QTest::newRow("a number") << QByteArray("{\"zip\": 1}") << "\"zip\": a field name or null, please";
    QTest::newRow("a typo") << QByteArray("{\"zip\": \"Edit_zip\"}") << "\"zip\": \"Edit_zip\" is no field a column can set";
    // Fields a column may not set, as in this row and the next, are refused with the same message
    // as a misspelt name.
    QTest::newRow("an offset") << QByteArray("{\"top\": \"Label_Prn_Top\"}") << "\"top\": \"Label_Prn_Top\" is no field a column can set";
    QTest::newRow("the paper feed") << QByteArray("{\"feed\": \"ComboBox_SEL\"}") << "\"feed\": \"ComboBox_SEL\" is no field a column can set";
}

void TestOrderList::refusesBadColumnMap()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    OrderList::ColumnMap map;
    map.renames = {{QStringLiteral("kept"), QStringLiteral("Edit_Zip")}};
    // value_or(QString()) turns an accepted map into an empty string, which no row expects.
    QCOMPARE(OrderList::parseColumnMap(json, map).value_or(QString()), error);
    QCOMPARE(map.renames.size(), 1);  // a refused map leaves the old one
}

namespace {

// The exit code and both captured outputs of one batch run.
struct Run {
    // -1 means the command never ran because the capture files could not be opened.
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// The command in this process, its standard output and error caught in files: it writes
// through stdio as mivo_tool does.
Run runBatch(const QStringList &args)
{
    Run run;
    QTemporaryDir dir;
    // The capture files live in dir, which is removed when runBatch returns, after both are read.
    QFile out(dir.filePath(QStringLiteral("out"))), err(dir.filePath(QStringLiteral("err")));
    if (!out.open(QIODevice::ReadWrite) || !err.open(QIODevice::ReadWrite))
        return run;
    // Flushing stdio before the swap keeps earlier output out of the capture files; flushing after
    // the run pushes the command's buffered output into them before the descriptors are put back.
    std::fflush(stdout);
    std::fflush(stderr);
    // The original descriptors are kept by dup so they can be restored, then closed.
    const int savedOut = ::dup(1), savedErr = ::dup(2);
    ::dup2(out.handle(), 1);
    ::dup2(err.handle(), 2);
    run.code = mivo::tool::runBatch(args);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    // Both files were written through descriptors 1 and 2, so each QFile is rewound before it is
    // read back.
    out.seek(0);
    err.seek(0);
    run.out = out.readAll();
    run.err = err.readAll();
    return run;
}

} // namespace

void TestOrderList::batchCommand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // stderrHas is a substring that standard error must contain; every refusal here exits with 2.
    QTest::addColumn<QString>("stderrHas");
    const QString good = fixture(QStringLiteral("orders_utf8.csv"));
    QTest::newRow("no list") << QStringList{"--check"} << 2 << "no order list given";
    QTest::newRow("two lists") << QStringList{good, good} << 2 << "one order list only";
    QTest::newRow("printer and pdf") << QStringList{"--printer", "p", "--pdf", "f.pdf", good} << 2 << "either --printer or --pdf";
    QTest::newRow("sender 11") << QStringList{"--sender", "11", "--check", good} << 2 << "--sender takes a profile from 1 to 10";
    QTest::newRow("value missing") << QStringList{"--check", good, "--columns"} << 2 << "--columns needs a value";
    QTest::newRow("unknown option") << QStringList{"--force", good} << 2 << "unknown argument '--force'";
    // A start dir that does not exist is refused before the list is read.
    QTest::newRow("start dir missing") << QStringList{"--start-dir", "/nonexistent-mivo", "--check", good} << 2 << "is no folder";
    QTest::newRow("bad column map") << QStringList{"--columns", good, "--check", good} << 2 << "invalid JSON";
    QTest::newRow("preset and column map") << QStringList{"--preset", "amazon", "--columns", "m.json", good} << 2
                                           << "give either --preset or --columns, once";
    // The fixture folder that serves as the start dir for the checks below.
    const QString start = fixture(QStringLiteral("start"));
    QTest::newRow("unknown preset") << QStringList{"--start-dir", start, "--preset", "ebay", "--check", good} << 2
                                    << "--preset: no preset 'ebay' (amazon, shopify, yahoo, makeshop, rakuten, base, colorme, qoo10)";
    QTest::newRow("a preset not yet available") << QStringList{"--start-dir", start, "--preset", "aupay", "--check", good} << 2
                                                << "--preset: 'aupay' is not yet available: the order CSV's Japanese column names";
    QTest::newRow("missing list") << QStringList{"--start-dir", start, "--check", "/nonexistent-mivo/orders.csv"} << 2
                                  << "cannot be opened";
    // Without a column map, shop_orders.csv has no header that names a field, so its row 1 is
    // refused.
    QTest::newRow("bad rows listed") << QStringList{"--start-dir", start, "--check", fixture(QStringLiteral("shop_orders.csv"))}
                                     << 2 << "row 1: no column names a shipment field";
    // With the batch fixture folder as the start dir, the missing sender profile is reported by a
    // message naming my0.txt.
    QTest::newRow("no sender profile") << QStringList{"--start-dir", fixture(QString()), "--check", good} << 2 << "my0.txt";
    // A successful check exits with 0 and still reports the ignored column on standard error.
    QTest::newRow("check") << QStringList{"--start-dir", start, "--sender", "1", "--check", good} << 0
                           << "columns ignored (no field of that name): 注文番号";
}

void TestOrderList::batchCommand()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    const Run run = runBatch(args);
    QCOMPARE(run.code, code);
    // On failure QVERIFY2 prints the captured standard error.
    QVERIFY2(QString::fromUtf8(run.err).contains(stderrHas), run.err.constData());
    if (code != mivo::tool::kOk) {
        // A refused run writes nothing on standard output.
        QVERIFY(run.out.isEmpty());
        return;
    }
    // On success standard output holds a JSON object with rows, encoding and the shipments, each
    // keyed by field name.
    const QJsonObject out = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(out.value(u"rows"_qs).toInt(), 2);
    QCOMPARE(out.value(u"encoding"_qs).toString(), QStringLiteral("UTF-8"));
    const QJsonArray shipments = out.value(u"shipments"_qs).toArray();
    QCOMPARE(shipments.size(), 2);
    QCOMPARE(shipments.at(1).toObject().value(u"Edit_Custo1"_qs).toString(), QStringLiteral("佐藤花子"));
}

// Opening a FIFO waits for a writer: the batch must refuse it by its kind, at once, as the
// program's other readers do.
void TestOrderList::batchRefusesWhatIsNoRegularFile_data()
{
    // true puts the FIFO where the order list goes, false where the column map goes.
    QTest::addColumn<bool>("listIsFifo");
    QTest::newRow("order list is a FIFO") << true;
    QTest::newRow("column map is a FIFO") << false;
}

void TestOrderList::batchRefusesWhatIsNoRegularFile()
{
    QFETCH(bool, listIsFifo);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString good = fixture(QStringLiteral("orders_utf8.csv"));
    // The other slot gets a real file, so the FIFO is the only input that can be refused.
    const QStringList args{QStringLiteral("--start-dir"), fixture(QStringLiteral("start")), QStringLiteral("--check"),
                           QStringLiteral("--columns"), listIsFifo ? fixture(QStringLiteral("shop_columns.json")) : fifo,
                           listIsFifo ? fifo : good};
    const Run run = runBatch(args);
    // The refusal comes with kBadInput and a "not a regular file" message, and no JSON on standard
    // output.
    QCOMPARE(run.code, mivo::tool::kBadInput);
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("not a regular file")), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

// A map of one's own in the composing form, from a file, as a preset is read.
void TestOrderList::batchTakesAComposingMap_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result");  // the slip's name and address, or what standard error says
    // Field values are templates filled from the named columns of shop_orders.csv; the expected
    // result joins the slip's name, address and goods with |.
    QTest::newRow("composed") << QByteArray(R"({"fields": {"Edit_Custo1": "{氏名} 様", "Edit_Zip": "{郵便番号}"},
                                             "address": "{住所1} {住所2}",
                                             "items": {"order": "{注文番号}", "name": "{商品名}"}})")
                              << 0 << "鈴木一郎 様|北海道札幌市中央区北1条西1|カニ \"特大\"";
    // A template naming a column the file lacks is refused, and the message names the map file.
    QTest::newRow("a column the file lacks") << QByteArray(R"({"fields": {"Edit_Custo1": "{お名前}"}})") << 2
                                             << "no column お名前, which the column map m.json reads";
}

void TestOrderList::batchTakesAComposingMap()
{
    QFETCH(QByteArray, map);
    QFETCH(int, code);
    QFETCH(QString, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("m.json")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(map) == map.size());
    file.close();
    const Run run = runBatch({QStringLiteral("--start-dir"), fixture(QStringLiteral("start")), QStringLiteral("--check"),
                              QStringLiteral("--columns"), file.fileName(), fixture(QStringLiteral("shop_orders.csv"))});
    QCOMPARE(run.code, code);
    if (code != mivo::tool::kOk) {
        QVERIFY2(QString::fromUtf8(run.err).contains(result), run.err.constData());
        return;
    }
    QVERIFY2(run.err.isEmpty(), run.err.constData());  // a composing map lists no unused column
    // Only one order is in shop_orders.csv, so exactly one slip is expected.
    const QJsonArray shipments = QJsonDocument::fromJson(run.out).object().value(u"shipments"_qs).toArray();
    QCOMPARE(shipments.size(), 1);
    const QJsonObject s = shipments.at(0).toObject();
    QCOMPARE(QStringList({s.value(u"Edit_Custo1"_qs).toString(), s.value(u"Edit_Add1"_qs).toString(),
                          s.value(u"Edit_G1"_qs).toString()})
                 .join(u'|'),
             result);
}

// The list needs no order list; a preset known only from its description says so.
void TestOrderList::batchListsPresets()
{
    const Run run = runBatch({QStringLiteral("--list-presets")});
    QCOMPARE(run.code, mivo::tool::kOk);
    QVERIFY(run.err.isEmpty());
    // Preset lines start at the left with the preset's name as their first word; indented lines
    // are notes on the preset above.
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n');
    QStringList names;
    for (const QString &line : lines) {
        if (!line.isEmpty() && !line.startsWith(u' '))
            names.append(line.section(u' ', 0, 0));
    }
    // The names come back in this order, including the presets that carry notes.
    QCOMPARE(names, (QStringList{"amazon", "shopify", "yahoo", "makeshop", "rakuten", "base", "colorme", "qoo10", "aupay",
                                 "stores"}));
    // noteOf returns the trimmed line after the first line that starts with the name, or an empty
    // string when none follows.
    const auto noteOf = [&](const char16_t *name) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(name); });
        return line != lines.end() && line + 1 != lines.end() ? (line + 1)->trimmed() : QString();
    };
    QVERIFY(noteOf(u"yahoo ").startsWith(QStringLiteral("unconfirmed:")));
    QVERIFY(noteOf(u"qoo10 ").startsWith(QStringLiteral("unconfirmed:")));
    QVERIFY(noteOf(u"stores ").startsWith(QStringLiteral("not yet available:")));
    // A preset's caption is also listed, with its note in parentheses.
    QVERIFY(QString::fromUtf8(run.out).contains(QStringLiteral("楽天市場 (RMS 受注CSV) (列名未確認)")));
}

void TestOrderList::batchAnswersHelp()
{
    const Run run = runBatch({QStringLiteral("--help")});
    QCOMPARE(run.code, mivo::tool::kOk);
    // Help goes to standard output with exit code 0, not to standard error.
    QVERIFY2(run.out.startsWith("usage: mivo_tool batch [--printer NAME | --pdf FILE]"), run.out.constData());
    QVERIFY(run.err.isEmpty());
}

// QTEST_MAIN creates a full application object, unlike the GUI-less main in test_csv.cpp.
QTEST_MAIN(TestOrderList)
#include "test_order_list.moc"
