/*
 * Exercises PrinterRegistration against a RecordingPrinter holding three printers. The tests cover
 * selecting a printer by the number in Label_PrinterIndex, and choosing a feed, which reads that
 * feed's section of the registration file and selects its printer by name before number. They also
 * cover registering a printer through a scripted setup dialog. Each test builds a fresh TShipment,
 * often marking the three information lines "old" so that untouched lines show up, and compares
 * the lines as strings. File tests work on a temporary copy of a fixture and compare raw CP932
 * bytes; FailingDevice, passed as the write seam, shows that a failed write leaves the old file
 * whole.
 */
#include "shipment/Shipment.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "tests/support/RecordingPrinter.h"
#include "print/PrinterRegistration.h"

#include "FailingDevice.h"
#include "FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

namespace {

// The fixture holds the two sections that registerPrinter_data spells out as hand and cont.
const QString kFixture = QStringLiteral(MIVO_TEST_DATA "/files/registration.ini");

// Three printers, the third the system's default; the second reports no paper sizes or no
// bins when a test says so.
RecordingPrinter threePrinters(bool secondHasSizes = true, bool secondHasBins = true)
{
    // Only Beta gets paper sizes and bins, with index 1, so the entry shown differs from the first
    // one.
    std::vector<RecordingPrinter::Device> devices(3);
    devices[0].name = QStringLiteral("Alpha");
    devices[1].name = QStringLiteral("Beta");
    // The padded name checks that a queue name is shown with its blanks while the trimmed "Gamma"
    // still finds it.
    devices[2].name = QStringLiteral("  Gamma  ");
    devices[1].paperSizes = QStringList{QStringLiteral("A4"), QStringLiteral("はがき")};
    devices[1].paperSizeIndex = 1;
    devices[1].bins = QStringList{QStringLiteral("Auto"), QStringLiteral("手差しトレイ")};
    devices[1].binIndex = 1;
    // reset() leaves the optional empty, meaning the printer reports no list at all.
    if (!secondHasSizes)
        devices[1].paperSizes.reset();
    if (!secondHasBins)
        devices[1].bins.reset();
    // The 2 makes Gamma the default printer, which the -1 row of selectPrinter_data relies on.
    return RecordingPrinter(devices, 2);
}

// What the three information lines show, one string each: "text|items|enabled".
QStringList lines(const TShipment &s)
{
    QStringList out;
    // The lines come in the order printer, paper size, bin, matching the expected rows of the data
    // functions.
    for (const InfoLine *l : {&s.ComboBox1, &s.ComboBox2, &s.ComboBox3})
        out << l->text + u'|' + l->items.join(u',') + (l->enabled ? QStringLiteral("|on") : QStringLiteral("|off"));
    return out;
}

// Gives each line the text "old", the single item "old" and index 0, so any line a call leaves
// alone reads "old|old"; enabled is not touched.
void showOld(TShipment &s)
{
    for (InfoLine *l : {&s.ComboBox1, &s.ComboBox2, &s.ComboBox3}) {
        l->items = QStringList{QStringLiteral("old")};
        l->itemIndex = 0;
        l->text = QStringLiteral("old");
    }
}

// The printer setup dialog as a user works it: it notes the printer it opened on, may pick
// another, and confirms or cancels.
class ScriptedSetupDialog : public TNkPrinterSetupDialog {
public:
    ScriptedSetupDialog(int pick, bool confirm) : m_pick(pick), m_confirm(confirm) {}
    // Records the index the dialog opened on, applies the scripted pick (none when it is negative)
    // and returns the scripted answer; openedOn starts at -2 so that a dialog that never ran
    // matches no expected index.
    bool execute(TNkPrinter &printer) override
    {
        openedOn = printer.printerIndex();
        if (m_pick >= 0)
            printer.setPrinterIndex(m_pick);
        return m_confirm;
    }
    int openedOn = -2;

private:
    int m_pick;
    bool m_confirm;
};

} // namespace

