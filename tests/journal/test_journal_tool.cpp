// The journal as a user of mivo_tool meets it: prints and batches leave entries, the journal
// command lists, exports, prints again and forgets them. Every run works in a temporary folder.

#include "tests/support/PdfWords.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Holds the outcome of one tool run. code stays -1 when the tool did not start, ran past the time
// limit or did not exit normally. A test expecting 0, 1 or 2 then fails instead of taking a crash
// as success.
struct Run {
    int code = -1;
    QByteArray out;
    QString err;
};

// Runs MIVO_TOOL in folder with input on standard input. With asAnother, the tool is started
// through setpriv as uid and gid 4242 with no supplementary groups. The read-only test asks for
// this only when running as root.
Run runTool(const QString &folder, const QStringList &args, const QByteArray &input = {}, bool asAnother = false)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    if (asAnother)
        p.start(u"setpriv"_s, QStringList{u"--reuid=4242"_s, u"--regid=4242"_s, u"--clear-groups"_s,
                                          QStringLiteral(MIVO_TOOL)} + args);
    else
        p.start(QStringLiteral(MIVO_TOOL), args);
    Run run;
    if (!p.waitForStarted())
        return run;
    // Closing the write channel right after writing gives the tool end of input. Without it, a
    // command that reads a shipment from standard input would wait until the time limit. An empty
    // input is closed the same way.
    p.write(input);
    p.closeWriteChannel();
    // After 60 s the tool is killed and waited for, so no process outlives the test. The run then
    // returns with code -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Returns empty bytes for a file that cannot be opened. The read-only test relies on this when it
// checks that the journal exists.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray sample()
{
    return readBytes(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
}

// Lists the journal as JSON. On a nonzero exit, the tool's standard error is printed as a warning.
// Output that is not a JSON array becomes an empty array, so the caller's size check fails with
// the reason in the log.
QJsonArray listed(const QString &folder, const QStringList &more = {})
{
    const Run run = runTool(folder, QStringList{u"journal"_s} + more);
    if (run.code != 0)
        qWarning("%s", qPrintable(run.err));
    return QJsonDocument::fromJson(run.out).array();
}

// Reads one field of the shipment object stored in an entry. A missing shipment or field gives an
// empty string.
QString shipmentField(const QJsonValue &entry, const QString &field)
{
    return entry.toObject().value(u"shipment"_s).toObject().value(field).toString();
}

} // namespace

class TestJournalTool : public QObject {
    Q_OBJECT
private slots:
    void printIsJournaledAndReprintedAlike();
    void noJournalLeavesNoFile();
    void printWithSlipNumberAndOrder_data();
    void printWithSlipNumberAndOrder();
    void batchJournalsEveryPage();
    void batchJournalsOrders();
    void csvOpensInASpreadsheetAsText();
    void forgetBeforeDeletesOlderEntries();
    void readOnlyJournalIsListed_data();
    void readOnlyJournalIsListed();
    void badArguments_data();
    void badArguments();
    void unusableJournalNeverStopsAPrint();
};

// The sample shipment goes in on standard input, and the PDF name is relative to the working
// folder. The entry stores the full path, as the check on file shows.
void TestJournalTool::printIsJournaledAndReprintedAlike()
{
    QTemporaryDir dir;
    const Run print = runTool(dir.path(), {u"print"_s, u"--pdf"_s, u"first.pdf"_s}, sample());
    QVERIFY2(print.code == 0, qPrintable(print.err));
    QJsonArray entries = listed(dir.path());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(shipmentField(entries[0], u"Edit_Custo1"_s), u"山田 太郎"_s);
    QCOMPARE(entries[0].toObject().value(u"file"_s).toString(), dir.filePath(u"first.pdf"_s));
    QCOMPARE(entries[0].toObject().value(u"source"_s).toString(), u"print"_s);

    // Entry 1 is the only entry so far, and it is reprinted into a new PDF. The tool answers with
    // a JSON object naming the entry it reprinted.
    const Run again = runTool(dir.path(), {u"journal"_s, u"--reprint"_s, u"1"_s, u"--pdf"_s, u"again.pdf"_s});
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QCOMPARE(QJsonDocument::fromJson(again.out).object().value(u"reprintOf"_s).toInt(), 1);

    // The reprint must lay out the same page. Every word is compared by text and by left and top
    // position, exactly. Requiring more than ten words stops an empty or failed page from passing
    // as equal.
    const QList<mivo::testing::PdfWord> first = mivo::testing::pdfWords(dir.filePath(u"first.pdf"_s));
    const QList<mivo::testing::PdfWord> second = mivo::testing::pdfWords(dir.filePath(u"again.pdf"_s));
    QVERIFY(first.size() > 10);
    QCOMPARE(second.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        QCOMPARE(second[i].text, first[i].text);
        QCOMPARE(second[i].xMin, first[i].xMin);
        QCOMPARE(second[i].yMin, first[i].yMin);
    }

    // The listing puts the newest entry first: index 0 is the reprint and index 1 the first print.
    entries = listed(dir.path());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].toObject().value(u"reprintOf"_s).toInt(), 1);
    // The form the reprint replaced was not shipped.
    QCOMPARE(entries[1].toObject().value(u"spoiled"_s).toObject().value(u"reason"_s).toString(), u"reprint"_s);
    QVERIFY(!entries[0].toObject().contains(u"spoiled"_s));
    // A search with full-width digits matches both entries, the original and the reprint.
    QCOMPARE(listed(dir.path(), {u"--search"_s, u"０３１２３４５６７８"_s}).size(), 2);
}

