/*
 * Exercises the postal code support end to end with Qt Test: parsing typed codes, splitting town
 * names from their bracketed notes, turning zip archives of the address and office CSVs into a
 * binary table, opening and checking that table, choosing among tables along a search path, and
 * running the command-line tool as a child process. Most tests build a real table from the CSV
 * fixtures through fixtureTable, then either look codes up in it or damage one header field or row
 * and expect opening to refuse it. Files are written through writeFile, whose permissions keep the
 * search path from passing over them unless a test changes the mode afterwards. Data-driven slots
 * have a _data twin, and QFETCH and QTEST read that twin's rows by column name.
 */
#include "postal/PostalCode.h"
#include "postal/PostalImport.h"
#include "postal/PostalRows.h"
#include "postal/PostalTable.h"
#include "formats/ZipArchive.h"
#include "platform/Exceptions.h"
#include "platform/FileIo.h"
#include "platform/FileName.h"
#include "tests/postal/ZipWriter.h"
#include "tests/support/RunProcess.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace mivo;
using namespace mivo::testing;

namespace {

// Reads a file from the test data's postal folder. A missing fixture ends the whole run through
// qFatal instead of failing one test, because most tables built here come from these files.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(MIVO_TEST_DATA "/postal/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Writable by its owner alone, whatever the umask: a table others may write is not used.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write or a failed permission change both yield false, so a caller's QVERIFY catches
    // either. The flags amount to mode 0644.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, which the comparisons against the old
    // table's text then report as a change.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps the address CSV in a one-member zip under the member name the import looks for. Passing
// csv replaces the fixture, which refusedImport uses for empty and malformed contents.
QByteArray addressZip(const QByteArray &csv = fixture(QStringLiteral("utf_ken_all.csv")))
{
    return makeZip({{"utf_ken_all.csv", csv}});
}

// Same as addressZip for the office CSV, under its upper-case member name.
QByteArray officeZip() { return makeZip({{"JIGYOSYO.CSV", fixture(QStringLiteral("JIGYOSYO.CSV"))}}); }

// The fixture's table, built as an import builds it.
QByteArray fixtureTable(const QTemporaryDir &dir)
{
    // The archives go into the caller's temporary folder and vanish with it; the table itself is
    // returned in memory and never written here.
    const QString addresses = dir.filePath(QStringLiteral("a.zip"));
    const QString offices = dir.filePath(QStringLiteral("o.zip"));
    writeFile(addresses, addressZip());
    writeFile(offices, officeZip());
    QString error;
    const QByteArray table = PostalImport::tableFromArchives(addresses, offices, error);
    // A null table means the fixtures no longer import, which would leave every dependent test
    // meaningless, so the run stops with the importer's message.
    if (table.isNull())
        qFatal("fixture table: %s", qPrintable(error));
    return table;
}

quint32 headerField(const QByteArray &table, int offset)
{
    // Header fields are read as 32-bit little-endian values at byte offsets; refusedTable_data
    // reads offsets 8 through 52 this way and treats several of them as positions of sections
    // further into the table.
    return qFromLittleEndian<quint32>(table.constData() + offset);
}

void setHeaderField(QByteArray &table, int offset, quint32 value)
{
    // Overwrites one header field in place, so a test can damage exactly one value and leave the
    // rest of the table as built.
    qToLittleEndian(value, table.data() + offset);
}

// The tool is the built binary, found through the build directory macro, so these tests need a
// finished build of it.
QString tool() { return QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool"); }

// Why the bytes are no table to use; empty when they open.
QString refusal(const QByteArray &table)
{
    // Only EInOutError becomes a message; any other exception escapes and errors the calling slot.
    // The table made on success is thrown away, since only whether opening threw matters.
    try {
        PostalTable::fromBytes(table);
    } catch (const EInOutError &e) {
        return e.message();
    }
    return {};
}

// Fixes the prefecture and city, so tables built by hand vary only the code and the town.
PostalEntry entry(quint32 code, const QString &town)
{
    PostalEntry e;
    e.code = code;
    e.prefecture = QStringLiteral("東京都");
    e.city = QStringLiteral("千代田区");
    e.town = town;
    return e;
}

// A uid no user of the machine has, for a file of another user's.
constexpr uid_t kOtherUid = 4242;

} // namespace

// Each private slot is one Qt Test function; a slot with a _data twin runs once for each row added
// there.
class TestPostal : public QObject {
    Q_OBJECT
private slots:
    void splitTown_data();
    void splitTown();
    void parseCode_data();
    void parseCode();
    void converterOnFixture_data();
    void converterOnFixture();
    void refusedTable_data();
    void refusedTable();
    void boundsOfOneLookup_data();
    void boundsOfOneLookup();
    void tableCutAfterOpening();
    void untrustedTable_data();
    void untrustedTable();
    void startDirNotUtf8();
    void refusedImport_data();
    void refusedImport();
    void importReplacesTable();
    void searchPathPrefersSoundTable();
    void toolChiyodaFromBuiltTable();
    void toolLookups_data();
    void toolLookups();
    void toolImport();
    void toolImportNoRegularFile_data();
    void toolImportNoRegularFile();
    void toolPassesOverRefusedTable();
};

// The rows show the rules: the phrases for the rest of a city, a block number after the city, or a
// whole village leave the town empty; the block phrase after some other name keeps that name; 一円
// stays when it is the whole town or follows another name; a bracketed tail moves to the note, two
// tails join with a full-width space, and an unclosed bracket still splits.
void TestPostal::splitTown_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("wantTown");
    QTest::addColumn<QString>("wantNote");
    QTest::newRow("plain town") << "千代田区" << "千代田" << "千代田" << "";
    QTest::newRow("rest of the city") << "札幌市中央区" << "以下に掲載がない場合" << "" << "";
    QTest::newRow("block follows the city") << "猿島郡境町" << "境町の次に番地がくる場合" << "" << "";
    QTest::newRow("block follows a town") << "西海市" << "大島町の次に番地がくる場合" << "大島町" << "";
    QTest::newRow("whole village") << "利島村" << "利島村一円" << "" << "";
    QTest::newRow("一円 is a real town") << "犬上郡多賀町" << "一円" << "一円" << "";
    QTest::newRow("一円 after another name") << "犬上郡多賀町" << "大字一円" << "大字一円" << "";
    QTest::newRow("blocks in a note") << "札幌市中央区" << "大通西（１〜１９丁目）" << "大通西" << "１〜１９丁目";
    QTest::newRow("floor note") << "新宿区" << "西新宿新宿センタービル（地階・階層不明）" << "西新宿新宿センタービル"
                                << "地階・階層不明";
    QTest::newRow("two notes") << "名古屋市中村区" << "名駅ミッドランドスクエア（高層棟）（１階）"
                               << "名駅ミッドランドスクエア" << "高層棟　１階";
    QTest::newRow("note left open") << "札幌市中央区" << "大通西（１〜" << "大通西" << "１〜";
}

