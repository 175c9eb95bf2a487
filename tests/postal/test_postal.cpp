#include "postal/PostalCode.h"
#include "postal/PostalImport.h"
#include "postal/PostalRows.h"
#include "postal/PostalTable.h"
#include "formats/ZipArchive.h"
#include "tests/postal/ZipWriter.h"
#include "tests/support/RunProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

using namespace mivo;
using namespace mivo::testing;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(MIVO_TEST_DATA "/postal/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray addressZip(const QByteArray &csv = fixture(QStringLiteral("utf_ken_all.csv")))
{
    return makeZip({{"utf_ken_all.csv", csv}});
}

QByteArray officeZip() { return makeZip({{"JIGYOSYO.CSV", fixture(QStringLiteral("JIGYOSYO.CSV"))}}); }

// The fixture's table, built as an import builds it.
QByteArray fixtureTable(const QTemporaryDir &dir)
{
    const QString addresses = dir.filePath(QStringLiteral("a.zip"));
    const QString offices = dir.filePath(QStringLiteral("o.zip"));
    writeFile(addresses, addressZip());
    writeFile(offices, officeZip());
    QString error;
    const QByteArray table = PostalImport::tableFromArchives(addresses, offices, error);
    if (table.isNull())
        qFatal("fixture table: %s", qPrintable(error));
    return table;
}

quint32 headerField(const QByteArray &table, int offset)
{
    return qFromLittleEndian<quint32>(table.constData() + offset);
}

void setHeaderField(QByteArray &table, int offset, quint32 value)
{
    qToLittleEndian(value, table.data() + offset);
}

QString tool() { return QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool"); }

} // namespace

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
    void hostileReferences();
    void refusedImport_data();
    void refusedImport();
    void importReplacesTable();
    void searchPathPrefersSoundTable();
    void toolChiyodaFromBuiltTable();
    void toolLookups_data();
    void toolLookups();
    void toolImport();
};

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
    QTest::newRow("leading zero") << "060-0042" << qint64(600042);
    QTest::newRow("full-width digits") << "１０００００１" << qint64(1000001);
    QTest::newRow("full-width hyphen") << "１００－０００１" << qint64(1000001);
    QTest::newRow("blanks around") << " 1000001\t" << qint64(1000001);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("blanks only") << "   " << qint64(-1);
    QTest::newRow("letters") << "abcdefg" << qint64(-1);
    QTest::newRow("eight digits") << "10000011" << qint64(-1);
    QTest::newRow("six digits") << "100001" << qint64(-1);
    QTest::newRow("hyphen misplaced") << "1000-001" << qint64(-1);
    QTest::newRow("two hyphens") << "100--001" << qint64(-1);
    QTest::newRow("inner blank") << "100 0001" << qint64(-1);
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٠٠٠٠٠١") << qint64(-1);
}

void TestPostal::parseCode()
{
    QFETCH(QString, text);
    QFETCH(qint64, code);
    const std::optional<quint32> parsed = PostalCode::parse(text);
    QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), code);
}

void TestPostal::converterOnFixture_data()
{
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
    QString error;
    const auto table = PostalTable::fromBytes(fixtureTable(dir), &error);
    QVERIFY2(table, qPrintable(error));
    const std::vector<PostalEntry> entries = table->lookup(code);
    QCOMPARE(int(entries.size()), count);
    if (count == 0)
        return;
    const PostalEntry &e = entries[std::size_t(index)];
    QCOMPARE(e.code, code);
    QTEST(e.prefecture, "prefecture");
    QTEST(e.city, "city");
    QTEST(e.town, "town");
    QTEST(e.note, "note");
    QTEST(e.office, "office");
}