class TestPrinterRegistration : public QObject {
    Q_OBJECT
private slots:
    void selectPrinter_data();
    void selectPrinter();
    void selectPrinterRefusesText();
    void selectWithoutPrinters();
    void feedChange_data();
    void feedChange();
    void feedChangeByName_data();
    void feedChangeByName();
    void registerPrinter_data();
    void registerPrinter();
    void failedRegistrationKeepsFile();
    void writeEntryReplacesTheFileOnce();
};

void TestPrinterRegistration::selectPrinter_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("secondHasSizes");
    QTest::addColumn<bool>("secondHasBins");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("shown");

    const QString names = QStringLiteral("Alpha,Beta,  Gamma  ");
    QTest::newRow("number 1 fills all three lines") << "1" << true << true << 1
        << QStringList{"Beta|" + names + "|on", QStringLiteral("はがき|A4,はがき|on"), QStringLiteral("手差しトレイ|Auto,手差しトレイ|on")};
    // -1 selects index 2, the default printer given to the RecordingPrinter.
    QTest::newRow("-1 is the system's default printer") << "-1" << true << true << 2
        << QStringList{"  Gamma  |" + names + "|on", "A4|A4|on", "Auto|Auto|on"};
    // An out-of-range number leaves printer 0 selected and every line "old", while the label keeps
    // "7".
    QTest::newRow("number 7 of three printers selects 0 and leaves the lines") << "7" << true << true << 0
        << QStringList{"old|old|on", "old|old|on", "old|old|on"};
    // With no sizes reported, the size line is disabled and keeps its old contents, and the bin
    // line is not refreshed either.
    QTest::newRow("no paper sizes: size line off, bin line as it was") << "1" << false << true << 1
        << QStringList{"Beta|" + names + "|on", "old|old|off", "old|old|on"};
    // With no bins reported, the bin line stays enabled with its old items but shows empty text.
    QTest::newRow("no bins: bin line keeps its list, shows nothing") << "1" << true << false << 1
        << QStringList{"Beta|" + names + "|on", QStringLiteral("はがき|A4,はがき|on"), "|old|on"};
}

void TestPrinterRegistration::selectPrinter()
{
    QFETCH(QString, number);
    QFETCH(bool, secondHasSizes);
    QFETCH(bool, secondHasBins);
    QFETCH(int, selected);
    QFETCH(QStringList, shown);

    RecordingPrinter printer = threePrinters(secondHasSizes, secondHasBins);
    TShipment s;
    showOld(s);
    s.Label_PrinterIndex = number;
    // The PrinterRegistration is built for this one call only; its results are read back from s
    // and printer.
    PrinterRegistration(s, printer).SpeedButton_PRNSETClick();
    QCOMPARE(printer.printerIndex(), selected);
    QCOMPARE(lines(s), shown);
    // Selecting never rewrites the number the user typed, even when it was out of range.
    QCOMPARE(s.Label_PrinterIndex, number);
}

void TestPrinterRegistration::selectPrinterRefusesText()
{
    RecordingPrinter printer = threePrinters();
    printer.setPrinterIndex(1);
    // The log is cleared after the setup, so the empty-log check below sees only what the click
    // did.
    printer.clearLog();
    TShipment s;
    showOld(s);
    s.Label_PrinterIndex = QStringLiteral("プリンタ1");
    // Text that is not an integer raises EConvertError before the printer is touched, so the
    // index, the log and the lines all stay as they were.
    QVERIFY_THROWS_EXCEPTION(EConvertError, PrinterRegistration(s, printer).SpeedButton_PRNSETClick());
    QCOMPARE(printer.printerIndex(), 1);
    QCOMPARE(printer.log(), QStringList());
    QCOMPARE(lines(s), (QStringList{"old|old|on", "old|old|on", "old|old|on"}));
}