void TestPostal::splitTown()
{
    // The city is passed in because the same block phrase gives an empty town when the name before
    // it ends the city, and keeps that name otherwise, as the two block rows show.
    QFETCH(QString, city);
    QFETCH(QString, town);
    const PostalRows::Town split = PostalRows::splitTown(city, town);
    QTEST(split.town, "wantTown");
    QTEST(split.note, "wantNote");
}

void TestPostal::parseCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("code");  // -1: no postal code
    QTest::newRow("seven digits") << "1000001" << qint64(1000001);
    QTest::newRow("with hyphen") << "100-0001" << qint64(1000001);
    // Example: 060-0042 yields 600042, since the leading zero is lost in the integer. Full-width
    // digits and hyphen parse like ASCII ones.
    QTest::newRow("leading zero") << "060-0042" << qint64(600042);
    QTest::newRow("full-width digits") << "１０００００１" << qint64(1000001);
    QTest::newRow("full-width hyphen") << "１００－０００１" << qint64(1000001);
    QTest::newRow("blanks around") << " 1000001\t" << qint64(1000001);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("blanks only") << "   " << qint64(-1);
    QTest::newRow("letters") << "abcdefg" << qint64(-1);
    QTest::newRow("eight digits") << "10000011" << qint64(-1);
    QTest::newRow("six digits") << "100001" << qint64(-1);
    // A hyphen is accepted only after the third digit; any other place, a doubled hyphen, or an
    // inner blank is refused.
    QTest::newRow("hyphen misplaced") << "1000-001" << qint64(-1);
    QTest::newRow("two hyphens") << "100--001" << qint64(-1);
    QTest::newRow("inner blank") << "100 0001" << qint64(-1);
    // Arabic-Indic digits are refused even though Unicode counts them as digits.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٠٠٠٠٠١") << qint64(-1);
}

void TestPostal::parseCode()
{
    QFETCH(QString, text);
    QFETCH(qint64, code);
    const std::optional<quint32> parsed = PostalCode::parse(text);
    // Maps an empty optional to -1, so found and missing codes compare through one qint64 column.
    QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), code);
}