void TestJournalTool::noJournalLeavesNoFile()
{
    QTemporaryDir dir;
    const Run print = runTool(dir.path(), {u"print"_s, u"--no-journal"_s, u"--pdf"_s, u"a.pdf"_s}, sample());
    QVERIFY2(print.code == 0, qPrintable(print.err));
    // Only the PDF exists after the print. The same check is repeated after listing, which shows
    // that listing a folder with no journal reports zero entries without creating one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"a.pdf"_s});
    QCOMPARE(listed(dir.path()).size(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"a.pdf"_s});
}

void TestJournalTool::printWithSlipNumberAndOrder_data()
{
    // Each row adds print arguments. code is the expected exit status, 2 for a refused argument,
    // and said is a piece of the refusal's message.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");  // on standard error, for a refusal
    QTest::newRow("number and order") << QStringList{u"--slip-number"_s, u"4055-4842-4886"_s, u"--order"_s,
                                                     u"amazon:249-1234567-7654321"_s}
                                      << 0 << QString();
    // Letters around the twelve digits are accepted. The success path below expects this number
    // stored in the same hyphenated form as the first row.
    QTest::newRow("scanned number, no order") << QStringList{u"--slip-number"_s, u"a405548424886a"_s} << 0 << QString();
    // Only the last digit differs from the accepted number, so the refusal comes from the check
    // digit alone.
    QTest::newRow("wrong check digit") << QStringList{u"--slip-number"_s, u"4055-4842-4887"_s} << 2 << u"fails its check"_s;
    QTest::newRow("eleven digits") << QStringList{u"--slip-number"_s, u"40554842488"_s} << 2 << u"12 digits"_s;
    // An order needs a platform and an id joined by a colon. A bare platform and a misspelled one
    // are refused with the same hint.
    QTest::newRow("order without a number") << QStringList{u"--order"_s, u"amazon"_s} << 2 << u"PLATFORM:ID"_s;
    QTest::newRow("unknown platform") << QStringList{u"--order"_s, u"amazom:1"_s} << 2 << u"PLATFORM:ID"_s;
}

void TestJournalTool::printWithSlipNumberAndOrder()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const Run print = runTool(dir.path(), QStringList{u"print"_s, u"--pdf"_s, u"a.pdf"_s} + args, sample());
    QCOMPARE(print.code, code);
    if (code != 0) {
        QVERIFY2(print.err.contains(said), qPrintable(print.err));
        // Nothing printed, nothing journaled.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    // Searching the bare twelve digits finds the entry whether the number was given with hyphens
    // or with letters around it.
    const QJsonArray entries = listed(dir.path(), {u"--search"_s, u"405548424886"_s});
    QCOMPARE(entries.size(), 1);
    const QJsonObject e = entries[0].toObject();
    QCOMPARE(e.value(u"slip_number"_s).toString(), u"4055-4842-4886"_s);
    const bool withOrder = args.contains(u"--order"_s);
    QCOMPARE(e.value(u"platform"_s).toString(), withOrder ? u"amazon"_s : QString());
    QCOMPARE(e.value(u"order_number"_s).toString(), withOrder ? u"249-1234567-7654321"_s : QString());
    const Run csv = runTool(dir.path(), {u"journal"_s, u"--csv"_s});
    // mid(3) skips the three-byte UTF-8 byte order mark that starts the export. Rows end with CR
    // LF, so splitting on it puts the header at 0 and the entry at 1.
    const QStringList lines = QString::fromUtf8(csv.out.mid(3)).split(u"\r\n"_s);
    QVERIFY2(lines[0].endsWith(u",slip_number,platform,order_number,items,spoiled,spoiled_reason"_s), qPrintable(lines[0]));
    // Without an order, the platform, order number, items and both spoiled columns are empty,
    // giving five commas after the number. With an order, only items and the two spoiled columns
    // stay empty.
    QVERIFY2(lines[1].endsWith(withOrder ? u",4055-4842-4886,amazon,249-1234567-7654321,,,"_s : u",4055-4842-4886,,,,,"_s),
             qPrintable(lines[1]));
}

