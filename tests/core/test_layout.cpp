/*
 * Checks the slip layout and its printing in three parts. TNk_d97_Dot::placements turns a
 * TShipment into numbered placements, each with text, a position in slip units, a face and a size,
 * and the tests compare them against whole expected tables. SlipMapping turns slip units into
 * printer dots from a resolution per axis and the top and left offsets, rounding half away from
 * zero. SLIP97_Prn first parses the resolution and offsets, which the shipment holds as text, then
 * draws each placement on a RecordingPrinter, whose log is read back to check every call it made.
 */
#include "shipment/Shipment.h"
#include "platform/Exceptions.h"
#include "tests/support/RecordingPrinter.h"
#include "print/Nk_d97Y_DotUnit.h"

#include <QTest>

#include <functional>

using namespace mivo;

using Setup = std::function<void(TShipment &)>;
// Lets a setup lambda travel in a QTest data column, so each row of placementConditions edits the
// shipment its own way.
Q_DECLARE_METATYPE(Setup)

namespace {

// Placements in a compact form: "No=Text@X,Y", only for those with text.
QStringList marks(const std::vector<TSlipPlacement> &list)
{
    QStringList out;
    for (const TSlipPlacement &p : list) {
        // Empty placements are left out here but still counted by numbers, so a row checks both
        // what is drawn and which placement numbers exist.
        if (!p.Text.isEmpty())
            out << QStringLiteral("%1=%2@%3,%4").arg(p.No).arg(p.Text).arg(p.X).arg(p.Y);
    }
    return out;
}

QList<int> numbers(const std::vector<TSlipPlacement> &list)
{
    QList<int> out;
    for (const TSlipPlacement &p : list)
        out << p.No;
    return out;
}

QList<int> range(int from, int to)
{
    QList<int> out;
    // Both ends are included: range(1, 3) is 1, 2, 3.
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

TShipment blankShipment()
{
    TShipment s;
    // A fixed shipping date makes placements 4 to 6 read 2015, 04 and 04 whenever the date is
    // printed.
    s.DateTimePicker_1 = QDate(2015, 4, 4);
    return s;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void placementConditions_data();
    void placementConditions();
    void fullTable();
    void scaleFactor_data();
    void scaleFactor();
    void mapping_data();
    void mapping();
    void geometryErrors_data();
    void geometryErrors();
    void drawingSetsFontOnlyWhereItChanges();
};

void TestLayout::placementConditions_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expectedMarks");
    QTest::addColumn<QList<int>>("expectedNumbers");

    // With the date box checked, as in a blank shipment, both groups 1 to 3 and 4 to 6 exist;
    // unchecking it drops 4 to 6, the printed date. Placement 7 exists only when a slot mark is
    // drawn.
    const QList<int> all = range(1, 6) + range(8, 22);
    QTest::newRow("empty shipment prints only the shipping date")
        << Setup([](TShipment &) {})
        << QStringList{u"4=2015@260,102"_qs, u"5=04@420,102"_qs, u"6=04@560,102"_qs} << all;
    QTest::newRow("date unchecked keeps the preferred delivery date")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_de_date1 = u"12"_qs;
               s.Edit_de_date2 = u"24"_qs;
               s.Edit_de_date3 = u"午前"_qs;
           })
        << QStringList{u"1=12@420,51"_qs, u"2=24@515,51"_qs, u"3=午前@592,60"_qs}
        << range(1, 3) + range(8, 22);
    // Among the slot boxes the lower-numbered checked one decides the mark: t2 with t3 gives y
    // 230, t3 with t4 gives y 140, and t1 in fullTable gives y 160; t5 leaves out placement 7
    // altogether.
    QTest::newRow("first checked slot wins: 13-15 before 15-17")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.CheckBox_t2 = true;
               s.CheckBox_t3 = true;
           })
        << QStringList{u"7=○@1215,230"_qs} << range(1, 3) + range(7, 22);
    QTest::newRow("15-17 is marked above 9-13")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.CheckBox_t3 = true;
               s.CheckBox_t4 = true;
           })
        << QStringList{u"7=○@1215,140"_qs} << range(1, 3) + range(7, 22);
    QTest::newRow("no preference prints no mark")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.CheckBox_t5 = true;
           })
        << QStringList{} << range(1, 3) + range(8, 22);
    // Seven digits, half or full width, split as the first three and the last four. Anything else
    // is cut by position, characters 0 to 2 and 4 onward: 12345678 gives 123 and 5678, 123a567
    // gives 123 and 567, a hyphen at position 3 falls in the gap, and 12 gives 12 and nothing.
    QTest::newRow("seven digits without hyphen are 3 + 4")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_Zip = u"1234567"_qs;
               s.Edit_MyZip = u"5300001"_qs;
           })
        << QStringList{u"12=123@495,328"_qs, u"13=4567@575,328"_qs, u"18=530@966,328"_qs, u"19=0001@1040,328"_qs}
        << range(1, 3) + range(8, 22);
    QTest::newRow("seven full-width digits without hyphen are 3 + 4")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_Zip = u"1234567"_qs;
               s.Edit_MyZip = u"０６００００１"_qs;
           })
        << QStringList{u"12=123@495,328"_qs, u"13=4567@575,328"_qs, u"18=０６０@966,328"_qs, u"19=０００１@1040,328"_qs}
        << range(1, 3) + range(8, 22);
    QTest::newRow("with hyphen the hyphen is never drawn")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_Zip = u"123-4567"_qs;
               s.Edit_MyZip = u"530-0001"_qs;
           })
        << QStringList{u"12=123@495,328"_qs, u"13=4567@575,328"_qs, u"18=530@966,328"_qs, u"19=0001@1040,328"_qs}
        << range(1, 3) + range(8, 22);
    QTest::newRow("eight characters without hyphen are cut by position")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_Zip = u"12345678"_qs;
               s.Edit_MyZip = u"123a567"_qs;
           })
        << QStringList{u"12=123@495,328"_qs, u"13=5678@575,328"_qs, u"18=123@966,328"_qs, u"19=567@1040,328"_qs}
        << range(1, 3) + range(8, 22);
    QTest::newRow("short postal code leaves the second group empty")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_Zip = u"12"_qs;
           })
        << QStringList{u"12=12@495,328"_qs} << range(1, 3) + range(8, 22);
    QTest::newRow("full-width sender postal code is cut by characters")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_MyZip = u"１２３－４５６７"_qs;
           })
        << QStringList{u"18=１２３@966,328"_qs, u"19=４５６７@1040,328"_qs} << range(1, 3) + range(8, 22);
    // Unchecking the sender box removes placements 17 to 22 even when the sender fields hold text.
    QTest::newRow("unchecked sender removes the whole sender block")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.CheckBox_My = false;
               s.Edit_My = u"佐藤"_qs;
               s.Edit_MyTEL = u"06-1111-2222"_qs;
               s.Edit_MyZip = u"530-0001"_qs;
           })
        << QStringList{} << range(1, 3) + range(8, 16);
    // No placement shortens or trims its text: a 30-character item name, and leading and trailing
    // blanks both half and full width, come out unchanged.
    QTest::newRow("a 30-character item name is drawn whole")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_G1 = QString(30, u'品');
           })
        << QStringList{u"8="_qs + QString(30, u'品') + u"@210,160"_qs} << range(1, 3) + range(8, 22);
    QTest::newRow("field text is drawn as held, blanks included")
        << Setup([](TShipment &s) {
               s.CheckBox_Date_1 = false;
               s.Edit_Custo1 = u"  山田　"_qs;
           })
        << QStringList{u"16=  山田　@210,525"_qs} << range(1, 3) + range(8, 22);
}