void TestPostal::converterOnFixture_data()
{
    // count is how many entries the code yields and index picks the one checked, so codes with
    // several entries are checked at both ends of the list in the order the table keeps. Rows with
    // count 0 check only that nothing comes back, including code 0 and a code whose thousand holds
    // no rows.
    QTest::addColumn<quint32>("code");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("prefecture");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("office");
    QTest::newRow("Chiyoda") << 1000001u << 1 << 0 << "東京都" << "千代田区" << "千代田" << "" << "";
    QTest::newRow("rest of the city") << 600000u << 1 << 0 << "北海道" << "札幌市中央区" << "" << "" << "";
    QTest::newRow("note") << 600042u << 1 << 0 << "北海道" << "札幌市中央区" << "大通西" << "１〜１９丁目" << "";
    QTest::newRow("two notes") << 4506201u << 1 << 0 << "愛知県" << "名古屋市中村区" << "名駅ミッドランドスクエア"
                               << "高層棟　１階" << "";
    QTest::newRow("block follows the city") << 3060433u << 1 << 0 << "茨城県" << "猿島郡境町" << "" << "" << "";
    QTest::newRow("block follows a town") << 8572427u << 1 << 0 << "長崎県" << "西海市" << "大島町" << "" << "";
    QTest::newRow("whole village") << 1000301u << 1 << 0 << "東京都" << "利島村" << "" << "" << "";
    QTest::newRow("一円 is a real town") << 5220317u << 1 << 0 << "滋賀県" << "犬上郡多賀町" << "一円" << "" << "";
    QTest::newRow("several towns, first") << 791571u << 3 << 0 << "北海道" << "富良野市" << "山部西１２線" << "" << "";
    QTest::newRow("several towns, last") << 791571u << 3 << 2 << "北海道" << "富良野市" << "山部西１４線" << "" << "";
    QTest::newRow("two prefectures, first") << 4980000u << 2 << 0 << "愛知県" << "弥富市" << "" << "" << "";
    QTest::newRow("two prefectures, second") << 4980000u << 2 << 1 << "三重県" << "桑名郡木曽岬町" << "" << "" << "";
    QTest::newRow("two prefectures, Kyoto") << 6180000u << 2 << 1 << "大阪府" << "三島郡島本町" << "" << "" << "";
    // Office rows carry the office's name and street address in the office field, joined by
    // full-width spaces, while town holds the area it lies in.
    QTest::newRow("office") << 608621u << 1 << 0 << "北海道" << "札幌市中央区" << "北一条西" << ""
                            << "株式会社　日本経済新聞社　札幌支社　６丁目１－２アーバンネット札幌ビル２Ｆ";
    QTest::newRow("post office") << 1008994u << 1 << 0 << "東京都" << "千代田区" << "丸の内" << ""
                                 << "東京中央郵便局　２丁目７－２";
    QTest::newRow("unknown, same thousand") << 1000002u << 0 << 0 << "" << "" << "" << "" << "";
    QTest::newRow("unknown, empty thousand") << 9999999u << 0 << 0 << "" << "" << "" << "" << "";
    QTest::newRow("lowest code") << 0u << 0 << 0 << "" << "" << "" << "" << "";
}

void TestPostal::converterOnFixture()
{
    QFETCH(quint32, code);
    QFETCH(int, count);
    QFETCH(int, index);
    QTemporaryDir dir;
    // Each row rebuilds the table from the fixture archives, so this covers the importer as well
    // as lookup.
    const auto table = PostalTable::fromBytes(fixtureTable(dir));
    const std::vector<PostalEntry> entries = table->lookup(code);
    // The size is compared before indexing, so a short result fails here instead of reading past
    // the end of the vector.
    QCOMPARE(int(entries.size()), count);
    if (count == 0)
        return;
    const PostalEntry &e = entries[std::size_t(index)];
    // Each entry repeats the code it was found under.
    QCOMPARE(e.code, code);
    QTEST(e.prefecture, "prefecture");
    QTEST(e.city, "city");
    QTEST(e.town, "town");
    QTEST(e.note, "note");
    QTEST(e.office, "office");
}

