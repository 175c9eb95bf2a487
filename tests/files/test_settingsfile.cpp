/*
 * Tests SettingsFile, which reads and writes the TShipment fields kept in the mivo_ZELBRAprn
 * section of a profile file through ProfileFile. Reads are checked against a hand-written fixture
 * and against small files built in a throwaway folder. Writes are checked for key order, for
 * keeping sections and keys they do not know, for round trips, and for failing as one replacement
 * of the file. sample() supplies values unlike the fixture's, and writtenTexts() turns a shipment
 * into the text of the eighteen written keys in kWriteOrder's order. A last test runs the
 * mivo_tool build when it exists and checks its JSON output for the fixture.
 */
#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "platform/ProfileFile.h"

#include "FailingDevice.h"
#include "FileBytes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

namespace {

// MIVO_TEST_DATA is a path prefix pasted onto the literal when the test is built.
const QString kFixture = QStringLiteral(MIVO_TEST_DATA "/files/settings_handwritten.ini");

// Writes content to the settings path in a throwaway folder and reads a TShipment from it; the
// folder is removed only after the read.
TShipment readFrom(const QByteArray &content)
{
    QTemporaryDir dir;
    const QString path = SettingsFile::path(dir.path());
    QFile f(path);
    // If the open fails nothing is written, and the read below sees a missing file.
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    f.close();
    TShipment s;
    SettingsFile::read(ProfileFile(path), s);
    return s;
}

// Differs from the hand-written fixture in every shutdown key, so a test can tell which keys a
// write reached.
TShipment sample()
{
    TShipment s;
    s.ComboBox_FontSize = 2;
    s.Edit_Zip = QStringLiteral("105-0011");
    s.Edit_Add1 = QStringLiteral("東京都千代田区千代田1-1");
    s.Edit_Add2 = QStringLiteral("千代田ビル3階");
    s.Edit_Custo1 = QStringLiteral("鈴木 一郎");
    s.Edit_tel = QStringLiteral("03-5555-0000");
    s.Edit_G1 = QStringLiteral("手作りクッキー");
    s.Edit_G2 = QStringLiteral("干し柿");
    s.Edit_G3 = QStringLiteral("ワレモノ注意");
    s.Edit_de_date1 = QStringLiteral("11");
    s.Edit_de_date2 = QStringLiteral("20");
    s.Edit_de_date3 = QStringLiteral("午後");
    s.Edit_My = QStringLiteral("佐藤 次郎");
    s.Edit_MyZip = QStringLiteral("531-0002");
    s.Edit_MyADD1 = QStringLiteral("大阪府大阪市北区梅田2-2");
    s.Edit_MyADD2 = QStringLiteral("梅田商店");
    s.Edit_MyTEL = QStringLiteral("06-1111-2222");
    // Feed position 0, unlike the fixture's 1.
    s.ComboBox_SEL = 0;
    return s;
}

// The texts of the shutdown keys, in their order.
QStringList writtenTexts(const TShipment &s)
{
    // Numbers go through QString::number, the same text the file holds for them.
    return {QString::number(s.ComboBox_FontSize), s.Edit_Zip, s.Edit_Add1, s.Edit_Add2, s.Edit_Custo1,
            s.Edit_tel, s.Edit_G1, s.Edit_G2, s.Edit_G3, s.Edit_de_date1, s.Edit_de_date2,
            s.Edit_de_date3, s.Edit_My, s.Edit_MyZip, s.Edit_MyADD1, s.Edit_MyADD2, s.Edit_MyTEL,
            QString::number(s.ComboBox_SEL)};
}

// Key names in the order a write emits them; entry i names the text at writtenTexts(s)[i].
const QStringList kWriteOrder = {
    QStringLiteral("Addr_Font"),  QStringLiteral("E_ZIP"),       QStringLiteral("E_AD1"),
    QStringLiteral("E_AD2"),      QStringLiteral("E_CUS"),       QStringLiteral("E_TEL"),
    QStringLiteral("E_G1"),       QStringLiteral("E_G2"),        QStringLiteral("E_G3"),
    QStringLiteral("E_de_date1"), QStringLiteral("E_de_date2"),  QStringLiteral("E_de_date3"),
    QStringLiteral("OP023My"),    QStringLiteral("OP023MyZip"),  QStringLiteral("OP023MyADD1"),
    QStringLiteral("OP023MyADD2"), QStringLiteral("OP023MyTEL"), QStringLiteral("ComboBox_SEL"),
};

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void readHandWrittenFile();
    void missingFileGivesDefaults();
    void choices_data();
    void choices();
    void writeCreatesFileInKeyOrder();
    void writeKeepsWhatItDoesNotKnow();
    void roundTrip_data();
    void roundTrip();
    void failedWriteStopsAtTheFailingKey_data();
    void failedWriteStopsAtTheFailingKey();
    void saveIsOneReplacement();
    void toolPrintsTheShipment();
};

