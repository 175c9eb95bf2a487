// The start folder's files against the folder they are in: links someone else could have put
// there, the user's umask, names that are not UTF-8, and a sweep of stale temporaries beside a
// live save.

#include "platform/Exceptions.h"
#include "platform/FileIo.h"
#include "platform/FileName.h"
#include "platform/ProfileFile.h"
#include "print/PrinterRegistration.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"

#include "FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivo;

namespace {

// An account that is not the tester's (nobody).
constexpr uid_t kOtherUser = 65534;

QByteArray native(const QString &path)
{
    return toNativeName(path);
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Sets the umask for one scope.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// The text a name decodes to, with "<hh>" for the lone surrogate that stands for byte hh (no
// literal can hold a lone surrogate).
QString escapes(const char16_t *text)
{
    const QString marked = QString::fromUtf16(text);
    QString result;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        bool hex = false;
        const int byte = marked.mid(i + 1, 2).toInt(&hex, 16);
        if (marked[i] == u'<' && hex && marked.mid(i + 3, 1) == u">") {
            result += QChar(char16_t(0xDC00 + byte));
            i += 3;
        } else {
            result += marked[i];
        }
    }
    return result;
}

// Removes what a test made under names Qt cannot name (QTemporaryDir cannot remove them).
void removeNative(const QByteArray &folder, const QList<QByteArray> &files)
{
    for (const QByteArray &file : files)
        ::unlink((folder + '/' + file).constData());
    ::rmdir(folder.constData());
}

const QByteArray kSettings = "[mivo_ZELBRAprn]\r\nE_AD1=victim\r\n";

// The three writers and three readers of the start folder, by name.
struct FileCase {
    const char *what;
    std::function<QString(const QString &dir)> path;
    std::function<void(const QString &dir)> read;
    std::function<void(const QString &dir)> write;
};

const std::vector<FileCase> &fileCases()
{
    static const std::vector<FileCase> cases = {
        {"settings", [](const QString &dir) { return SettingsFile::path(dir); },
         [](const QString &dir) {
             TShipment s;
             SettingsFile::read(ProfileFile(SettingsFile::path(dir)), s);
         },
         [](const QString &dir) {
             TShipment s;
             s.Edit_Add1 = QStringLiteral("東京都");
             ProfileFile file(SettingsFile::path(dir));
             SettingsFile::write(s, file);
         }},
        {"registration", [](const QString &dir) { return PrinterRegistration::path(dir); },
         [](const QString &dir) { ProfileFile(PrinterRegistration::path(dir)).load(); },
         [](const QString &dir) {
             PrinterRegistration::writeEntry(PrinterRegistration::path(dir), QStringLiteral("手差し"),
                                             {"P", "0", "1", "2"});
         }},
        {"sender", [](const QString &dir) { return SenderProfiles::path(dir, 3); },
         [](const QString &dir) {
             TShipment s;
             SenderProfiles::load(dir, 3, s);
         },
         [](const QString &dir) {
             TShipment s;
             s.Edit_My = QStringLiteral("佐藤");
             SenderProfiles::save(dir, 3, s);
         }},
    };
    return cases;
}

} // namespace

class TestStartFolder : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        FileIo::setUnnamedTemporaries(true);
        FileIo::setBeforeLock({});
    }

    void linksFollowedOnlyWhereNobodyElseCouldPlantThem_data();
    void linksFollowedOnlyWhereNobodyElseCouldPlantThem();
    void newFilesTakeTheUmaskReplacedFilesKeepTheirMode_data();
    void newFilesTakeTheUmaskReplacedFilesKeepTheirMode();
    void nativeNamesRoundTrip_data();
    void nativeNamesRoundTrip();
    void shiftJisFolderIsReachedAsItsBytes();
    void sweepBetweenCreationAndLockDoesNotBreakTheSave();
};

void TestStartFolder::linksFollowedOnlyWhereNobodyElseCouldPlantThem_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("folderOurs");
    QTest::addColumn<bool>("linkOurs");
    QTest::addColumn<bool>("followed");
    QTest::newRow("own link in a private folder") << 0700 << true << true << true;
    QTest::newRow("own link in a folder others may read") << 0755 << true << true << true;
    QTest::newRow("another user's link") << 0755 << true << false << false;
    QTest::newRow("own link in another user's folder") << 0755 << false << true << false;
    QTest::newRow("folder the group may write") << 0775 << true << true << false;
    QTest::newRow("shared folder") << 0777 << true << true << false;
    QTest::newRow("shared folder with the sticky bit") << 01777 << true << true << false;
}