void TestPostal::refusedTable_data()
{
    // Each row is a function that damages a sound table in one way. Offsets as these lambdas use
    // them: 8 version, 16 row count, 24 string count, 28 prefix index, 32 the last four digits of
    // each row, 36 each row's city number, 40 and 44 each row's town and note, 48 the cities, 52
    // per-string 2-byte values.
    QTest::addColumn<std::function<void(QByteArray &)>>("damage");
    using Damage = std::function<void(QByteArray &)>;
    QTest::newRow("empty") << Damage([](QByteArray &t) { t.clear(); });
    // Forty bytes cut inside the header, which the lambdas read up to offset 52.
    QTest::newRow("header cut") << Damage([](QByteArray &t) { t.truncate(40); });
    // Any size other than the one the header implies is refused, by one byte either way.
    QTest::newRow("one byte short") << Damage([](QByteArray &t) { t.chop(1); });
    QTest::newRow("half") << Damage([](QByteArray &t) { t.truncate(t.size() / 2); });
    QTest::newRow("one byte more") << Damage([](QByteArray &t) { t.append('\0'); });
    // Puts a zip local header signature over the first eight bytes, so the table's own leading
    // bytes no longer match.
    QTest::newRow("other file") << Damage([](QByteArray &t) { t.replace(0, 8, "PK\x03\x04\0\0\0\0"); });
    QTest::newRow("other version") << Damage([](QByteArray &t) { setHeaderField(t, 8, 2); });
    // A row count near the 31-bit limit cannot fit in a table of this size.
    QTest::newRow("entry count too high") << Damage([](QByteArray &t) { setHeaderField(t, 16, 0x7FFFFFFF); });
    QTest::newRow("pool past the end") << Damage([](QByteArray &t) { setHeaderField(t, 24, headerField(t, 24) + 100); });
    // Points the town section at the last four bytes, so its rows would run past the end.
    QTest::newRow("section past the end") << Damage([](QByteArray &t) { setHeaderField(t, 40, quint32(t.size()) - 4); });
    // Offset 8 lies inside the header, which no section may overlap.
    QTest::newRow("section in the header") << Damage([](QByteArray &t) { setHeaderField(t, 44, 8); });
    // One byte off leaves the index out of step with its 4-byte entries.
    QTest::newRow("section misaligned") << Damage([](QByteArray &t) { setHeaderField(t, 28, headerField(t, 28) + 1); });
    // The index holds one starting row for each three-digit prefix, so 100-xxxx codes start at
    // entry 100; setting entry 500 below entry 499 breaks the rule that starts never go back.
    QTest::newRow("index going back") << Damage([](QByteArray &t) {
        const quint32 buckets = headerField(t, 28);
        setHeaderField(t, int(buckets + 500 * 4), headerField(t, int(buckets + 499 * 4)) - 1);
    });
    QTest::newRow("index past the rows") << Damage([](QByteArray &t) {
        // Rows for prefix p run from entry p to entry p + 1, so entry 1000 closes prefix 999; one
        // past the row count would let a lookup read rows that are not there.
        setHeaderField(t, int(headerField(t, 28) + 1000 * 4), headerField(t, 16) + 1);
    });
    // References inside the rows, checked once at opening so that a lookup may trust them.
    QTest::newRow("town past the pool") << Damage([](QByteArray &t) { setHeaderField(t, int(headerField(t, 40)), 0x7FFFFFF0u); });
    // Together with the row above, the first row's town and note now refer to strings far beyond
    // the string count.
    QTest::newRow("note past the pool") << Damage([](QByteArray &t) { setHeaderField(t, int(headerField(t, 44)), 0xFFFFFFFFu); });
    QTest::newRow("city number past the cities") << Damage([](QByteArray &t) {
        // The first row's city number becomes 0xFFFF, beyond the cities the table lists.
        qToLittleEndian(quint16(0xFFFF), t.data() + headerField(t, 36));
    });
    QTest::newRow("city's name past the pool") << Damage([](QByteArray &t) {
        // Sets the 4-byte value just after the start of the cities to the string count, one past
        // the last valid string number.
        setHeaderField(t, int(headerField(t, 48) + 4), headerField(t, 24));
    });
    QTest::newRow("last string runs past the pool") << Damage([](QByteArray &t) {
        // last is the 2-byte slot of the final string; giving it 5 makes that string run past the
        // pool's end.
        const quint32 last = headerField(t, 52) + (headerField(t, 24) - 1) * 2;
        // Made a string that some row uses: the last row's town.
        setHeaderField(t, int(headerField(t, 40) + (headerField(t, 16) - 1) * 4), headerField(t, 24) - 1);
        qToLittleEndian(quint16(5), t.data() + last);
    });
    QTest::newRow("rows out of order") << Damage([](QByteArray &t) {
        // The first two rows of 100-xxxx swapped in their last four digits.
        const quint32 first = headerField(t, int(headerField(t, 28) + 100 * 4));
        // Rows under one prefix must ascend in their last four digits; 9999 is the largest such
        // value, so the next row now sorts below the first.
        const quint32 low = headerField(t, 32);
        qToLittleEndian(quint16(9999), t.data() + low + first * 2);
    });
}