void TestSettingsFile::readHandWrittenFile()
{
    TShipment s;
    SettingsFile::read(ProfileFile(kFixture), s);
    // Printer values are read but never written, so the fixture is their only source here.
    QCOMPARE(s.Label_PrinterIndex, QStringLiteral("2"));
    QCOMPARE(s.Label_Prn_Top, QStringLiteral("16"));
    QCOMPARE(s.Label_Prn_Left, QStringLiteral("-5"));
    QCOMPARE(s.ComboBox_FontSize, 1);
    QCOMPARE(s.Edit_MyZip, QStringLiteral("530-0001"));
    QCOMPARE(s.Edit_My, QStringLiteral("佐藤 花子"));
    QCOMPARE(s.Edit_MyADD1, QStringLiteral("大阪府大阪市北区梅田２－２"));
    QCOMPARE(s.Edit_MyADD2, QString());
    QCOMPARE(s.Edit_MyTEL, QStringLiteral("06-9876-5432"));
    // The recipient's postal code and phone pass through the half-width conversion.
    QCOMPARE(s.Edit_Zip.text(), QStringLiteral("100-0001"));
    QCOMPARE(s.Edit_tel.text(), QStringLiteral("03-1234-5678"));
    QCOMPARE(s.Edit_Add1, QStringLiteral("東京都千代田区千代田１－１"));
    QCOMPARE(s.Edit_Add2, QStringLiteral("千代田ビル３階"));
    QCOMPARE(s.Edit_Custo1, QStringLiteral("山田 太郎"));
    QCOMPARE(s.Edit_G1, QStringLiteral("手作りジャム"));
    QCOMPARE(s.Edit_G2, QStringLiteral("焼き菓子"));
    QCOMPARE(s.Edit_G3, QString());
    QCOMPARE(s.Edit_de_date1, QStringLiteral("12"));
    QCOMPARE(s.Edit_de_date2, QString());
    QCOMPARE(s.Edit_de_date3, QStringLiteral("午前"));
    QCOMPARE(s.ComboBox_SEL, 1);
}

void TestSettingsFile::missingFileGivesDefaults()
{
    TShipment s = sample();
    QTemporaryDir dir;
    SettingsFile::read(ProfileFile(SettingsFile::path(dir.path())), s);
    // With no file, the printer index defaults to -1 and both offsets to 0, whatever sample() held
    // before.
    QCOMPARE(s.Label_PrinterIndex, QStringLiteral("-1"));
    QCOMPARE(s.Label_Prn_Top, QStringLiteral("0"));
    QCOMPARE(s.Label_Prn_Left, QStringLiteral("0"));
    // Font position defaults to 1, feed position to 0.
    QCOMPARE(s.ComboBox_FontSize, 1);
    QCOMPARE(s.ComboBox_SEL, 0);
    const QStringList texts = writtenTexts(s);
    // Entries 1 to 16 are the text fields; 0 and 17, the two positions, were checked above.
    for (qsizetype i = 1; i + 1 < texts.size(); ++i)
        QVERIFY2(texts[i].isEmpty(), qPrintable(kWriteOrder[i]));
}

void TestSettingsFile::choices_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("feed");
    QTest::newRow("stored positions") << QByteArray("Addr_Font=2\r\nComboBox_SEL=1\r\n") << 2 << 1;
    // A value that is not a number gives the default positions 1 and 0.
    QTest::newRow("non-numeric font size gives 11") << QByteArray("Addr_Font=abc\r\n") << 1 << 0;
    QTest::newRow("feed 1 in hexadecimal") << QByteArray("ComboBox_SEL=0x1\r\n") << 1 << 1;
    // Positions beyond the lists become -1, which selects nothing.
    QTest::newRow("positions past the lists select nothing")
        << QByteArray("Addr_Font=3\r\nComboBox_SEL=5\r\n") << -1 << -1;
    QTest::newRow("-1 selects nothing") << QByteArray("Addr_Font=-1\r\nComboBox_SEL=-1\r\n") << -1 << -1;
}

void TestSettingsFile::choices()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, fontSize);
    QFETCH(int, feed);
    const TShipment s = readFrom("[mivo_ZELBRAprn]\r\n" + lines);
    QCOMPARE(s.ComboBox_FontSize, fontSize);
    QCOMPARE(s.ComboBox_SEL, feed);
}