void TestPrinterRegistration::selectWithoutPrinters()
{
    // A default RecordingPrinter has no printers, so even number 0 raises ENkNoPrinter.
    RecordingPrinter printer;
    TShipment s;
    s.Label_PrinterIndex = QStringLiteral("0");
    QVERIFY_THROWS_EXCEPTION(ENkNoPrinter, PrinterRegistration(s, printer).SpeedButton_PRNSETClick());
}

void TestPrinterRegistration::feedChange_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("feed");
    QTest::addColumn<QStringList>("labels");  // printer number, top, left
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("printerLine");

    // The hand-feed section names a printer the list lacks and number 7, so selection falls back
    // to 0 and the line stays "old"; its top offset is stored as " 12 " and the label gets "12".
    QTest::newRow("hand feed registered with printer 7 of three")
        << true << 0 << QStringList{"7", "12", "-3"} << 0 << "old";
    // Offsets reach the labels as the stored text, "0x10" included.
    QTest::newRow("continuous feed, offsets as text") << true << 1 << QStringList{"1", "40", "0x10"} << 1 << "Beta";
    // Without a file every label reads 0 and printer 0 is shown.
    QTest::newRow("no registration file") << false << 1 << QStringList{"0", "0", "0"} << 0 << "Alpha";
    QTest::newRow("no feed chosen reads the defaults") << true << -1 << QStringList{"0", "0", "0"} << 0 << "Alpha";
}

void TestPrinterRegistration::feedChange()
{
    QFETCH(bool, withFile);
    QFETCH(int, feed);
    QFETCH(QStringList, labels);
    QFETCH(int, selected);
    QFETCH(QString, printerLine);

    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    if (withFile)
        QVERIFY(QFile::copy(kFixture, path));
    RecordingPrinter printer = threePrinters();
    TShipment s;
    showOld(s);
    s.Label_CurrentDir = dir.path();
    s.ComboBox_SEL = feed;
    PrinterRegistration(s, printer).ComboBox_SELChange();

    QCOMPARE((QStringList{s.Label_PrinterIndex, s.Label_Prn_Top, s.Label_Prn_Left}), labels);
    QCOMPARE(printer.printerIndex(), selected);
    QCOMPARE(s.ComboBox1.text, printerLine);
    // Choosing a feed writes nothing.
    QCOMPARE(readBytes(path), withFile ? readBytes(kFixture) : QByteArray("<missing>"));
}

void TestPrinterRegistration::feedChangeByName_data()
{
    QTest::addColumn<QString>("section");  // the hand feed's keys
    QTest::addColumn<QString>("number");   // Label_PrinterIndex afterwards
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("printerLine");

    QTest::newRow("the name at another number wins; the number follows it")
        << "PrnName=Beta\r\nPrnNoIndex=0\r\n" << "1" << 1 << "Beta";
    QTest::newRow("the name as written, blanks trimmed, finds a padded queue name")
        << "PrnName=Gamma\r\nPrnNoIndex=0\r\n" << "2" << 2 << "  Gamma  ";
    QTest::newRow("the name finds its printer where the number is no integer")
        << "PrnName=Alpha\r\nPrnNoIndex=abc\r\n" << "0" << 0 << "Alpha";
    QTest::newRow("a name the list lacks: the number rules")
        << "PrnName=Delta\r\nPrnNoIndex=1\r\n" << "1" << 1 << "Beta";
    QTest::newRow("a name the list lacks, a number past its end: printer 0, lines as they were")
        << "PrnName=Delta\r\nPrnNoIndex=7\r\n" << "7" << 0 << "old";
    QTest::newRow("a name in another case is another name")
        << "PrnName=beta\r\nPrnNoIndex=2\r\n" << "2" << 2 << "  Gamma  ";
    QTest::newRow("an empty name: the number rules") << "PrnName=\r\nPrnNoIndex=2\r\n" << "2" << 2 << "  Gamma  ";
}