void TestPostal::refusedTable()
{
    QFETCH(std::function<void(QByteArray &)>, damage);
    QTemporaryDir dir;
    QByteArray table = fixtureTable(dir);
    // The undamaged table must open first, so a refusal after damage can only come from the
    // damage.
    QVERIFY(refusal(table).isEmpty());
    damage(table);
    QVERIFY(!refusal(table).isEmpty());
    // The same through the file, as the window opens it: the message names the file.
    const QString path = dir.filePath(PostalTable::fileName());
    QVERIFY(writeFile(path, table));
    try {
        PostalTable::open(path);
        QFAIL("a damaged table opened");
    } catch (const EInOutError &e) {
        // The message must carry the path, so a user can tell which file was refused.
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
}

void TestPostal::boundsOfOneLookup_data()
{
    // Rows put kMaxRowsPerCode and kMaxFieldLength at their limits and one past them; a refusal
    // must quote the code in its hyphenated form.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fieldLength");
    QTest::addColumn<QString>("refused");  // what the reason holds; empty: the table opens
    const int rows = PostalTable::kMaxRowsPerCode;
    const int length = PostalTable::kMaxFieldLength;
    QTest::newRow("at the bounds") << rows << length << "";
    QTest::newRow("a row too many for one code") << rows + 1 << 10 << "100-0001";
    QTest::newRow("a field too long") << 1 << length + 1 << "100-0001";
    // Breaks both bounds at once with a length far beyond the field limit, so the refusal holds
    // when rows and text are both oversized.
    QTest::newRow("one long text shared by every row") << rows + 1 << 0xFFFF << "100-0001";
}

void TestPostal::boundsOfOneLookup()
{
    // A small crafted table could make one lookup answer gigabytes: rows of one code that share
    // one long text.
    QFETCH(int, rows);
    QFETCH(int, fieldLength);
    QFETCH(QString, refused);
    std::vector<PostalEntry> entries;
    for (int i = 0; i < rows; ++i)
        entries.push_back(entry(1000001, QString(fieldLength - 1, u'町') + QChar(u'０' + i % 10)));
    const QByteArray table = PostalTable::build(entries);
    const QString reason = refusal(table);
    if (refused.isEmpty()) {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        // At the bounds the table must open and give back every row.
        QCOMPARE(int(PostalTable::fromBytes(table)->lookup(1000001).size()), rows);
    } else {
        QVERIFY2(reason.contains(refused), qPrintable(reason));
    }
}

void TestPostal::tableCutAfterOpening()
{
    // Another user of a shared folder, or a copy over the file, changes it under a running
    // program: what was read stays whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(PostalTable::fileName());
    QVERIFY(writeFile(path, fixtureTable(dir)));
    const auto table = PostalTable::open(path);
    QVERIFY(table);
    // The file is emptied after opening; the lookups below, one of them with two entries, must
    // still answer as the fixture does.
    QVERIFY(QFile::resize(path, 0));
    QCOMPARE(int(table->lookup(1000001).size()), 1);
    QCOMPARE(int(table->lookup(4980000).size()), 2);
}

void TestPostal::untrustedTable_data()
{
    // Each row plants one way the start folder's table is not to be used. asRoot marks rows that
    // need chown to another uid, and because is text the passed-over message must hold: the
    // foreign uid, the wording for writable by others, or the wording for a link.
    QTest::addColumn<std::function<void(const QString &start, const QString &table)>>("plant");
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<QString>("because");
    using Plant = std::function<void(const QString &, const QString &)>;
    // Converts to the native encoded name that the POSIX calls take.
    const auto file = [](const QString &path) { return toNativeName(path); };
    QTest::newRow("another user's") << Plant([=](const QString &, const QString &t) {
        QCOMPARE(::chown(file(t).constData(), kOtherUid, kOtherUid), 0);
    }) << true << QString::number(kOtherUid);
    QTest::newRow("writable by others") << Plant([=](const QString &, const QString &t) {
        QCOMPARE(::chmod(file(t).constData(), 0646), 0);
    }) << false << "書き込める";
    QTest::newRow("writable by the group") << Plant([=](const QString &, const QString &t) {
        QCOMPARE(::chmod(file(t).constData(), 0664), 0);
    }) << false << "書き込める";
    // A sound table elsewhere, linked from the start folder.
    QTest::newRow("link in a folder others may write") << Plant([=](const QString &start, const QString &t) {
        // Moves the table beside the start folder and puts a symlink under its old name; the table
        // it reaches is unchanged.
        QVERIFY(QFile::rename(t, start + QStringLiteral("/../elsewhere.tbl")));
        QVERIFY(QFile::link(start + QStringLiteral("/../elsewhere.tbl"), t));
        // Mode 0777 lets anyone write the folder that holds the link, so anyone could swap it.
        QCOMPARE(::chmod(file(start).constData(), 0777), 0);
    }) << false << "リンク";
    QTest::newRow("link of another user") << Plant([=](const QString &start, const QString &t) {
        QVERIFY(QFile::rename(t, start + QStringLiteral("/../elsewhere.tbl")));
        QVERIFY(QFile::link(start + QStringLiteral("/../elsewhere.tbl"), t));
        // lchown changes the link itself, not its target, so only the link belongs to the other
        // user.
        QCOMPARE(::lchown(file(t).constData(), kOtherUid, kOtherUid), 0);
    }) << true << "リンク";
    QTest::newRow("link to another user's table") << Plant([=](const QString &start, const QString &t) {
        QVERIFY(QFile::rename(t, start + QStringLiteral("/../elsewhere.tbl")));
        // Here the target is foreign and the link is the user's own, so the message names the uid
        // rather than the link.
        QCOMPARE(::chown(file(start + QStringLiteral("/../elsewhere.tbl")).constData(), kOtherUid, kOtherUid), 0);
        QVERIFY(QFile::link(start + QStringLiteral("/../elsewhere.tbl"), t));
    }) << true << QString::number(kOtherUid);
}

void TestPostal::untrustedTable()
{
    // A table planted in a shared start folder would fill in and pass the planter's addresses.
    QFETCH(std::function<void(const QString &, const QString &)>, plant);
    QFETCH(bool, asRoot);
    QFETCH(QString, because);
    // Changing a file's owner to another uid needs root; the other rows run as any user.
    if (asRoot && ::geteuid() != 0)
        QSKIP("making a file of another user's takes root");
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("start"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(start) && QDir().mkpath(bin) && QDir().mkpath(dir.filePath(QStringLiteral("share/mivo-zelbra"))));
    // paths[0] is the start folder's table and paths[1] the installed one under share/mivo-zelbra,
    // as searchPathPrefersSoundTable checks.
    const QStringList paths = PostalImport::searchPath(start, bin);
    QVERIFY(writeFile(paths[0], fixtureTable(dir)));
    QCOMPARE(::chmod(toNativeName(paths[0]).constData(), 0644), 0);
    // The start table opens before planting, so any refusal afterwards comes from the plant.
    QVERIFY(PostalImport::openFirst(paths).table);
    plant(start, paths[0]);

    // The installed table is the next in order; without it, there is none.
    QVERIFY(writeFile(paths[1], fixtureTable(dir)));
    PostalImport::Found found = PostalImport::openFirst(paths);
    QVERIFY(found.table);
    QCOMPARE(found.path, paths[1]);
    QCOMPARE(found.passedOver.size(), 1);
    QVERIFY2(found.passedOver[0].contains(paths[0]) && found.passedOver[0].contains(because),
             qPrintable(found.passedOver[0]));
    QVERIFY(QFile::remove(paths[1]));
    // With the installed table gone nothing opens, yet the refused start table is still reported.
    found = PostalImport::openFirst(paths);
    QVERIFY(!found.table);
    QCOMPARE(found.passedOver.size(), 1);
}

void TestPostal::startDirNotUtf8()
{
    // A folder unpacked from a Windows archive keeps its Shift_JIS name ("住所" here).
    QTemporaryDir dir;
    // The name is assembled in native bytes that are not UTF-8 and turned into a QString by
    // fromNativeName; every later call gets only that QString, so the table is found only if it
    // converts back to the same bytes.
    const QString start = fromNativeName(toNativeName(dir.path()) + "/\x8f\x5a\x8f\x8a");
    QCOMPARE(::mkdir(toNativeName(start).constData(), 0700), 0);
    // An empty bin still leaves the start folder's table first in the list.
    const QString path = PostalImport::searchPath(start, {}).value(0);
    // QTemporaryDir cannot name what is inside it.
    const auto removeByName = qScopeGuard([&] {
        ::unlink(toNativeName(path).constData());
        ::rmdir(toNativeName(start).constData());
    });
    FileIo::writeAtomically(path, fixtureTable(dir));
    const PostalImport::Found found = PostalImport::openFirst({path});
    QVERIFY2(found.passedOver.isEmpty(), qPrintable(found.passedOver.join(u'\n')));
    QVERIFY(found.table);
    QCOMPARE(int(found.table->lookup(1000001).size()), 1);
    QVERIFY(!PostalImport::stateOf({path}).startsWith("-"));
}

void TestPostal::refusedImport_data()
{
    // Each row pairs bad address archive bytes with text the error must hold; makeZip's third and
    // fourth fields change how a member is written and the size recorded for it.
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QString>("because");
    const QByteArray csv = fixture(QStringLiteral("utf_ken_all.csv"));
    // Plain CSV bytes, not zipped, are refused before any member is looked for.
    QTest::newRow("not a zip") << QByteArray("01101,\"060  \",\"0600000\"\r\n") << "not a zip archive";
    QTest::newRow("empty file") << QByteArray() << "not a zip archive";
    QTest::newRow("empty archive") << makeZip({}) << "holds no utf_ken_all.csv";
    QTest::newRow("other CSV") << makeZip({{"orders.csv", csv}}) << "holds no utf_ken_all.csv";
    QTest::newRow("empty CSV") << addressZip(QByteArray()) << "no rows of postal codes";
    QTest::newRow("other columns") << addressZip("name,address\r\nA,B\r\n") << "columns where";
    // Puts a letter in one fixture code and leaves the other rows valid.
    QTest::newRow("code not digits") << addressZip(QByteArray(csv).replace("\"1000001\"", "\"100000X\"")) << "seven digits";
    // The town's bytes are not valid UTF-8, so the CSV is refused as being in another encoding.
    QTest::newRow("code page 932") << addressZip(QByteArray("01101,\"060  \",\"0600000\",\"\x83\x7a\"\r\n"))
                                   << "not the address data in UTF-8";
    QTest::newRow("size smaller than content") << makeZip({{"utf_ken_all.csv", csv, true, 100}}) << "is damaged";
    QTest::newRow("size larger than content") << makeZip({{"utf_ken_all.csv", csv, true, csv.size() + 1}})
                                              << "is damaged";
    QTest::newRow("stored size lies") << makeZip({{"utf_ken_all.csv", csv, false, 10}}) << "is damaged";
    QTest::newRow("huge member") << makeZip({{"utf_ken_all.csv", csv, true, ZipArchive::kMaxMember + 1}})
                                 << "too large";
    QByteArray crc = makeZip({{"utf_ken_all.csv", csv, false}});
    // Example: 30 bytes of local header plus the 15 of utf_ken_all.csv put index 50 at the sixth
    // content byte; sizes stay right and only the checksum disagrees.
    crc[30 + 15 + 5] = 'Z';  // a byte of the stored content, after the header and the name
    QTest::newRow("checksum wrong") << crc << "is damaged";
    // Dropping the last 30 bytes removes the end-of-central-directory record, so the bytes are no
    // longer recognised as a zip.
    QTest::newRow("directory cut off") << makeZip({{"utf_ken_all.csv", csv}}).chopped(30) << "not a zip archive";
}

void TestPostal::refusedImport()
{
    QFETCH(QByteArray, addresses);
    QFETCH(QString, because);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("utf_ken_all.zip"));
    QVERIFY(writeFile(zip, addresses));
    const QString target = dir.filePath(PostalTable::fileName());
    QVERIFY(writeFile(target, "the old table"));
    QString error;
    // An empty offices path imports the addresses alone; a refusal returns -1.
    QCOMPARE(PostalImport::importInto(target, zip, {}, error), qsizetype(-1));
    QVERIFY2(error.contains(because), qPrintable(error));
    // In every row the old contents survive, so a refused import leaves no half-written table.
    QCOMPARE(readFile(target), QByteArray("the old table"));
}