// The start_feed fixture files are copied into the temporary folder, which is then passed as
// --start-dir to both the batch and the listing. The CSV of three orders must leave one entry per
// page.
void TestJournalTool::batchJournalsEveryPage()
{
    QTemporaryDir dir;
    const QDir fixture(QStringLiteral(MIVO_TEST_DATA "/batch/start_feed"));
    for (const QString &name : fixture.entryList(QDir::Files))
        QVERIFY(QFile::copy(fixture.filePath(name), dir.filePath(name)));
    const Run batch = runTool(dir.path(), {u"batch"_s, u"--pdf"_s, u"b.pdf"_s, u"--start-dir"_s, dir.path(),
                                           QStringLiteral(MIVO_TEST_DATA "/batch/orders_3rows.csv")});
    QVERIFY2(batch.code == 0, qPrintable(batch.err));
    const QJsonArray entries = listed(dir.path(), {u"--start-dir"_s, dir.path()});
    QCOMPARE(entries.size(), 3);
    // The listing is newest first again, so the first CSV row is the last entry.
    QCOMPARE(shipmentField(entries[2], u"Edit_Custo1"_s), u"顧客一"_s);
    QCOMPARE(shipmentField(entries[1], u"Edit_Custo1"_s), u"顧客二"_s);
    // These fields are checked on every entry, not just one, so each page is journaled with the
    // whole shipment and marked as a batch.
    for (const QJsonValue &e : entries) {
        QCOMPARE(e.toObject().value(u"source"_s).toString(), u"batch"_s);
        QCOMPARE(shipmentField(e, u"Label_Prn_Top"_s), u"40"_s);
        QCOMPARE(shipmentField(e, u"Edit_My"_s), u"ミボ商店"_s);
    }
}

// Each page keeps the order it ships: its number and every item row with its id and count.
void TestJournalTool::batchJournalsOrders()
{
    QTemporaryDir dir;
    const QDir fixture(QStringLiteral(MIVO_TEST_DATA "/batch/start_feed"));
    for (const QString &name : fixture.entryList(QDir::Files))
        QVERIFY(QFile::copy(fixture.filePath(name), dir.filePath(name)));
    // The amazon preset reads the TSV export, and the test expects two entries from it.
    const Run batch = runTool(dir.path(), {u"batch"_s, u"--pdf"_s, u"b.pdf"_s, u"--start-dir"_s, dir.path(),
                                           u"--preset"_s, u"amazon"_s,
                                           QStringLiteral(MIVO_TEST_DATA "/batch/presets/amazon.tsv")});
    QVERIFY2(batch.code == 0, qPrintable(batch.err));
    const QJsonArray entries = listed(dir.path(), {u"--start-dir"_s, dir.path()});
    QCOMPARE(entries.size(), 2);
    // Index 1 is the older entry, which is the first order of the export.
    const QJsonObject first = entries[1].toObject();
    QCOMPARE(first.value(u"platform"_s).toString(), u"amazon"_s);
    QCOMPARE(first.value(u"order_number"_s).toString(), u"250-0000001-0000001"_s);
    // Comparing compact JSON fixes the row order, every id and name, and quantity as a JSON number
    // rather than text.
    QCOMPARE(QJsonDocument(first.value(u"items"_s).toArray()).toJson(QJsonDocument::Compact),
             QByteArray(R"([{"id":"10000000000001","name":"緑茶 100g","quantity":2},)"
                        R"({"id":"10000000000002","name":"焼き菓子詰め合わせ","quantity":1}])"));
    QCOMPARE(entries[0].toObject().value(u"order_number"_s).toString(), u"250-0000002-0000002"_s);
    // Without --slip-number the entry has no slip_number key at all.
    QVERIFY(!first.contains(u"slip_number"_s));
}