void TestLayout::placementConditions()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expectedMarks);
    QFETCH(QList<int>, expectedNumbers);
    TShipment s = blankShipment();
    setup(s);
    const auto list = TNk_d97_Dot::placements(s);
    QCOMPARE(marks(list), expectedMarks);
    QCOMPARE(numbers(list), expectedNumbers);
}

// Every position, face and size of the form, with every field filled.
void TestLayout::fullTable()
{
    TShipment s = blankShipment();
    s.Edit_de_date1 = u"d1"_qs;
    s.Edit_de_date2 = u"d2"_qs;
    s.Edit_de_date3 = u"d3"_qs;
    s.CheckBox_t1 = true;
    s.Edit_G1 = u"g1"_qs;
    s.Edit_G2 = u"g2"_qs;
    s.Edit_G3 = u"g3"_qs;
    s.Edit_tel = u"03-1234-5678"_qs;
    s.Edit_Zip = u"100-0001"_qs;
    s.Edit_Add1 = u"a1"_qs;
    s.Edit_Add2 = u"a2"_qs;
    s.Edit_Custo1 = u"name"_qs;
    s.Edit_MyTEL = u"06-9876-5432"_qs;
    s.Edit_MyZip = u"530-0001"_qs;
    s.Edit_MyADD1 = u"m1"_qs;
    s.Edit_MyADD2 = u"m2"_qs;
    s.Edit_My = u"me"_qs;

    // Two faces are used: the first for the wanted date, item names, addresses and names, and
    // Lucida Sans Unicode for the printed date, the slot mark, telephone numbers and postal codes.
    const QString m = u"ＭＳ Ｐ明朝"_qs;
    const QString l = u"Lucida Sans Unicode"_qs;
    const QStringList expected = {
        u"1 d1 420 51 "_qs + m + u" 14"_qs,     u"2 d2 515 51 "_qs + m + u" 14"_qs,
        u"3 d3 592 60 "_qs + m + u" 9"_qs,      u"4 2015 260 102 "_qs + l + u" 9"_qs,
        u"5 04 420 102 "_qs + l + u" 9"_qs,     u"6 04 560 102 "_qs + l + u" 9"_qs,
        u"7 ○ 1215 160 "_qs + l + u" 22"_qs,    u"8 g1 210 160 "_qs + m + u" 11"_qs,
        u"9 g2 210 200 "_qs + m + u" 11"_qs,    u"10 g3 210 240 "_qs + m + u" 11"_qs,
        u"11 03-1234-5678 230 326 "_qs + l + u" 10"_qs,
        u"12 100 495 328 "_qs + l + u" 8"_qs,   u"13 0001 575 328 "_qs + l + u" 8"_qs,
        u"14 a1 210 430 "_qs + m + u" 10"_qs,   u"15 a2 210 475 "_qs + m + u" 10"_qs,
        u"16 name 210 525 "_qs + m + u" 10"_qs,
        u"17 06-9876-5432 720 326 "_qs + l + u" 10"_qs,
        u"18 530 966 328 "_qs + l + u" 8"_qs,   u"19 0001 1040 328 "_qs + l + u" 8"_qs,
        u"20 m1 710 430 "_qs + m + u" 10"_qs,   u"21 m2 710 475 "_qs + m + u" 10"_qs,
        u"22 me 710 525 "_qs + m + u" 10"_qs,
    };
    QStringList actual;
    for (const TSlipPlacement &p : TNk_d97_Dot::placements(s))
        actual << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(p.No).arg(p.Text).arg(p.X).arg(p.Y).arg(p.FontName).arg(p.FontSize);
    QCOMPARE(actual, expected);
}

