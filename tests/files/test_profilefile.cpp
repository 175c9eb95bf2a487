/*
 * Tests ProfileFile, the reader and writer of sectioned key=value files held in code page 932. The
 * static stringIn, integerIn and withValue work on bytes in memory and are checked straight from
 * data tables. writeString and readString on a ProfileFile bound to a path are checked against
 * real files in a QTemporaryDir, read and written through readBytes and writeBytes. checkWrite
 * asserts that a write changes only its own key and that repeating it changes nothing, on chosen
 * inputs and on random small files. Other cases give ProfileFile a FailingDevice factory or an
 * unwritable path, then check that the old file and its folder are left as they were.
 */
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "platform/ProfileFile.h"

#include "FailingDevice.h"
#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

namespace {

// Turns readable Unicode literals into the code page 932 bytes the profile files hold, so rows
// with Japanese text need no byte escapes.
QByteArray sjis(const QString &text) { return Cp932Codec::encode(text); }

} // namespace

// Each private slot is a QtTest function; a slot ending in _data fills the rows that the slot of
// the same name without the suffix runs once per row.
class TestProfileFile : public QObject {
    Q_OBJECT
private slots:
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void longValueIsCut();
    void write_data();
    void write();
    void roundTrip_data();
    void roundTrip();
    void failedWriteKeepsFile_data();
    void failedWriteKeepsFile();
    void junkSurvivesWrite_data();
    void junkSurvivesWrite();
    void writeKeepsLinkAndPermissions();
    void writeChangesOnlyItsKey_data();
    void writeChangesOnlyItsKey();
    void randomFilesKeepOtherKeys();
};

namespace {

// A write of key k in section S: every other key of S and T keeps its value, k reads the new
// value, and a second identical write changes no byte. Returns what went wrong, or nothing.
QString checkWrite(const QByteArray &before)
{
    // S is the section written and T one the write must leave alone; the keys are k itself plus
    // the other names the random alphabet can spell.
    const QStringList sections = {QStringLiteral("S"), QStringLiteral("T")};
    const QStringList keys = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("foo"), QStringLiteral("k")};
    // A sentinel default, so a key absent both before and after compares equal, while a key that
    // appears or vanishes shows up as a change.
    const QString none = QStringLiteral("<none>");
    // Writes v to k in S once; every check below compares this result against before.
    const QByteArray once = ProfileFile::withValue(before, u"S", u"k", u"v");
    for (const QString &section : sections) {
        for (const QString &key : keys) {
            // Only S/k should now read v; every other pair must read as before, and absent pairs
            // must still read as the sentinel.
            const QString expected = section == u"S" && key == u"k" ? QStringLiteral("v")
                                                                     : ProfileFile::stringIn(before, section, key, none);
            if (ProfileFile::stringIn(once, section, key, none) != expected)
                return QStringLiteral("[%1] %2 changed").arg(section, key);
        }
    }
    // Writing the same value again must give exactly the same bytes, so a repeated save never
    // grows or reshapes the file.
    if (ProfileFile::withValue(once, u"S", u"k", u"v") != once)
        return QStringLiteral("a second write changed the file");
    // An empty string means success; callers turn any other text into the failure message.
    return {};
}

} // namespace

// Files whose line ends and headers are easy to split wrongly; each row is one starting file for
// checkWrite.
void TestProfileFile::writeChangesOnlyItsKey_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("a value before a trailing CR alone") << QByteArray("[S]\r\nfoo=bar\r");
    QTest::newRow("a header without its bracket and a CR alone") << QByteArray("[S\r");
    QTest::newRow("lines ended by CRs alone") << QByteArray("[S]\ra=1\rb=2\r[T]\rk=t\r");
    QTest::newRow("a CR alone before CR LF") << QByteArray("[S]\r\na=1\r\r\nfoo=x");
    // S appears twice and only its second copy holds k, on a line ended by a CR alone.
    QTest::newRow("the key in a repeated section") << QByteArray("[S]\na=1\n[T]\nk=t\n[S]\nk=old\r");
    // The file ends in [S] with no line end, so a new key has to start a line of its own.
    QTest::newRow("a file ending in a bare header") << QByteArray("[T]\r\nb=2\r\n[S]");
}