// A shop's shared folder lets another user plant the program's file names as links to the
// user's own files: a save must not overwrite them, nor a read show them. The user's own link
// in the user's own folder is followed, at read and at write.
void TestStartFolder::linksFollowedOnlyWhereNobodyElseCouldPlantThem()
{
    QFETCH(int, folderMode);
    QFETCH(bool, folderOurs);
    QFETCH(bool, linkOurs);
    QFETCH(bool, followed);
    if ((!folderOurs || !linkOurs) && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");

    for (const FileCase &c : fileCases()) {
        QTemporaryDir base;
        const QString start = base.filePath(QStringLiteral("start"));
        const QString victim = base.filePath(QStringLiteral("victim.ini"));
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("start")));
        writeBytes(victim, kSettings);
        const QString link = c.path(start);
        QVERIFY(QFile::link(victim, link));
        if (!linkOurs)
            QCOMPARE(::lchown(native(link).constData(), kOtherUser, kOtherUser), 0);
        if (!folderOurs)
            QCOMPARE(::chown(native(start).constData(), kOtherUser, kOtherUser), 0);
        QCOMPARE(::chmod(native(start).constData(), mode_t(folderMode)), 0);

        for (const auto &action : {c.read, c.write}) {
            QString refusal;
            try {
                action(start);
            } catch (const EInOutError &e) {
                refusal = e.message();
            }
            QVERIFY2(followed == refusal.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(c.what, refusal)));
            if (!followed)
                QVERIFY2(refusal.contains(link), qPrintable(refusal));
        }
        QVERIFY2(isLink(link), c.what);
        if (followed)
            QVERIFY2(readBytes(victim) != kSettings, c.what);
        else
            QCOMPARE(readBytes(victim), kSettings);
        QCOMPARE(QDir(base.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("victim.ini")});
    }
}

void TestStartFolder::newFilesTakeTheUmaskReplacedFilesKeepTheirMode_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("oldMode");  // -1: the file is new
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("mode");
    QTest::newRow("new under umask 077") << 077 << -1 << true << 0600;
    QTest::newRow("new under umask 022") << 022 << -1 << true << 0644;
    QTest::newRow("new under umask 002") << 002 << -1 << true << 0664;
    QTest::newRow("new under umask 077, named temporary") << 077 << -1 << false << 0600;
    QTest::newRow("replaced 0640 under umask 077") << 077 << 0640 << true << 0640;
    QTest::newRow("replaced 0600 under umask 022") << 022 << 0600 << true << 0600;
    QTest::newRow("replaced 0604 under umask 022, named temporary") << 022 << 0604 << false << 0604;
}

// Customers' names and addresses are in these files: a user who keeps them private with the
// umask must find them private, and one who opened a file to others keeps it so.
void TestStartFolder::newFilesTakeTheUmaskReplacedFilesKeepTheirMode()
{
    QFETCH(int, umask);
    QFETCH(int, oldMode);
    QFETCH(bool, unnamed);
    QFETCH(int, mode);
    FileIo::setUnnamedTemporaries(unnamed);
    for (const FileCase &c : fileCases()) {
        QTemporaryDir dir;
        const QString path = c.path(dir.path());
        if (oldMode >= 0) {
            writeBytes(path, kSettings);
            QCOMPARE(::chmod(native(path).constData(), mode_t(oldMode)), 0);
        }
        {
            const Umask scope{mode_t(umask)};
            c.write(dir.path());
        }
        QCOMPARE(QString::number(modeOf(path), 8), QString::number(mode, 8));
    }
}