void TestLayout::scaleFactor_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<qint64>("factor");
    // The factor is dots per slip unit times 10000, which is dpi × 62.5: 600 gives 37500, or 3.75
    // dots per unit. An odd resolution lands on a half and goes to the even neighbour: 203 gives
    // 12687.5 → 12688 and 205 gives 12812.5 → 12812.
    QTest::newRow("300") << 300 << qint64(18750);
    QTest::newRow("360") << 360 << qint64(22500);
    QTest::newRow("600") << 600 << qint64(37500);
    QTest::newRow("720") << 720 << qint64(45000);
    QTest::newRow("1200") << 1200 << qint64(75000);
    QTest::newRow("203: half goes to the even neighbour above") << 203 << qint64(12688);
    QTest::newRow("205: half goes to the even neighbour below") << 205 << qint64(12812);
    QTest::newRow("-203: halves to even below zero too") << -203 << qint64(-12688);
}

void TestLayout::scaleFactor()
{
    QFETCH(int, dpi);
    QFETCH(qint64, factor);
    QCOMPARE(SlipMapping::scaleFactor(dpi), factor);
}

void TestLayout::mapping_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<qint64>("dotX");
    QTest::addColumn<qint64>("dotY");
    // A dot position is the unit times factor / 10000, rounded: 1215 × 3.75 = 4556.25 → 4556. At
    // 203 dpi the factor 12688 gives 1215 × 1.2688 = 1541.59 → 1542.
    QTest::newRow("600 dpi: 4556.25 and 191.25 round down") << 600 << 600 << 0 << 0 << 1215 << 51 << qint64(4556) << qint64(191);
    QTest::newRow("600 dpi: 1968.75 rounds up") << 600 << 600 << 0 << 0 << 210 << 525 << qint64(788) << qint64(1969);
    QTest::newRow("300 dpi") << 300 << 300 << 0 << 0 << 210 << 51 << qint64(394) << qint64(96);
    QTest::newRow("203 dpi: the four-decimal factor gives one dot more") << 203 << 203 << 0 << 0 << 1215 << 0 << qint64(1542) << qint64(0);
    // Left moves X and top moves Y, after rounding: 210 × 3.75 = 787.5 → 788, minus 12 is 776; 525
    // × 3.75 = 1968.75 → 1969, plus 30 is 1999.
    QTest::newRow("offsets are added after rounding, unscaled") << 600 << 600 << 30 << -12 << 210 << 525 << qint64(776) << qint64(1999);
    QTest::newRow("each axis has its own resolution") << 600 << 300 << 0 << 0 << 160 << 160 << qint64(600) << qint64(300);
    // At 100 dpi the factor is 6250: 4 × 0.625 = 2.5 → 3 and 12 × 0.625 = 7.5 → 8.
    QTest::newRow("an exact half rounds away from zero") << 100 << 100 << 0 << 0 << 4 << 12 << qint64(3) << qint64(8);
}