// Queues come and go on a desktop: the registered name keeps the registered printer.
void TestPrinterRegistration::feedChangeByName()
{
    QFETCH(QString, section);
    QFETCH(QString, number);
    QFETCH(int, selected);
    QFETCH(QString, printerLine);

    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    // The whole file is built as text and then encoded to CP932 bytes, as the program stores it.
    const QByteArray file = Cp932Codec::encode(u"[手差し]\r\n"_qs + section + u"mivoPrn_Top=5\r\n"_qs);
    writeBytes(path, file);
    RecordingPrinter printer = threePrinters();
    TShipment s;
    showOld(s);
    s.Label_CurrentDir = dir.path();
    s.ComboBox_SEL = 0;
    PrinterRegistration(s, printer).ComboBox_SELChange();

    QCOMPARE(s.Label_PrinterIndex, number);
    QCOMPARE(printer.printerIndex(), selected);
    QCOMPARE(s.ComboBox1.text, printerLine);
    QCOMPARE(s.Label_Prn_Top, u"5"_qs);
    // ComboBox_SELChange only reads, so the file keeps its bytes even when the number label ends
    // up differing from PrnNoIndex.
    QCOMPARE(readBytes(path), file);
}

void TestPrinterRegistration::registerPrinter_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("feed");
    QTest::addColumn<int>("pick");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("openedOn");
    QTest::addColumn<QString>("file");

    // The fixture's two sections as stored; a row that registers the other feed expects this text
    // back unchanged, including the blanks in " 12 ".
    const QString hand = QStringLiteral("[手差し]\r\nPrnName=昔のプリンタ\r\nPrnNoIndex=7\r\nmivoPrn_Top= 12 \r\nmivoPrn_Left=-3\r\n");
    const QString cont = QStringLiteral("[連続(４インチ)]\r\nPrnName=Printer B\r\nPrnNoIndex=1\r\nmivoPrn_Top=40\r\nmivoPrn_Left=0x10\r\n");

    // The dialog opens on the feed's registered printer, not on the printer selected beforehand:
    // number 7 is missing, so it opens on 0. The pick of 2 is then stored as the trimmed "Gamma",
    // with the top offset rewritten as "12".
    QTest::newRow("hand feed: the other feed's section is untouched")
        << true << 0 << 2 << true << 0
        << QStringLiteral("[手差し]\r\nPrnName=Gamma\r\nPrnNoIndex=2\r\nmivoPrn_Top=12\r\nmivoPrn_Left=-3\r\n") + cont;
    // Cancelling still writes the section, using the printer the dialog opened on; "Printer B"
    // becomes "Beta", the name at index 1.
    QTest::newRow("cancelled dialog registers the registered printer")
        << true << 1 << -1 << false << 1
        << hand + QStringLiteral("[連続(４インチ)]\r\nPrnName=Beta\r\nPrnNoIndex=1\r\nmivoPrn_Top=40\r\nmivoPrn_Left=0x10\r\n");
    // The registered printer is missing, so the dialog opens on 0 and cancelling registers Alpha
    // at 0.
    QTest::newRow("cancelled dialog on a missing printer registers printer 0")
        << true << 0 << -1 << false << 0
        << QStringLiteral("[手差し]\r\nPrnName=Alpha\r\nPrnNoIndex=0\r\nmivoPrn_Top=12\r\nmivoPrn_Left=-3\r\n") + cont;
    // Without a file only the chosen feed's section is written, with both offsets 0.
    QTest::newRow("first registration creates only its feed's section")
        << false << 1 << 1 << true << 0
        << QStringLiteral("[連続(４インチ)]\r\nPrnName=Beta\r\nPrnNoIndex=1\r\nmivoPrn_Top=0\r\nmivoPrn_Left=0\r\n");
}