void TestJournalTool::csvOpensInASpreadsheetAsText()
{
    QTemporaryDir dir;
    // The name is one a spreadsheet would run as a formula, and the address holds a comma;
    // together they test the CSV escaping.
    QJsonObject shipment = QJsonDocument::fromJson(sample()).object();
    shipment.insert(u"Edit_Custo1"_s, u"=HYPERLINK(\"x\")"_s);
    shipment.insert(u"Edit_Add2"_s, u"3階, 奥"_s);
    const Run print = runTool(dir.path(), {u"print"_s, u"--pdf"_s, u"a.pdf"_s}, QJsonDocument(shipment).toJson());
    QVERIFY2(print.code == 0, qPrintable(print.err));
    const Run csv = runTool(dir.path(), {u"journal"_s, u"--csv"_s});
    QCOMPARE(csv.code, 0);
    QVERIFY(csv.out.startsWith("\xEF\xBB\xBF" "id,printedAt,source,"));
    const QStringList lines = QString::fromUtf8(csv.out.mid(3)).split(u"\r\n"_s);
    QCOMPARE(lines.size(), 3);  // header, one entry, and the end of the last line
    // A leading apostrophe keeps the formula as text. The field is quoted and its own quotes are
    // doubled.
    QVERIFY2(lines[1].contains(u",\"'=HYPERLINK(\"\"x\"\")\","_s), qPrintable(lines[1]));
    // A comma inside a value is kept by quoting the whole field.
    QVERIFY2(lines[1].contains(u",\"3階, 奥\","_s), qPrintable(lines[1]));
}

void TestJournalTool::forgetBeforeDeletesOlderEntries()
{
    QTemporaryDir dir;
    QCOMPARE(runTool(dir.path(), {u"print"_s, u"--pdf"_s, u"a.pdf"_s}, sample()).code, 0);
    // No entry predates 2000-01-01, so nothing is deleted. The tool reports the count as deleted
    // in a JSON object.
    Run forget = runTool(dir.path(), {u"journal"_s, u"--forget-before"_s, u"2000-01-01"_s});
    QCOMPARE(QJsonDocument::fromJson(forget.out).object().value(u"deleted"_s).toInt(), 0);
    // This is tomorrow by the local calendar, in yyyy-MM-dd form. Today's entry lies before it, as
    // the empty --since listing confirms.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    QCOMPARE(listed(dir.path(), {u"--since"_s, tomorrow}).size(), 0);
    // Forgetting everything before tomorrow removes the one entry.
    forget = runTool(dir.path(), {u"journal"_s, u"--forget-before"_s, tomorrow});
    QCOMPARE(forget.code, 0);
    QCOMPARE(QJsonDocument::fromJson(forget.out).object().value(u"deleted"_s).toInt(), 1);
    QCOMPARE(listed(dir.path()).size(), 0);
}

// A journal the user may only read (a folder or file made read-only, an archive's copy) is
// listed and exported, and left as it was. Root may write anything: as root, the journal is
// handed to an unused uid and read as that user.
void TestJournalTool::readOnlyJournalIsListed_data()
{
    // Each row makes the folder, the file or both read-only. The journal is always written first
    // by an ordinary print.
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<bool>("fileReadOnly");
    QTest::newRow("read-only folder") << true << false;
    QTest::newRow("read-only file") << false << true;
    QTest::newRow("both") << true << true;
}