void TestLayout::mapping()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(qint64, dotX);
    QFETCH(qint64, dotY);
    const SlipMapping mapping(dpiX, dpiY, top, left);
    QCOMPARE(mapping.toDotX(x), dotX);
    QCOMPARE(mapping.toDotY(y), dotY);
}

void TestLayout::geometryErrors_data()
{
    QTest::addColumn<QString>("dpi");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("fails");
    // Empty offsets read as 0. An empty, zero, negative or non-integer resolution raises
    // EConvertError, and so does a non-integer or out-of-range offset.
    QTest::newRow("empty offsets count as 0") << u"600"_qs << QString() << QString() << false;
    QTest::newRow("negative offsets") << u"600"_qs << u"-30"_qs << u"-12"_qs << false;
    QTest::newRow("offset 1.5") << u"600"_qs << u"1.5"_qs << u"0"_qs << true;
    QTest::newRow("offset in letters") << u"600"_qs << u"0"_qs << u"abc"_qs << true;
    QTest::newRow("resolution not a number") << u"x600"_qs << u"0"_qs << u"0"_qs << true;
    QTest::newRow("resolution empty") << QString() << u"0"_qs << u"0"_qs << true;
    QTest::newRow("resolution 0") << u"0"_qs << u"0"_qs << u"0"_qs << true;
    QTest::newRow("negative resolution") << u"-600"_qs << u"0"_qs << u"0"_qs << true;
    QTest::newRow("offset beyond 32 bits") << u"600"_qs << u"4294967296"_qs << u"0"_qs << true;
    // At 2147483647 dpi the factor is about 1.34 × 10^11, so X 1215 would map to about 1.6 × 10^10
    // dots, beyond a 32-bit int.
    QTest::newRow("position beyond the device range") << u"2147483647"_qs << u"0"_qs << u"0"_qs << true;
}