void TestPrinterRegistration::registerPrinter()
{
    QFETCH(bool, withFile);
    QFETCH(int, feed);
    QFETCH(int, pick);
    QFETCH(bool, confirm);
    QFETCH(int, openedOn);
    QFETCH(QString, file);

    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    if (withFile)
        QVERIFY(QFile::copy(kFixture, path));
    RecordingPrinter printer = threePrinters();
    // Index 1 is set beforehand so that openedOn shows whether the feed's registration replaced
    // it.
    printer.setPrinterIndex(1);
    TShipment s;
    s.Label_CurrentDir = dir.path();
    s.ComboBox_SEL = feed;
    ScriptedSetupDialog dialog(pick, confirm);
    PrinterRegistration(s, printer).BitBtn_PrnSetClick(dialog);

    QCOMPARE(dialog.openedOn, openedOn);
    // The file is decoded from CP932 so that the expected rows can be written as text.
    QCOMPARE(Cp932Codec::decode(readBytes(path)), file);
    QCOMPARE(s.Label_PrinterIndex, QString::number(printer.printerIndex()));
    // threePrinters() is built again only for its names; the line must show the name at the final
    // index, padding and all.
    QCOMPARE(s.ComboBox1.text, threePrinters().printerNames().at(printer.printerIndex()));
}

void TestPrinterRegistration::failedRegistrationKeepsFile()
{
    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    QVERIFY(QFile::copy(kFixture, path));
    RecordingPrinter printer = threePrinters();
    TShipment s;
    s.Label_CurrentDir = dir.path();
    // A budget of 0 makes the first write fail, and the dialog picks and confirms printer 2 so
    // that a write is attempted.
    qint64 budget = 0;
    ScriptedSetupDialog dialog(2, true);
    try {
        // The factory captures budget by reference, so budget must outlive this call, as it does
        // here.
        PrinterRegistration(s, printer, FailingDevice::factory(budget)).BitBtn_PrnSetClick(dialog);
        QFAIL("the registration was written");
    } catch (const EInOutError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    // The failed replacement leaves the fixture's bytes in place.
    QCOMPARE(readBytes(path), readBytes(kFixture));
}

// The position dialog's store: the four keys of one feed, one replacement of the file, the
// other feed's section keeps its bytes.
void TestPrinterRegistration::writeEntryReplacesTheFileOnce()
{
    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    QVERIFY(QFile::copy(kFixture, path));
    const QByteArray before = readBytes(path);
    int writes = 0;
    // With an unlimited budget, FailingDevice only passes writes through; the lambda counts the
    // devices it makes, one per replacement of the file.
    qint64 budget = std::numeric_limits<qint64>::max();
    const auto counting = [&](QIODevice &target) -> std::unique_ptr<QIODevice> {
        ++writes;
        return std::make_unique<FailingDevice>(target, budget);
    };
    // The name "  Beta " is stored trimmed.
    PrinterRegistration::writeEntry(path, QStringLiteral("連続(４インチ)"),
                                    {QStringLiteral("  Beta "), QStringLiteral("1"), QStringLiteral("30"),
                                     QStringLiteral("-12")},
                                    counting);
    QCOMPARE(writes, 1);
    // hand is the fixture up to the continuous-feed header, and that part must come back byte for
    // byte.
    const QByteArray hand = before.left(before.indexOf(Cp932Codec::encode(u"[連続")));
    QCOMPARE(readBytes(path),
             hand + Cp932Codec::encode(QStringLiteral("[連続(４インチ)]\r\nPrnName=Beta\r\nPrnNoIndex=1\r\n"
                                                      "mivoPrn_Top=30\r\nmivoPrn_Left=-12\r\n")));

    // Failing half way through the one write: the file keeps every byte.
    const QByteArray stored = readBytes(path);
    // At most 40 bytes pass before the seam fails, so the failure comes part way through the
    // rewritten file.
    budget = 40;
    QVERIFY_THROWS_EXCEPTION(EInOutError, PrinterRegistration::writeEntry(path, QStringLiteral("手差し"),
                                                                         {"X", "2", "0", "0"}, counting));
    // The failing attempt still made exactly one device, the second in all.
    QCOMPARE(writes, 2);
    QCOMPARE(readBytes(path), stored);
}

// main.cpp reaches this class only through this factory.
std::unique_ptr<QObject> makeTestPrinterRegistration() { return std::make_unique<TestPrinterRegistration>(); }

#include "test_printerregistration.moc"