void TestPostal::importReplacesTable()
{
    QTemporaryDir dir;
    const QString addresses = dir.filePath(QStringLiteral("a.zip"));
    const QString offices = dir.filePath(QStringLiteral("o.zip"));
    QVERIFY(writeFile(addresses, addressZip()));
    QVERIFY(writeFile(offices, officeZip()));
    const QString target = dir.filePath(PostalTable::fileName());
    QVERIFY(writeFile(target, "the old table"));
    QString error;
    // Left writable by the group, the old table would not be used; the new one is nobody else's.
    QCOMPARE(::chmod(toNativeName(target).constData(), 0664), 0);
    QCOMPARE(PostalImport::importInto(target, addresses, offices, error), qsizetype(18));
    const auto table = PostalTable::open(target);
    QVERIFY(table);
    // 100-8994 comes from the office archive, showing both archives went in.
    QCOMPARE(int(table->lookup(1008994).size()), 1);
    QFile::Permissions written = QFile::permissions(target);
    QVERIFY(!(written & (QFile::WriteGroup | QFile::WriteOther)));
    // An office archive that is not one refuses the whole import.
    QVERIFY(writeFile(offices, makeZip({{"JIGYOSYO.CSV", "a,b\r\n"}})));
    // Captures the first import's table, to show the refused second import leaves it byte for
    // byte.
    const QByteArray before = readFile(target);
    QCOMPARE(PostalImport::importInto(target, addresses, offices, error), qsizetype(-1));
    QCOMPARE(readFile(target), before);
}

