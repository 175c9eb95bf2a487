/*
 * Tests SenderProfiles, which loads and saves the five sender fields of a TShipment as a five-line
 * code page 932 text file chosen by a tab number within a folder. Each test writes file bytes into
 * a QTemporaryDir with the FileBytes helpers, runs load or save, and compares the fields through
 * senderFields and setSenderFields. Failure cases expect an EInOutError that names the file, and
 * check that the fields or the old file are left as they were.
 */
#include "shipment/SenderProfiles.h"
#include "shipment/Shipment.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"

#include "FailingDevice.h"
#include "FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

namespace {

// The five sender fields in the order of their lines in the file, as the bytes in save_data show.
QStringList senderFields(const TShipment &s)
{
    return {s.Edit_MyZip, s.Edit_MyADD1, s.Edit_MyADD2, s.Edit_My, s.Edit_MyTEL};
}

// f must hold at least five entries; f[0] goes to the field of the first line, and so on.
void setSenderFields(TShipment &s, const QStringList &f)
{
    s.Edit_MyZip = f[0];
    s.Edit_MyADD1 = f[1];
    s.Edit_MyADD2 = f[2];
    s.Edit_My = f[3];
    s.Edit_MyTEL = f[4];
}

// Marker text put in every field before a load, so a field the load did not set would read shown
// rather than empty.
const QStringList kShown = {QStringLiteral("shown"), QStringLiteral("shown"), QStringLiteral("shown"),
                            QStringLiteral("shown"), QStringLiteral("shown")};

} // namespace

class TestSenderProfiles : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void loadHugeLine();
    void loadMissingFile();
    void save_data();
    void save();
    void failedSaveKeepsThePreviousProfile();
    void tabOutOfRange();
};

void TestSenderProfiles::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("fields");

    const QString zip = QStringLiteral("530-0001");
    const QString add1 = QStringLiteral("大阪府大阪市北区梅田２－２");
    const QString add2 = QStringLiteral("梅田商店");
    const QString name = QStringLiteral("佐藤 花子");
    const QString tel = QStringLiteral("06-9876-5432");
    // The five values joined by CR LF and encoded to code page 932.
    const QByteArray five = Cp932Codec::encode(zip + "\r\n" + add1 + "\r\n" + add2 + "\r\n" + name + "\r\n" + tel + "\r\n");

    QTest::newRow("five CR LF lines") << five << QStringList{zip, add1, add2, name, tel};
    QTest::newRow("three lines with LF ends")
        << readBytes(QStringLiteral(MIVO_TEST_DATA "/files/my_three_lines_lf.txt"))
        << QStringList{zip, add1, add2, QString(), QString()};
    // Five empty lines, like an empty file, give five empty fields.
    QTest::newRow("ten bytes are five empty lines") << QByteArray("\r\n\r\n\r\n\r\n\r\n") << QStringList(5);
    QTest::newRow("empty file") << QByteArray() << QStringList(5);
    // A lone CR is dropped, not taken as a line end: 53\r0-0001 reads as 530-0001 and b\rc\r as
    // bc.
    QTest::newRow("a lone CR is dropped from its line")
        << QByteArray("53\r0-0001\r\na\r\r\nb\rc\r") << QStringList{zip, "a", "bc", "", ""};
    QTest::newRow("lines after the fifth are ignored")
        << five + "extra\r\nmore\r\n" << QStringList{zip, add1, add2, name, tel};
    QTest::newRow("last line without line end") << QByteArray("1\r\n2\r\n3\r\n4\r\n5") << QStringList{"1", "2", "3", "4", "5"};
    // No length limit applies to a field: all 20 characters come back.
    QTest::newRow("a 20-character postal code is taken whole")
        << QByteArray("12345678901234567890\r\n") << QStringList{"12345678901234567890", "", "", "", ""};
    // Each undecodable byte becomes U+FFFD, and a NUL stays a character in its field.
    QTest::newRow("undecodable and NUL bytes")
        << QByteArrayLiteral("\x80\xFF\r\na\0b\r\n")
        << QStringList{QStringLiteral("\uFFFD\uFFFD"), QString(QStringLiteral("a") + QChar(0) + u'b'), "", "", ""};
}

void TestSenderProfiles::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, fields);
    QTemporaryDir dir;
    writeBytes(SenderProfiles::path(dir.path(), 3), content);
    TShipment s;
    setSenderFields(s, kShown);
    // Load overwrites all five markers, with empty strings for lines the file lacks.
    SenderProfiles::load(dir.path(), 3, s);
    QCOMPARE(senderFields(s), fields);
}