void TestSettingsFile::writeCreatesFileInKeyOrder()
{
    TShipment s = sample();
    // -1 and an empty G3 show that an empty choice and empty text are still written as keys.
    s.ComboBox_FontSize = -1;
    s.Edit_G3.clear();
    QTemporaryDir dir;
    ProfileFile file(SettingsFile::path(dir.path()));
    SettingsFile::write(s, file);

    // A created file is the header and then every key as key=value with CR LF, in kWriteOrder's
    // order and nothing more.
    QString expected = QStringLiteral("[mivo_ZELBRAprn]\r\n");
    const QStringList texts = writtenTexts(s);
    for (qsizetype i = 0; i < kWriteOrder.size(); ++i)
        expected += kWriteOrder[i] + u'=' + texts[i] + QStringLiteral("\r\n");
    // No key for the check boxes, the time slots, the shipping date or the printer.
    QCOMPARE(readBytes(file.path()), Cp932Codec::encode(expected));
}

void TestSettingsFile::writeKeepsWhatItDoesNotKnow()
{
    QTemporaryDir dir;
    const QString path = SettingsFile::path(dir.path());
    // Works on a copy, so the fixture itself never changes.
    QVERIFY(QFile::copy(kFixture, path));
    ProfileFile file(path);
    SettingsFile::write(sample(), file);

    const QString after = Cp932Codec::decode(readBytes(path));
    // The leading comment, the other section, the section header written in another case with
    // blanks, and that section's unknown keys must all survive the write.
    for (const QString &kept : {QStringLiteral("; 手で書いた設定\r\n[他の区分]\r\nE_ZIP=999-9999\r\n[ mivo_zelbraprn ]\r\n"
                                               "ZELBRAprnno=$2\r\nmivo_ZELBRAprn_Top = 0x10\r\n"),
                                QStringLiteral("UnknownKey=keep me\r\n")})
        QVERIFY2(after.contains(kept), qPrintable(kept));
    // The hand-written key line is replaced in place, not repeated.
    QVERIFY(after.contains(QStringLiteral("Addr_Font=2\r\nOP023MyZip=531-0002\r\n")));
    // Counted without regard to case, so a leftover line in another spelling would also be caught.
    QCOMPARE(after.count(QStringLiteral("OP023MyZip"), Qt::CaseInsensitive), 1);
}

void TestSettingsFile::roundTrip_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("Japanese address") << QStringLiteral("東京都千代田区千代田１－１") << QStringLiteral("東京都千代田区千代田１－１");
    // The cut at 2047 counts characters, not the bytes of the double-byte kanji.
    QTest::newRow("3000 characters come back as 2047") << QString(3000, QChar(u'長')) << QString(2047, QChar(u'長'));
    QTest::newRow("leading blanks are lost") << QStringLiteral("   3階") << QStringLiteral("3階");
    // The LF becomes a blank on writing, so the value stays on one line.
    QTest::newRow("line break becomes a blank") << QStringLiteral("1階\n2階") << QStringLiteral("1階 2階");
}

void TestSettingsFile::roundTrip()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    // Only Edit_Add1 differs from sample(); every other written key must come back unchanged.
    TShipment before = sample();
    before.Edit_Add1 = written;
    QTemporaryDir dir;
    ProfileFile file(SettingsFile::path(dir.path()));
    SettingsFile::write(before, file);
    TShipment after;
    SettingsFile::read(file, after);
    // The expected read value takes the written one's place, so one comparison covers all eighteen
    // texts.
    before.Edit_Add1 = read;
    QCOMPARE(writtenTexts(after), writtenTexts(before));
}

void TestSettingsFile::failedWriteStopsAtTheFailingKey_data()
{
    // The share of all the bytes a whole write takes that the disk accepts.
    QTest::addColumn<double>("share");
    QTest::newRow("the first key fails") << 0.0;
    QTest::newRow("an early key fails") << 0.2;
    QTest::newRow("a late key fails") << 0.8;
}