void TestPostal::searchPathPrefersSoundTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString start = dir.filePath(QStringLiteral("start"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString share = dir.filePath(QStringLiteral("share/mivo-zelbra"));
    QVERIFY(QDir().mkpath(start) && QDir().mkpath(bin) && QDir().mkpath(share));
    const QStringList paths = PostalImport::searchPath(start, bin);
    QCOMPARE(paths.first(), start + u'/' + PostalTable::fileName());
    QCOMPARE(paths[1], share + u'/' + PostalTable::fileName());

    // With no table anywhere, nothing opens and nothing is reported: a missing file is not a
    // refusal.
    PostalImport::Found found = PostalImport::openFirst(paths);
    QVERIFY(!found.table);
    QVERIFY(found.passedOver.isEmpty());
    QVERIFY(writeFile(paths[1], fixtureTable(dir)));
    // A damaged table in the start directory does not hide the installed one, and says why.
    QVERIFY(writeFile(paths[0], "damaged"));
    found = PostalImport::openFirst(paths);
    QVERIFY(found.table);
    QCOMPARE(found.path, paths[1]);
    QCOMPARE(int(found.table->lookup(1000001).size()), 1);
    QCOMPARE(found.passedOver.size(), 1);
    QVERIFY2(found.passedOver[0].contains(paths[0]), qPrintable(found.passedOver[0]));
}

void TestPostal::toolChiyodaFromBuiltTable()
{
    QTemporaryDir dir;
    // The start folder is empty, so the answer comes from a table further along the search path;
    // each code's answer is one JSON array per output line.
    const ProcessRun run = runProcess(tool(), {QStringLiteral("postal"), QStringLiteral("--start-dir"), dir.path(),
                                               QStringLiteral("1000001")});
    // Nothing on stderr also means no table was passed over on the way.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("[{\"postal_code\":\"1000001\",\"prefecture\":\"東京都\",\"city\":\"千代田区\","
                            "\"town\":\"千代田\",\"note\":\"\",\"office\":\"\"}]\n"));
}