// Nothing reaches the page when the geometry is bad: the page stays blank for the abort.
void TestLayout::geometryErrors()
{
    QFETCH(QString, dpi);
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(bool, fails);
    TShipment s = blankShipment();
    s.Label_dpix = dpi;
    s.Label_dpiy = u"600"_qs;
    s.Label_Prn_Top = top;
    s.Label_Prn_Left = left;
    RecordingPrinter printer({RecordingPrinter::Device{u"P"_qs}});
    // Clearing after beginDoc leaves in the log only what SLIP97_Prn does, so an empty log means
    // nothing was drawn.
    printer.beginDoc(u"t"_qs);
    printer.clearLog();
    bool threw = false;
    try {
        TNk_d97_Dot::SLIP97_Prn(s, printer);
    } catch (const EConvertError &e) {
        threw = true;
        QVERIFY(!e.message().isEmpty());
    }
    QCOMPARE(threw, fails);
    QCOMPARE(printer.log().isEmpty(), fails);
}

void TestLayout::drawingSetsFontOnlyWhereItChanges()
{
    TShipment s = blankShipment();
    s.CheckBox_t4 = true;
    s.Edit_G1 = u"g"_qs;
    s.Label_dpix = u"600"_qs;
    s.Label_dpiy = u"600"_qs;
    s.Label_Prn_Top = u"30"_qs;
    s.Label_Prn_Left = u"-12"_qs;
    RecordingPrinter printer({RecordingPrinter::Device{u"P"_qs}});
    printer.beginDoc(u"t"_qs);
    printer.clearLog();
    TNk_d97_Dot::SLIP97_Prn(s, printer);

    const QStringList log = printer.log();
    // Face, size, colour and brush are set once at the start, and colour and brush are never set
    // again.
    QCOMPARE(log.mid(0, 4), (QStringList{u"font ＭＳ Ｐ明朝"_qs, u"size 11"_qs, u"color 000000"_qs, u"brush ffffff"_qs}));
    QVERIFY(!log.mid(4).contains(u"color 000000"_qs));
    QVERIFY(!log.mid(4).contains(u"brush ffffff"_qs));

    // Replaying the log, each text is drawn in its placement's face and size, and no call
    // repeats the face or size already set.
    const auto list = TNk_d97_Dot::placements(s);
    QString face;
    QString size;
    size_t next = 0;
    // A font or size line equal to the current one fails the test. Each text line must come in
    // placement order with its placement's face and size, so every placement is drawn, even one
    // with empty text.
    for (const QString &line : log) {
        if (line.startsWith(u"font "_qs)) {
            QVERIFY2(line.mid(5) != face, qPrintable(line));
            face = line.mid(5);
        } else if (line.startsWith(u"size "_qs)) {
            QVERIFY2(line.mid(5) != size, qPrintable(line));
            size = line.mid(5);
        } else if (line.startsWith(u"text "_qs)) {
            QVERIFY(next < list.size());
            QCOMPARE(face, list[next].FontName);
            QCOMPARE(size, QString::number(list[next].FontSize));
            ++next;
        }
    }
    QCOMPARE(next, list.size());
    // With top 30 and left -12, the empty name at 210,525 is still drawn at 776,1999. The mark at
    // 1215,300 lands at 4556 - 12 = 4544 and 1125 + 30 = 1155.
    QVERIFY(log.contains(u"text 776 1999 "_qs));           // the recipient name, empty
    QVERIFY(log.contains(u"text 4544 1155 ○"_qs));         // the 17-19 mark at y 300
}

QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"