void TestPostal::refusedTable_data()
{
    QTest::addColumn<std::function<void(QByteArray &)>>("damage");
    using Damage = std::function<void(QByteArray &)>;
    QTest::newRow("empty") << Damage([](QByteArray &t) { t.clear(); });
    QTest::newRow("header cut") << Damage([](QByteArray &t) { t.truncate(40); });
    QTest::newRow("one byte short") << Damage([](QByteArray &t) { t.chop(1); });
    QTest::newRow("half") << Damage([](QByteArray &t) { t.truncate(t.size() / 2); });
    QTest::newRow("one byte more") << Damage([](QByteArray &t) { t.append('\0'); });
    QTest::newRow("other file") << Damage([](QByteArray &t) { t.replace(0, 8, "PK\x03\x04\0\0\0\0"); });
    QTest::newRow("other version") << Damage([](QByteArray &t) { setHeaderField(t, 8, 2); });
    QTest::newRow("entry count too high") << Damage([](QByteArray &t) { setHeaderField(t, 16, 0x7FFFFFFF); });
    QTest::newRow("pool past the end") << Damage([](QByteArray &t) { setHeaderField(t, 24, headerField(t, 24) + 100); });
    QTest::newRow("section past the end") << Damage([](QByteArray &t) { setHeaderField(t, 40, quint32(t.size()) - 4); });
    QTest::newRow("section in the header") << Damage([](QByteArray &t) { setHeaderField(t, 44, 8); });
    QTest::newRow("section misaligned") << Damage([](QByteArray &t) { setHeaderField(t, 28, headerField(t, 28) + 1); });
    QTest::newRow("index going back") << Damage([](QByteArray &t) {
        const quint32 buckets = headerField(t, 28);
        setHeaderField(t, int(buckets + 500 * 4), headerField(t, int(buckets + 499 * 4)) - 1);
    });
    QTest::newRow("index past the rows") << Damage([](QByteArray &t) {
        setHeaderField(t, int(headerField(t, 28) + 1000 * 4), headerField(t, 16) + 1);
    });
}

void TestPostal::refusedTable()
{
    QFETCH(std::function<void(QByteArray &)>, damage);
    QTemporaryDir dir;
    QByteArray table = fixtureTable(dir);
    damage(table);
    QString error;
    QVERIFY(!PostalTable::fromBytes(table, &error));
    QVERIFY(!error.isEmpty());
    // The same through the file, as the window opens it.
    const QString path = dir.filePath(PostalTable::fileName());
    QVERIFY(writeFile(path, table));
    QVERIFY(!PostalTable::open(path, &error));
}

void TestPostal::hostileReferences()
{
    // References inside the rows are not checked at opening (that would read every page):
    // each lookup checks what it reads.
    QTemporaryDir dir;
    QByteArray table = fixtureTable(dir);
    const quint32 towns = headerField(table, 40);
    const quint32 extras = headerField(table, 44);
    const quint32 cityIds = headerField(table, 36);
    const quint32 entries = headerField(table, 16);
    for (quint32 i = 0; i < entries; ++i) {
        setHeaderField(table, int(towns + i * 4), 0x7FFFFFF0u);
        setHeaderField(table, int(extras + i * 4), 0xFFFFFFFFu);
        qToLittleEndian(quint16(0xFFFF), table.data() + cityIds + i * 2);
    }
    // The last string's length made to run past the pool.
    const quint32 pool = headerField(table, 52);
    const quint32 units = headerField(table, 24);
    qToLittleEndian(quint16(0xFFFF), table.data() + pool + (units - 1) * 2);
    const auto opened = PostalTable::fromBytes(table);
    QVERIFY(opened);
    const std::vector<PostalEntry> found = opened->lookup(1000001);
    QCOMPARE(int(found.size()), 1);
    QCOMPARE(found[0].town, QString());
    QCOMPARE(found[0].city, QString());
    QCOMPARE(found[0].note, QString());
    QCOMPARE(found[0].office, QString());
}