void TestProfileFile::writeChangesOnlyItsKey()
{
    QFETCH(QByteArray, before);
    const QString failure = checkWrite(before);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Small files of the characters that give the format its structure, in every mix.
void TestProfileFile::randomFilesKeepOtherKeys()
{
    // The bytes of headers, pairs, comments, blanks and line ends, plus letters for the sections S
    // and T and for the keys checkWrite inspects.
    static constexpr char kAlphabet[] = "[]=\r\n \tSTabfook=v1;";
    // A fixed seed makes the 20000 files the same on every run, so any failure reproduces.
    QRandomGenerator rng(4);
    for (int i = 0; i < 20000; ++i) {
        // Lengths 0 to 39; the buffer starts uninitialized but the loop below overwrites every
        // byte.
        QByteArray before(rng.bounded(40), Qt::Uninitialized);
        for (char &c : before)
            c = kAlphabet[rng.bounded(int(sizeof kAlphabet - 1))];
        const QString failure = checkWrite(before);
        // The file goes into the message percent-encoded, since its CRs, LFs and tabs would garble
        // the test log.
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("%1 in %2").arg(failure, QString::fromLatin1(before.toPercentEncoding()))));
    }
}

// Rows of file bytes, the section and key asked for, and the expected value; <default> is the
// fallback passed to stringIn, so it marks a key that was not found.
void TestProfileFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QString S = QStringLiteral("Sec");
    QTest::newRow("lower-case key, blanks around key and value")
        << QByteArray("[Sec]\r\n  op023myzip   =   530-0001   \r\n") << S << "OP023MyZip" << "530-0001";
    QTest::newRow("section in other case with blanks inside the brackets")
        << QByteArray("[ sEC ]\r\nk=v\r\n") << S << "k" << "v";
    QTest::newRow("tabs around the value") << QByteArray("[Sec]\r\nk=\t v \t\r\n") << S << "k" << "v";
    QTest::newRow("double quotes go, blanks inside stay")
        << QByteArray("[Sec]\r\nk= \"  a b \" \r\n") << S << "k" << "  a b ";
    QTest::newRow("single quotes go") << QByteArray("[Sec]\r\nk='x'\r\n") << S << "k" << "x";
    // Only the outer matching pair is stripped, so two pairs leave one.
    QTest::newRow("only one pair of quotes goes") << QByteArray("[Sec]\r\nk=\"\"x\"\"\r\n") << S << "k" << "\"x\"";
    QTest::newRow("mismatched quotes stay") << QByteArray("[Sec]\r\nk=\"x'\r\n") << S << "k" << "\"x'";
    QTest::newRow("a lone quote stays") << QByteArray("[Sec]\r\nk=\"\r\n") << S << "k" << "\"";
    QTest::newRow("equals sign inside the value") << QByteArray("[Sec]\r\nk=a=b\r\n") << S << "k" << "a=b";
    // A key that is present but empty returns the empty string, not the default.
    QTest::newRow("empty value is no default") << QByteArray("[Sec]\r\nk=\r\n") << S << "k" << "";
    QTest::newRow("LF line ends") << QByteArray("[Sec]\nj=1\nk=v\n") << S << "k" << "v";
    QTest::newRow("last line without line end") << QByteArray("[Sec]\r\nk=v") << S << "k" << "v";
    QTest::newRow("a CR alone ends a line") << QByteArray("[Sec]\rj=1\rk=v\r") << S << "k" << "v";
    QTest::newRow("CR LF, LF and a CR alone in one file")
        << QByteArray("[Other]\r\nk=x\n[Sec]\rj=1\r\nk=v\rz=2") << S << "k" << "v";
    // K and k are the same key, and the first line in the section wins.
    QTest::newRow("first of two equal keys wins") << QByteArray("[Sec]\r\nk=1\r\nK=2\r\n") << S << "k" << "1";
    // Sec appears twice, the second time spelled sec; a key in either copy is found.
    QTest::newRow("key in a repeated section")
        << QByteArray("[Sec]\r\na=1\r\n[Other]\r\nk=x\r\n[sec]\r\nk=2\r\n") << S << "k" << "2";
    QTest::newRow("key of another section is not seen")
        << QByteArray("[Other]\r\nk=x\r\n[Sec]\r\n") << S << "k" << "<default>";
    QTest::newRow("key before any section is not seen") << QByteArray("k=x\r\n[Sec]\r\n") << S << "k" << "<default>";
    QTest::newRow("missing section") << QByteArray("[Other]\r\nk=x\r\n") << S << "k" << "<default>";
    QTest::newRow("empty file") << QByteArray() << S << "k" << "<default>";
    QTest::newRow("Japanese section and value")
        << sjis(QStringLiteral("[連続(４インチ)]\r\nmivoPrn_Top= 12 \r\nPrnName=ｷﾔﾉﾝ 印刷機\r\n"))
        << QStringLiteral("連続(４インチ)") << "PrnName" << QStringLiteral("ｷﾔﾉﾝ 印刷機");
    // The second byte of each double-byte character equals the byte of ']', so the header has to
    // be split on decoded characters rather than raw bytes.
    QTest::newRow("a bracket byte inside a kanji does not end the section name")
        << QByteArray("[\x83\x5D\x83\x5D]\r\nk=v\r\n") << QStringLiteral("ゾゾ") << "k" << "v";
    // Each byte that code page 932 cannot decode becomes one U+FFFD instead of failing the read.
    QTest::newRow("undecodable bytes read as replacement characters")
        << QByteArray("[Sec]\r\nk=a\x80\x82\r\n") << S << "k" << QStringLiteral("a\uFFFD\uFFFD");
    // QByteArrayLiteral keeps the embedded NULs, which the QByteArray constructor from a C string
    // would stop at.
    QTest::newRow("NUL bytes in other lines")
        << QByteArrayLiteral("[Sec]\r\n\0\0\0\r\nk=v\r\n") << S << "k" << "v";
}

void TestProfileFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // stringIn reads straight from bytes, so no file is involved.
    QCOMPARE(ProfileFile::stringIn(content, section, key, QStringLiteral("<default>")), value);
}

// Value texts for key n and the integer expected; 99 is the default passed in, so a row expecting
// 99 is a value that did not parse.
void TestProfileFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("number");
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("hexadecimal 0x") << QByteArray("0x1") << 1;
    // $ is a second hexadecimal prefix: $1F is 1 * 16 + 15 = 31.
    QTest::newRow("hexadecimal $") << QByteArray("$1F") << 31;
    // Quotes are stripped before the number is parsed, as for strings.
    QTest::newRow("quoted") << QByteArray("\"7\"") << 7;
    QTest::newRow("text gives the default") << QByteArray("abc") << 99;
    QTest::newRow("empty gives the default") << QByteArray("") << 99;
    QTest::newRow("fraction gives the default") << QByteArray("1.5") << 99;
    // 99999999999 is beyond the int maximum of 2147483647, so it gives the default instead of
    // wrapping.
    QTest::newRow("too large gives the default") << QByteArray("99999999999") << 99;
}

void TestProfileFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, number);
    // Builds a one-key file around the value text, e.g. "[S]\r\nn=" + "42" + "\r\n" reads as 42.
    QCOMPARE(ProfileFile::integerIn("[S]\r\nn=" + value + "\r\n", u"S", u"n", 99), number);
}

void TestProfileFile::longValueIsCut()
{
    // 1000 single-byte x then 2000 double-byte kana: 3000 characters in 5000 bytes of code page
    // 932.
    const QString full = QString(1000, u'x') + QString(2000, QChar(u'あ'));
    const QByteArray content = "[S]\r\nk=" + sjis(full) + "\r\n";
    // The cut counts characters, not bytes: 2047 characters are the 1000 x and the first 1047
    // kana.
    QCOMPARE(ProfileFile::stringIn(content, u"S", u"k", QString()), full.left(2047));
}