void TestStartFolder::nativeNamesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("my0.txt") << QStringLiteral("my0.txt");
    QTest::newRow("UTF-8") << QByteArray("東京/送り状") << QStringLiteral("東京/送り状");
    QTest::newRow("UTF-8 beyond the BMP") << QByteArray("\xF0\x9F\x93\xA6") << QStringLiteral("📦");
    QTest::newRow("Shift_JIS") << QByteArray("\x93\x8C\x8B\x9E") << escapes(u"<93><8C><8B><9E>");
    QTest::newRow("Shift_JIS with a trailing backslash byte")
        << QByteArray("\x83\x5C") << escapes(u"<83>\\");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << escapes(u"<C0><AF>");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << escapes(u"<ED><A0><80>");
    QTest::newRow("sequence cut at the end") << QByteArray("a\xE3\x81") << escapes(u"a<E3><81>");
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80")
                                   << escapes(u"<F4><90><80><80>");
    QTest::newRow("valid between invalid") << QByteArray("\xFF\xE3\x81\x82\xFE") << escapes(u"<FF>あ<FE>");
}

void TestStartFolder::nativeNamesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromNativeName(bytes), text);
    QCOMPARE(toNativeName(text), bytes);
}

// A folder unpacked from a Windows archive keeps its Shift_JIS name: the program started in it
// works on its files, and two names that differ only in bytes that are not UTF-8 stay two.
void TestStartFolder::shiftJisFolderIsReachedAsItsBytes()
{
    QTemporaryDir base;
    const QByteArray tokyo = native(base.path()) + "/\x93\x8C\x8B\x9E";  // 東京
    const QByteArray so = native(base.path()) + "/\x83\x5C";              // ソ
    const QByteArray hyo = native(base.path()) + "/\x95\x5C";             // 表
    for (const QByteArray &name : {tokyo, so, hyo})
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
    const QByteArray before = native(QDir::currentPath());
    QCOMPARE(::chdir(tokyo.constData()), 0);
    const QString captured = currentDirectoryName();
    QCOMPARE(::chdir(before.constData()), 0);
    QCOMPARE(native(captured), tokyo);

    TShipment s;
    s.Edit_Add1 = QStringLiteral("東京都");
    {
        ProfileFile file(SettingsFile::path(captured));
        SettingsFile::write(s, file);
    }
    SenderProfiles::save(captured, 0, s);
    QCOMPARE(::access((tokyo + "/mivo_ZELBRA_Ne.ini").constData(), F_OK), 0);
    QCOMPARE(::access((tokyo + "/my0.txt").constData(), F_OK), 0);
    TShipment back;
    SettingsFile::read(ProfileFile(SettingsFile::path(fromNativeName(tokyo))), back);
    QCOMPARE(back.Edit_Add1, s.Edit_Add1);

    // Qt's own decoding makes both of these "\uFFFD\\": one name for two folders.
    QVERIFY(fromNativeName(so) != fromNativeName(hyo));
    s.Edit_MyADD1 = QStringLiteral("ソ");
    SenderProfiles::save(fromNativeName(so), 1, s);
    s.Edit_MyADD1 = QStringLiteral("表");
    SenderProfiles::save(fromNativeName(hyo), 1, s);
    for (const auto &[folder, expected] : {std::pair{so, QStringLiteral("ソ")}, std::pair{hyo, QStringLiteral("表")}}) {
        TShipment loaded;
        SenderProfiles::load(fromNativeName(folder), 1, loaded);
        QCOMPARE(loaded.Edit_MyADD1, expected);
    }
    removeNative(tokyo, {"mivo_ZELBRA_Ne.ini", "my0.txt"});
    removeNative(so, {"my1.txt"});
    removeNative(hyo, {"my1.txt"});
}

// On a file system without unnamed temporary files a save's temporary has a name from its
// creation on and is locked a moment later: a start's sweep in another process in between
// must not take it from under the save.
void TestStartFolder::sweepBetweenCreationAndLockDoesNotBreakTheSave()
{
    FileIo::setUnnamedTemporaries(false);
    QTemporaryDir dir;
    const QString path = SenderProfiles::path(dir.path(), 0);
    writeBytes(path, "old");
    int swept = 0;
    FileIo::setBeforeLock([&] {
        if (swept == 0)
            swept = FileIo::removeStaleTemporaries(dir.path());
    });
    try {
        FileIo::writeAtomically(path, "new");
    } catch (const EInOutError &e) {
        QFAIL(qPrintable(e.message()));
    }
    FileIo::setBeforeLock({});
    QCOMPARE(swept, 1);
    QCOMPARE(readBytes(path), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("my0.txt")});
}

std::unique_ptr<QObject> makeTestStartFolder() { return std::make_unique<TestStartFolder>(); }

#include "test_startfolder.moc"