void TestPostal::toolLookups_data()
{
    // Exit code 0 when every code is found; 1 when some are unknown, with [] printed for them; 2
    // when any argument is not a code, with no output at all, even for valid codes before it, and
    // a message on stderr.
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");  // what each output line begins with
    QTest::newRow("one code") << QStringList{"060-0042"} << 0 << QStringList{"[{\"postal_code\":\"0600042\""};
    QTest::newRow("two entries") << QStringList{"4980000"} << 0
                                 << QStringList{"[{\"postal_code\":\"4980000\",\"prefecture\":\"愛知県\""};
    // Full-width input comes back as ASCII digits, one line per code in argument order.
    QTest::newRow("codes in order") << QStringList{"１０００００１", "5220317"} << 0
                                    << QStringList{"[{\"postal_code\":\"1000001\"", "[{\"postal_code\":\"5220317\""};
    QTest::newRow("one unknown") << QStringList{"1000001", "1000002"} << 1
                                 << QStringList{"[{\"postal_code\":\"1000001\"", "[]"};
    QTest::newRow("letters refused") << QStringList{"1000001", "abc"} << 2 << QStringList{};
    QTest::newRow("eight digits refused") << QStringList{"10000011"} << 2 << QStringList{};
    QTest::newRow("empty refused") << QStringList{""} << 2 << QStringList{};
}

void TestPostal::toolLookups()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(PostalTable::fileName()), fixtureTable(dir)));
    const ProcessRun run = runProcess(tool(), QStringList{QStringLiteral("postal"), QStringLiteral("--start-dir"),
                                                          dir.path()} + codes);
    QTEST(run.exitCode, "exitCode");
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList out = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(out.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(out[i].startsWith(lines[i]), qPrintable(out[i]));
    if (run.exitCode == 2)
        QVERIFY(!run.err.isEmpty());
}

void TestPostal::toolImport()
{
    QTemporaryDir dir;
    const QString addresses = dir.filePath(QStringLiteral("utf_ken_all.zip"));
    QVERIFY(writeFile(addresses, addressZip()));
    const QStringList base = {QStringLiteral("postal"), QStringLiteral("--start-dir"), dir.path()};
    ProcessRun run = runProcess(tool(), base + QStringList{QStringLiteral("--import"), addresses});
    QCOMPARE(run.exitCode, 0);
    // The imported table is the one looked in now: it has no offices.
    run = runProcess(tool(), base + QStringList{QStringLiteral("1008994")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray("[]\n"));

    const QByteArray before = readFile(dir.filePath(PostalTable::fileName()));
    // A broken archive makes the tool exit 2 with zip in its message, and the table from the first
    // import stays as it was.
    QVERIFY(writeFile(addresses, "not a zip"));
    run = runProcess(tool(), base + QStringList{QStringLiteral("--import"), addresses});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("zip"));
    QCOMPARE(readFile(dir.filePath(PostalTable::fileName())), before);
}

void TestPostal::toolImportNoRegularFile_data()
{
    // kind chooses what stands at the archive path, and because is text the error must hold for
    // each kind.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("because");
    QTest::newRow("named pipe") << "fifo" << "名前付きパイプ";
    QTest::newRow("folder") << "folder" << "フォルダ";
    QTest::newRow("missing") << "missing" << "no such file";
}

void TestPostal::toolImportNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, because);
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("utf_ken_all.zip"));
    // For missing nothing is created, so the path does not exist.
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(toNativeName(archive).constData(), 0600), 0);
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(archive));
    const QString table = dir.filePath(PostalTable::fileName());
    QVERIFY(writeFile(table, "the old table"));
    const ProcessRun run = runProcess(tool(), {QStringLiteral("postal"), QStringLiteral("--start-dir"), dir.path(),
                                               QStringLiteral("--import"), archive});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(because), run.err.constData());
    QCOMPARE(readFile(table), QByteArray("the old table"));
}

void TestPostal::toolPassesOverRefusedTable()
{
    // The start folder's table is refused, said, and the build's table answers.
    QTemporaryDir dir;
    // One row more than kMaxRowsPerCode under 100-0001 gets the start table refused, as
    // boundsOfOneLookup shows; its town differs from the real one, so the output reveals which
    // table answered.
    std::vector<PostalEntry> entries(PostalTable::kMaxRowsPerCode + 1, entry(1000001, QStringLiteral("偽")));
    QVERIFY(writeFile(dir.filePath(PostalTable::fileName()), PostalTable::build(entries)));
    const ProcessRun run = runProcess(tool(), {QStringLiteral("postal"), QStringLiteral("--start-dir"), dir.path(),
                                               QStringLiteral("1000001")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("\"town\":\"千代田\""), run.out.constData());
    const QString err = QString::fromUtf8(run.err);
    // stderr must name the refused file, the code that broke the bound, and which table is used
    // instead.
    QVERIFY2(err.contains(dir.filePath(PostalTable::fileName())) && err.contains(QStringLiteral("100-0001"))
                 && err.contains(QStringLiteral("using")),
             run.err.constData());
}

// Runs the tests without a GUI application; the moc include provides the Q_OBJECT code for a class
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestPostal)
#include "test_postal.moc"