void TestSenderProfiles::loadHugeLine()
{
    // Lines have no length limit of their own, only the file has (FileIo::kMaxSize).
    QTemporaryDir dir;
    // The file is exactly kMaxSize bytes: kMaxSize - 10 x, then the 10 bytes of CR LF, second and
    // CR LF.
    const qsizetype length = FileIo::kMaxSize - 10;
    QByteArray content(length, 'x');
    content += "\r\nsecond\r\n";
    writeBytes(SenderProfiles::path(dir.path(), 0), content);
    // Frees the large buffer before the load makes its own.
    content.clear();
    TShipment s;
    SenderProfiles::load(dir.path(), 0, s);
    QCOMPARE(s.Edit_MyZip.size(), length);
    QCOMPARE(s.Edit_MyADD1, QStringLiteral("second"));
}

void TestSenderProfiles::loadMissingFile()
{
    QTemporaryDir dir;
    TShipment s;
    setSenderFields(s, kShown);
    try {
        // Tab 9 is within range but has no file, so load throws.
        SenderProfiles::load(dir.path(), 9, s);
        QFAIL("a missing profile loaded");
    } catch (const EInOutError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("見つかりません")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(dir.filePath(QStringLiteral("my9.txt"))), qPrintable(e.message()));
    }
    // The markers are untouched: a failed load changes no field.
    QCOMPARE(senderFields(s), kShown);
}

void TestSenderProfiles::save_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("loaded");
    // Each of the five empty fields still ends in CR LF: 5 times 2 bytes.
    QTest::newRow("all empty is ten bytes") << QStringList(5) << QByteArray("\r\n\r\n\r\n\r\n\r\n") << QStringList(5);
    QTest::newRow("Japanese in code page 932")
        << QStringList{"530-0001", QStringLiteral("梅田"), "", QStringLiteral("ｻﾄｳ"), "06"}
        << QByteArray("530-0001\r\n\x94\x7E\x93\x63\r\n\r\n\xBB\xC4\xB3\r\n06\r\n")
        << QStringList{"530-0001", QStringLiteral("梅田"), "", QStringLiteral("ｻﾄｳ"), "06"};
    QTest::newRow("a line break in a field stays on its line")
        << QStringList{"a\r\nb", "", "", "", "c\nd"} << QByteArray("a  b\r\n\r\n\r\n\r\nc d\r\n")
        << QStringList{"a  b", "", "", "", "c d"};
}

void TestSenderProfiles::save()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, loaded);
    QTemporaryDir dir;
    // Nine lines of older, longer content, so the save must replace the file rather than overwrite
    // its start.
    writeBytes(SenderProfiles::path(dir.path(), 4), QByteArray("an older and longer profile\r\n").repeated(9));
    TShipment s;
    setSenderFields(s, fields);
    SenderProfiles::save(dir.path(), 4, s);
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("my4.txt"))), bytes);
    TShipment back;
    SenderProfiles::load(dir.path(), 4, back);
    QCOMPARE(senderFields(back), loaded);
}

void TestSenderProfiles::failedSaveKeepsThePreviousProfile()
{
    QTemporaryDir dir;
    const QString path = SenderProfiles::path(dir.path(), 0);
    const QByteArray old = Cp932Codec::encode(QStringLiteral("530-0001\r\n大阪\r\n\r\n佐藤\r\n06\r\n"));
    writeBytes(path, old);
    TShipment s;
    setSenderFields(s, {"100-0001", QStringLiteral("東京"), "", QStringLiteral("山田"), "03"});
    // A budget of 12 lets part of the new profile through before the device fails.
    qint64 budget = 12;
    try {
        SenderProfiles::save(dir.path(), 0, s, FailingDevice::factory(budget));
        QFAIL("the save succeeded");
    } catch (const EInOutError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    // The old profile is intact, neither truncated nor half new.
    QCOMPARE(readBytes(path), old);
}

void TestSenderProfiles::tabOutOfRange()
{
    QTemporaryDir dir;
    TShipment s;
    // 10 above the range and -1 below it are rejected by both load and save.
    QVERIFY_THROWS_EXCEPTION(EInOutError, SenderProfiles::load(dir.path(), 10, s));
    QVERIFY_THROWS_EXCEPTION(EInOutError, SenderProfiles::save(dir.path(), -1, s));
    QCOMPARE(SenderProfiles::fileName(9), QStringLiteral("my9.txt"));
}

// Hands out a new TestSenderProfiles, owned by the caller.
std::unique_ptr<QObject> makeTestSenderProfiles() { return std::make_unique<TestSenderProfiles>(); }

#include "test_senderprofiles.moc"