// Rows of starting bytes (or <missing> for no file), the key and value written into S, and the
// exact bytes expected afterwards.
void TestProfileFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("missing file is created") << QByteArray("<missing>") << "k" << "v" << QByteArray("[S]\r\nk=v\r\n");
    QTest::newRow("key line replaced, other lines keep their bytes")
        << QByteArray("; note\n[S]\r\n  K = old \r\nb=2\n[T]\r\nk=t\r\n") << "k" << "new"
        << QByteArray("; note\n[S]\r\nk=new\r\nb=2\n[T]\r\nk=t\r\n");
    QTest::newRow("new key after the section's last non-empty line")
        << QByteArray("[S]\r\nx=1\r\n\r\n[T]\r\ny=2\r\n") << "k" << "v"
        << QByteArray("[S]\r\nx=1\r\nk=v\r\n\r\n[T]\r\ny=2\r\n");
    QTest::newRow("new key in a section that is only its header")
        << QByteArray("[S]") << "k" << "v" << QByteArray("[S]\r\nk=v\r\n");
    QTest::newRow("new key after a last line without line end")
        << QByteArray("[S]\r\nx=1") << "k" << "v" << QByteArray("[S]\r\nx=1\r\nk=v\r\n");
    QTest::newRow("missing section goes to the end")
        << QByteArray("[T]\r\ny=2\r\n") << "k" << "v" << QByteArray("[T]\r\ny=2\r\n[S]\r\nk=v\r\n");
    QTest::newRow("missing section after a file without final line end")
        << QByteArray("junk") << "k" << "v" << QByteArray("junk\r\n[S]\r\nk=v\r\n");
    QTest::newRow("CR and LF in a value become blanks, adding no section")
        << QByteArray("[S]\r\n") << "k" << "a\r\n[X]\nb" << QByteArray("[S]\r\nk=a  [X] b\r\n");
    QTest::newRow("Japanese value in code page 932, unencodable as ?")
        << QByteArray("[S]\r\n") << "k" << QStringLiteral("東京é") << QByteArray("[S]\r\nk=\x93\x8C\x8B\x9E?\r\n");
    QTest::newRow("after a last line ended by a CR alone")
        << QByteArray("[S]\r\nfoo=bar\r") << "k" << "v" << QByteArray("[S]\r\nfoo=bar\rk=v\r\n");
    QTest::newRow("a key line ended by a CR alone is replaced whole")
        << QByteArray("[S]\rk=old\rb=2\r") << "k" << "v" << QByteArray("[S]\rk=v\r\nb=2\r");
    QTest::newRow("a header without its bracket, ended by a CR alone")
        << QByteArray("[S\r") << "k" << "v" << QByteArray("[S\rk=v\r\n");
    QTest::newRow("missing section after a file ending in a CR alone")
        << QByteArray("[T]\ry=2\r") << "k" << "v" << QByteArray("[T]\ry=2\r[S]\r\nk=v\r\n");
    QTest::newRow("undecodable and NUL bytes elsewhere are kept")
        << QByteArrayLiteral("\xFF\x80\0\r\n[S]\r\nk=\x82\r\n") << "z" << "1"
        << QByteArrayLiteral("\xFF\x80\0\r\n[S]\r\nk=\x82\r\nz=1\r\n");
}

void TestProfileFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    // <missing> writes no file, so this row covers writeString creating one.
    if (before != "<missing>")
        writeBytes(path, before);
    // The ProfileFile is a temporary; the bytes on disk are read back only once it is gone.
    ProfileFile(path).writeString(u"S", key, value);
    QCOMPARE(readBytes(path), after);
}

// Values written with writeString and what readString then gives; the losses follow the read
// rules: outer blanks trimmed, one pair of quotes stripped, values cut at 2047 characters.
void TestProfileFile::roundTrip_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("Japanese text") << QStringLiteral("東京都千代田区千代田１－１") << QStringLiteral("東京都千代田区千代田１－１");
    QTest::newRow("leading and trailing blanks are lost") << "  a b  " << "a b";
    // U+3000, the full-width space, is kept where ASCII blanks are trimmed.
    QTest::newRow("full-width blank is kept") << QStringLiteral("\u3000a\u3000") << QStringLiteral("\u3000a\u3000");
    QTest::newRow("a quoted value loses its quotes") << "'x'" << "x";
    QTest::newRow("3000 characters come back as 2047") << QString(3000, u'z') << QString(2047, u'z');
    QTest::newRow("empty") << "" << "";
}

void TestProfileFile::roundTrip()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    QTemporaryDir dir;
    ProfileFile file(dir.filePath(QStringLiteral("p.ini")));
    // other is written first, so the second write updates an existing section, and other's value
    // is checked to survive it.
    file.writeString(u"S", u"other", u"1");
    file.writeString(u"S", u"k", written);
    QCOMPARE(file.readString(u"S", u"k", QStringLiteral("<default>")), read);
    QCOMPARE(file.readString(u"S", u"other", QString()), QStringLiteral("1"));
}

void TestProfileFile::failedWriteKeepsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("budget");  // -1: no failing device
    // As the row names say, a budget of 0 fails at once and 8 fails part way through the write.
    QTest::newRow("device fails at once") << "p.ini" << qint64(0);
    QTest::newRow("device fails half way") << "p.ini" << qint64(8);
    // The remaining rows fail without a FailingDevice: the folder is missing, the path is a
    // folder, or the folder is read-only.
    QTest::newRow("folder does not exist") << "missing/p.ini" << qint64(-1);
    QTest::newRow("the file is a folder") << "folder" << qint64(-1);
    QTest::newRow("read-only folder") << "readonly/p.ini" << qint64(-1);
}