void TestSettingsFile::failedWriteStopsAtTheFailingKey()
{
    QFETCH(double, share);
    QTemporaryDir dir;
    const QString path = SettingsFile::path(dir.path());
    // A copy of the fixture, used only to measure how many bytes a full write sends.
    QVERIFY(QFile::copy(kFixture, dir.filePath(QStringLiteral("copy.ini"))));
    // Starting at the qint64 maximum, the counting device never runs out.
    qint64 budget = std::numeric_limits<qint64>::max();
    const qint64 unlimited = budget;
    ProfileFile counting(dir.filePath(QStringLiteral("copy.ini")), FailingDevice::factory(budget));
    SettingsFile::write(sample(), counting);
    // The test takes the drop in budget as the bytes of a whole write; with 1000 bytes and a share
    // of 0.2 the next budget would be 200.
    budget = qint64(double(unlimited - budget) * share);
    QVERIFY(QFile::copy(kFixture, path));
    TShipment old;
    // The old values come from the untouched file, for the comparison after the failure.
    SettingsFile::read(ProfileFile(path), old);
    const QByteArray oldBytes = readBytes(path);

    const TShipment fresh = sample();
    // The second device gets the scaled budget, so the write fails after that many bytes.
    ProfileFile file(path, FailingDevice::factory(budget));
    try {
        SettingsFile::write(fresh, file);
        QFAIL("the write succeeded");
    } catch (const EInOutError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }

    // The keys before the failing one hold the new values, the failing one and all after it
    // the old ones, and nothing else in the file changed.
    TShipment now;
    SettingsFile::read(ProfileFile(path), now);
    const QStringList nowTexts = writtenTexts(now);
    const QStringList freshTexts = writtenTexts(fresh);
    const QStringList oldTexts = writtenTexts(old);
    qsizetype written = 0;
    // written counts the leading keys that already hold the fresh values.
    while (written < nowTexts.size() && nowTexts[written] == freshTexts[written])
        ++written;
    // From the first key without its fresh value onwards, every key must still hold its old one.
    QCOMPARE(nowTexts.mid(written), oldTexts.mid(written));
    // The save is one replacement of the file: the first key's write is the one that fails.
    QCOMPARE(written, 0);
    // The file is byte for byte the same, whatever share of bytes the device accepted.
    QCOMPARE(readBytes(path), oldBytes);
    // A value the write never touches is still readable.
    QCOMPARE(now.Label_PrinterIndex, QStringLiteral("2"));
    QVERIFY(Cp932Codec::decode(readBytes(path)).contains(QStringLiteral("UnknownKey=keep me\r\n")));
}

// Eighteen keys, one replacement of the file: a kill cannot leave half a shipment.
void TestSettingsFile::saveIsOneReplacement()
{
    QTemporaryDir dir;
    const QString path = SettingsFile::path(dir.path());
    QVERIFY(QFile::copy(kFixture, path));
    // Counts how many write devices ProfileFile asks for during one SettingsFile::write.
    int writes = 0;
    qint64 budget = std::numeric_limits<qint64>::max();
    // The factory wraps the target device it is given; with the maximum budget it never fails, so
    // only the count matters.
    ProfileFile file(path, [&](QIODevice &target) -> std::unique_ptr<QIODevice> {
        ++writes;
        return std::make_unique<FailingDevice>(target, budget);
    });
    SettingsFile::write(sample(), file);
    // One device for all eighteen keys: the whole save is a single write of the file.
    QCOMPARE(writes, 1);
    TShipment back;
    SettingsFile::read(ProfileFile(path), back);
    QCOMPARE(writtenTexts(back), writtenTexts(sample()));
}

void TestSettingsFile::toolPrintsTheShipment()
{
    // MIVO_BUILD_DIR is pasted onto the literal when the test is built.
    const QString tool = QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool");
    if (!QFile::exists(tool))
        QSKIP("mivo_tool is not built");
    QProcess process;
    process.start(tool, {QStringLiteral("settings"), kFixture});
    // Waits at most 30000 ms, 30 seconds, so a hung tool fails the test instead of blocking it.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The tool prints one JSON object; output that does not parse gives an empty object, and the
    // comparisons below then fail.
    const QJsonObject out = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    // The values match those readHandWrittenFile expects, so the tool and SettingsFile::read agree
    // on the fixture.
    QCOMPARE(out.value(u"Edit_Zip").toString(), QStringLiteral("100-0001"));
    QCOMPARE(out.value(u"Edit_MyZip").toString(), QStringLiteral("530-0001"));
    QCOMPARE(out.value(u"Edit_G1").toString(), QStringLiteral("手作りジャム"));
    QCOMPARE(out.value(u"ComboBox_SEL").toInt(), 1);
    QCOMPARE(out.value(u"ComboBox_FontSize").toInt(), 1);
    QCOMPARE(out.value(u"Label_PrinterIndex").toString(), QStringLiteral("2"));
    QCOMPARE(out.value(u"Label_Prn_Top").toString(), QStringLiteral("16"));
    QCOMPARE(out.value(u"Label_Prn_Left").toString(), QStringLiteral("-5"));
}

// Hands out a new TestSettingsFile, owned by the caller.
std::unique_ptr<QObject> makeTestSettingsFile() { return std::make_unique<TestSettingsFile>(); }

#include "test_settingsfile.moc"