void TestPostal::refusedImport_data()
{
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QString>("because");
    const QByteArray csv = fixture(QStringLiteral("utf_ken_all.csv"));
    QTest::newRow("not a zip") << QByteArray("01101,\"060  \",\"0600000\"\r\n") << "not a zip archive";
    QTest::newRow("empty file") << QByteArray() << "not a zip archive";
    QTest::newRow("empty archive") << makeZip({}) << "holds no utf_ken_all.csv";
    QTest::newRow("other CSV") << makeZip({{"orders.csv", csv}}) << "holds no utf_ken_all.csv";
    QTest::newRow("empty CSV") << addressZip(QByteArray()) << "no rows of postal codes";
    QTest::newRow("other columns") << addressZip("name,address\r\nA,B\r\n") << "columns where";
    QTest::newRow("code not digits") << addressZip(QByteArray(csv).replace("\"1000001\"", "\"100000X\"")) << "seven digits";
    QTest::newRow("code page 932") << addressZip(QByteArray("01101,\"060  \",\"0600000\",\"\x83\x7a\"\r\n"))
                                   << "not the address data in UTF-8";
    QTest::newRow("size smaller than content") << makeZip({{"utf_ken_all.csv", csv, true, 100}}) << "is damaged";
    QTest::newRow("size larger than content") << makeZip({{"utf_ken_all.csv", csv, true, csv.size() + 1}})
                                              << "is damaged";
    QTest::newRow("stored size lies") << makeZip({{"utf_ken_all.csv", csv, false, 10}}) << "is damaged";
    QTest::newRow("huge member") << makeZip({{"utf_ken_all.csv", csv, true, ZipArchive::kMaxMember + 1}})
                                 << "too large";
    QByteArray crc = makeZip({{"utf_ken_all.csv", csv, false}});
    crc[30 + 15 + 5] = 'Z';  // a byte of the stored content, after the header and the name
    QTest::newRow("checksum wrong") << crc << "is damaged";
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
    QCOMPARE(PostalImport::importInto(target, zip, {}, error), qsizetype(-1));
    QVERIFY2(error.contains(because), qPrintable(error));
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
    QCOMPARE(PostalImport::importInto(target, addresses, offices, error), qsizetype(18));
    const auto table = PostalTable::open(target, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(int(table->lookup(1008994).size()), 1);
    // An office archive that is not one refuses the whole import.
    QVERIFY(writeFile(offices, makeZip({{"JIGYOSYO.CSV", "a,b\r\n"}})));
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

    QString error;
    QVERIFY(!PostalImport::openFirst(paths, &error));
    QVERIFY(error.contains(PostalTable::fileName()));
    QVERIFY(writeFile(paths[1], fixtureTable(dir)));
    // A damaged table in the start directory does not hide the installed one.
    QVERIFY(writeFile(paths[0], "damaged"));
    const auto table = PostalImport::openFirst(paths, &error);
    QVERIFY(table);
    QCOMPARE(int(table->lookup(1000001).size()), 1);
}

void TestPostal::toolChiyodaFromBuiltTable()
{
    QTemporaryDir dir;
    const ProcessRun run = runProcess(tool(), {QStringLiteral("postal"), QStringLiteral("--start-dir"), dir.path(),
                                               QStringLiteral("1000001")});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("[{\"postal_code\":\"1000001\",\"prefecture\":\"東京都\",\"city\":\"千代田区\","
                            "\"town\":\"千代田\",\"note\":\"\",\"office\":\"\"}]\n"));
}

void TestPostal::toolLookups_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");  // what each output line begins with
    QTest::newRow("one code") << QStringList{"060-0042"} << 0 << QStringList{"[{\"postal_code\":\"0600042\""};
    QTest::newRow("two entries") << QStringList{"4980000"} << 0
                                 << QStringList{"[{\"postal_code\":\"4980000\",\"prefecture\":\"愛知県\""};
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
    QVERIFY(writeFile(addresses, "not a zip"));
    run = runProcess(tool(), base + QStringList{QStringLiteral("--import"), addresses});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("zip"));
    QCOMPARE(readFile(dir.filePath(PostalTable::fileName())), before);
}

QTEST_GUILESS_MAIN(TestPostal)
#include "test_postal.moc"