void TestProfileFile::failedWriteKeepsFile()
{
    QFETCH(QString, name);
    QFETCH(qint64, budget);
    QTemporaryDir dir;
    // Made for every row, so in the folder row the path names an existing directory.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(name);
    const QByteArray old("[S]\r\nk=old\r\nkeep=me\r\n");
    // Only rows whose path can hold a regular file get the old content, and only those are
    // compared afterwards.
    const bool fileCanExist = !name.startsWith(u"missing") && name != u"folder";
    // The folder that holds the path: dir itself, missing or readonly.
    const QDir folder = QFileInfo(path).dir();
    if (name.startsWith(u"readonly"))
        QVERIFY(folder.mkpath(QStringLiteral(".")));
    if (fileCanExist)
        writeBytes(path, old);
    if (name.startsWith(u"readonly")) {
        // Owner read and execute without write: the old file stays readable, but nothing can be
        // created, renamed or deleted in the folder.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        // If the current user can still write there, permissions are restored and the row is
        // skipped instead of failing.
        if (QFileInfo(folder.path()).isWritable()) {
            QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only folders");
        }
    }
    // Restores write permission on any exit, including a failed QVERIFY; declared after dir, it
    // runs before QTemporaryDir removes the folder and the file in it.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    // With a budget the write passes through a FailingDevice; with -1 the default WriteDevice is
    // used and the failure comes from the file system.
    ProfileFile file(path, budget >= 0 ? FileIo::WriteDevice(FailingDevice::factory(budget)) : FileIo::WriteDevice());
    try {
        file.writeString(u"S", u"k", u"new value");
        // Reached only if writeString did not throw.
        QFAIL("the write succeeded");
    } catch (const EInOutError &e) {
        // The message must name the path in the platform's native separators.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        // A write that has to read the file first still fails as a write.
        QVERIFY2(e.message().contains(QStringLiteral("書き込めません")), qPrintable(e.message()));
    }
    // The old bytes must still be there whole: a failed write leaves neither new nor partial
    // content.
    if (fileCanExist)
        QCOMPARE(readBytes(path), old);
    // No temporary file is left behind.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
             fileCanExist ? QStringList{QStringLiteral("p.ini")} : QStringList{});
}

// Large and malformed files with no matching section, to check that reads give defaults and that a
// write only appends.
void TestProfileFile::junkSurvivesWrite_data()
{
    QTest::addColumn<QByteArray>("junk");
    // 64 KiB from a fixed seed, so the junk is the same on every run.
    QByteArray random(64 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(932);
    for (char &c : random)
        c = char(rng.bounded(256));
    QTest::newRow("binary junk") << random;
    QTest::newRow("NUL bytes") << QByteArray(4096, '\0');
    // Eight bytes repeated 100 times: 800 bytes.
    QTest::newRow("undecodable bytes") << QByteArray("\x80\xA0\xFD\xFE\xFF\x85\x40\x82", 8).repeated(100);
    // 70000 bytes with no line end; each [a] looks like a header but never starts a line.
    QTest::newRow("no line ends at all") << QByteArray("[a]b=c;").repeated(10000);
    // A single line that leaves 64 bytes below FileIo::kMaxSize, the file size limit, for what the
    // write appends.
    QTest::newRow("one line nearly as large as a file may be") << QByteArray(FileIo::kMaxSize - 64, '[');
}

void TestProfileFile::junkSurvivesWrite()
{
    QFETCH(QByteArray, junk);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    writeBytes(path, junk);
    ProfileFile file(path);
    // The junk holds no such section and key, so both reads must give their defaults.
    QCOMPARE(file.readString(u"mivo_ZELBRAprn", u"E_AD1", QStringLiteral("<default>")), QStringLiteral("<default>"));
    QCOMPARE(file.readInteger(u"mivo_ZELBRAprn", u"Addr_Font", 1), 1);

    file.writeString(u"mivo_ZELBRAprn", u"E_AD1", u"東京");
    const QByteArray after = readBytes(path);
    // Whatever the junk held stays as the file's prefix; the new section and key are only added
    // after it.
    QVERIFY(after.startsWith(junk));
    // Reading back through the same object shows the added section is found despite the junk
    // before it.
    QCOMPARE(file.readString(u"mivo_ZELBRAprn", u"E_AD1", QString()), QStringLiteral("東京"));
}

void TestProfileFile::writeKeepsLinkAndPermissions()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    writeBytes(target, "[S]\r\nk=old\r\n");
    // Group read on top of owner read and write, so the check shows whether a group bit survives
    // the write.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(target, permissions));
    QVERIFY(QFile::link(target, link));

    ProfileFile(link).writeString(u"S", u"k", u"new");
    // The link path must still be a link, not a new regular file put in its place.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("[S]\r\nk=new\r\n"));
    // The User bits are masked out because Qt reports them for the current user rather than as
    // stored bits.
    QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), permissions);
}

// Hands out a new TestProfileFile, owned by the caller.
std::unique_ptr<QObject> makeTestProfileFile() { return std::make_unique<TestProfileFile>(); }

#include "test_profilefile.moc"