void TestJournalTool::readOnlyJournalIsListed()
{
    QFETCH(bool, folderReadOnly);
    QFETCH(bool, fileReadOnly);
    QTemporaryDir dir;
    const QString start = dir.filePath(u"start"_s);
    QVERIFY(QDir().mkdir(start));
    const Run print = runTool(start, {u"print"_s, u"--pdf"_s, u"a.pdf"_s}, sample());
    QVERIFY2(print.code == 0, qPrintable(print.err));
    // The print created this journal file in the start folder. Its bytes are saved to prove that
    // listing and exporting leave it untouched.
    const QString journal = QDir(start).filePath(u"mivo_journal.sqlite"_s);
    const QByteArray before = readBytes(journal);
    QVERIFY(!before.isEmpty());
    // Permission bits do not hold root back. So as root, the files are handed to uid 4242 and the
    // tool runs as that uid.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Mode 0711 lets the other uid pass through the temporary folder to reach start without
        // listing it.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
        // That uid becomes owner of the folder, the journal and the PDF, so the owner bits set
        // next are the ones that apply.
        for (const QString &path : {start, journal, QDir(start).filePath(u"a.pdf"_s)})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
    }
    // Mode 0400 lets the owner read the journal but not write it.
    if (fileReadOnly)
        QCOMPARE(::chmod(QFile::encodeName(journal).constData(), 0400), 0);
    // Mode 0500 lets the owner list and open files in the folder but not create or remove any.
    if (folderReadOnly)
        QCOMPARE(::chmod(QFile::encodeName(start).constData(), 0500), 0);

    const Run list = runTool(start, {u"journal"_s}, {}, root);
    QVERIFY2(list.code == 0, qPrintable(list.err));
    const QJsonArray entries = QJsonDocument::fromJson(list.out).array();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(shipmentField(entries[0], u"Edit_Custo1"_s), u"山田 太郎"_s);
    const Run csv = runTool(start, {u"journal"_s, u"--csv"_s, u"--search"_s, u"山田"_s}, {}, root);
    QVERIFY2(csv.code == 0, qPrintable(csv.err));
    QVERIFY(QString::fromUtf8(csv.out).contains(u"山田 太郎"_s));
    // The listing and the export must not have changed a single byte of the journal.
    QCOMPARE(readBytes(journal), before);
    ::chmod(QFile::encodeName(start).constData(), 0700);
}

// Each row is passed after journal in an empty folder. Every row must end with exit 2 and a
// message containing says.
void TestJournalTool::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("date out of range") << QStringList{u"--since"_s, u"2026-13-01"_s} << u"yyyy-MM-dd"_s;
    QTest::newRow("date in another form") << QStringList{u"--forget-before"_s, u"14.12.2026"_s} << u"yyyy-MM-dd"_s;
    QTest::newRow("id no number") << QStringList{u"--reprint"_s, u"abc"_s} << u"entry's id"_s;
    // Zero is refused the same way as a non-number.
    QTest::newRow("id zero") << QStringList{u"--reprint"_s, u"0"_s} << u"entry's id"_s;
    QTest::newRow("reprint with a search") << QStringList{u"--reprint"_s, u"1"_s, u"--search"_s, u"x"_s} << u"alone"_s;
    // --pdf is accepted only together with --reprint.
    QTest::newRow("printer without reprint") << QStringList{u"--pdf"_s, u"x.pdf"_s} << u"belong to --reprint"_s;
    QTest::newRow("unknown option") << QStringList{u"--all"_s} << u"unknown argument"_s;
    QTest::newRow("missing value") << QStringList{u"--search"_s} << u"needs a value"_s;
    // The folder has no journal, so entry 5 cannot be found. --pdf is given so the test can check
    // that no x.pdf was made.
    QTest::newRow("entry not in the journal") << QStringList{u"--reprint"_s, u"5"_s, u"--pdf"_s, u"x.pdf"_s}
                                              << u"no entry 5"_s;
}

void TestJournalTool::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const Run run = runTool(dir.path(), QStringList{u"journal"_s} + args);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath(u"x.pdf"_s)));
}

// A file of plain text sits where the journal should be. The print must still succeed and write
// its PDF. It must warn on standard error that it was not journaled, name the file, and leave the
// file's bytes as they were.
void TestJournalTool::unusableJournalNeverStopsAPrint()
{
    QTemporaryDir dir;
    const QString journal = dir.filePath(u"mivo_journal.sqlite"_s);
    QFile f(journal);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database, but the user's own notes\n");
    f.close();
    const Run print = runTool(dir.path(), {u"print"_s, u"--pdf"_s, u"a.pdf"_s}, sample());
    QCOMPARE(print.code, 0);
    QVERIFY(QFile::exists(dir.filePath(u"a.pdf"_s)));
    QVERIFY2(print.err.contains(u"not journaled"_s) && print.err.contains(journal), qPrintable(print.err));
    QCOMPARE(readBytes(journal), QByteArray("not a database, but the user's own notes\n"));
    // Listing cannot go on without a journal. It fails with exit 1, not the 2 used for bad
    // arguments, and passes on the database error.
    const Run list = runTool(dir.path(), {u"journal"_s});
    QCOMPARE(list.code, 1);
    QVERIFY2(list.err.contains(u"file is not a database"_s), qPrintable(list.err));
}

QTEST_GUILESS_MAIN(TestJournalTool)
#include "test_journal_tool.moc"
