#include "platform/Exceptions.h"
#include "platform/FileIo.h"
#include "platform/ProfileFile.h"
#include "print/PrinterRegistration.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"

#include "FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace mivo;

namespace {

// What stands at a name, without following a link: kind, device number, size, link target.
QString describe(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("<none>");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(st.st_mode & S_IFMT)
        .arg(st.st_rdev)
        .arg(st.st_size)
        .arg(QFile::symLinkTarget(path));
}

QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({FileIo::temporaryPrefix() + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Makes a name hold something that is not a regular file (or a file too large to read).
// False when this user cannot make it.
bool make(const QString &kind, const QString &path, const QString &folder)
{
    const QByteArray name = QFile::encodeName(path);
    const QString other = folder + QStringLiteral("/other-") + QFileInfo(path).fileName();
    if (kind == u"FIFO")
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == u"character device")
        return ::mknod(name.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0;
    if (kind == u"folder")
        return QDir(folder).mkdir(QFileInfo(path).fileName());
    if (kind == u"link to a FIFO")
        return ::mkfifo(QFile::encodeName(other).constData(), 0644) == 0 && QFile::link(other, path);
    if (kind == u"link to nowhere")
        return QFile::link(other, path);
    if (kind == u"link loop")
        return QFile::link(path, path);
    if (kind == u"sparse file of 2 GB" || kind == u"one byte over the limit") {
        QFile file(path);
        return file.open(QIODevice::WriteOnly)
            && file.resize(kind.startsWith(u"sparse") ? qint64(2) << 30 : FileIo::kMaxSize + 1);
    }
    return false;
}

// A source of count bytes that fails to read once failAt bytes are read (never when negative).
class PatternSource : public QIODevice {
public:
    PatternSource(qint64 count, qint64 failAt) : m_count(count), m_failAt(failAt) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_done >= m_count && QIODevice::atEnd(); }

    static char byteAt(qint64 i) { return char('a' + i % 26); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (m_failAt >= 0 && m_done >= m_failAt) {
            setErrorString(QStringLiteral("input/output error"));
            return -1;
        }
        const qint64 n = qMin(max, m_count - m_done);
        for (qint64 i = 0; i < n; ++i)
            data[i] = byteAt(m_done + i);
        m_done += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_count;
    qint64 m_failAt;
    qint64 m_done = 0;
};

} // namespace

class TestFileIo : public QObject {
    Q_OBJECT
private slots:
    void onlyRegularFilesAreReadOrReplaced_data();
    void onlyRegularFilesAreReadOrReplaced();
    void staleTemporariesGoAtTheNextStart();
    void killedSaveLeavesTheOldFileOrTheNew();
    void copyReplacesFromASource_data();
    void copyReplacesFromASource();
};

void TestFileIo::onlyRegularFilesAreReadOrReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readsAsMissing");
    QTest::addColumn<bool>("regular");
    QTest::newRow("FIFO") << "FIFO" << false << false;
    QTest::newRow("character device") << "character device" << false << false;
    QTest::newRow("folder") << "folder" << false << false;
    QTest::newRow("link to a FIFO") << "link to a FIFO" << false << false;
    QTest::newRow("link to nowhere") << "link to nowhere" << true << false;
    QTest::newRow("link loop") << "link loop" << false << false;
    QTest::newRow("sparse file of 2 GB") << "sparse file of 2 GB" << false << true;
    QTest::newRow("one byte over the limit") << "one byte over the limit" << false << true;
}

// Every reader and writer of the program's files, on a name that holds no regular file or one
// too large to read: a read never blocks or grows without end, a write never replaces the thing,
// and each failure names the file. A link to nowhere reads as a missing file. A sender save,
// which reads nothing, may replace a regular file of any size.
void TestFileIo::onlyRegularFilesAreReadOrReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, readsAsMissing);
    QFETCH(bool, regular);
    QTemporaryDir dir;
    const QString settings = SettingsFile::path(dir.path());
    const QString registration = PrinterRegistration::path(dir.path());
    const QString sender = SenderProfiles::path(dir.path(), 0);
    for (const QString &path : {settings, registration, sender}) {
        if (!make(kind, path, dir.path()))
            QSKIP(qPrintable(QStringLiteral("cannot make a %1 here: %2").arg(kind, qt_error_string(errno))));
    }
    const QStringList before = {describe(settings), describe(registration), describe(sender)};

    using Action = std::function<void()>;
    TShipment s;
    s.Edit_Add1 = QStringLiteral("shown");
    s.Edit_MyZip = QStringLiteral("shown");
    const struct {
        const char *what;
        QString path;
        bool refused;
        Action action;
    } cases[] = {
        {"settings read", settings, !readsAsMissing, [&] { SettingsFile::read(ProfileFile(settings), s); }},
        {"settings write", settings, true, [&] {
             ProfileFile file(settings);
             SettingsFile::write(s, file);
         }},
        {"registration read", registration, !readsAsMissing, [&] { ProfileFile(registration).load(); }},
        {"registration write", registration, true,
         [&] { PrinterRegistration::writeEntry(registration, QStringLiteral("手差し"), {"P", "0", "1", "2"}); }},
        {"sender load", sender, true, [&] { SenderProfiles::load(dir.path(), 0, s); }},
        {"sender save", sender, !regular, [&] { SenderProfiles::save(dir.path(), 0, s); }},
    };
    for (const auto &c : cases) {
        try {
            c.action();
            QVERIFY2(!c.refused, c.what);
        } catch (const EInOutError &e) {
            QVERIFY2(c.refused, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), e.message())));
            QVERIFY2(e.message().contains(c.path), qPrintable(e.message()));
        }
    }
    // A refused read changes no field.
    if (!readsAsMissing) {
        QCOMPARE(s.Edit_Add1, QStringLiteral("shown"));
        QCOMPARE(s.Edit_MyZip, QStringLiteral("shown"));
    }
    QCOMPARE((QStringList{describe(settings), describe(registration), regular ? before[2] : describe(sender)}),
             before);
    QCOMPARE(temporaries(dir.path()), QStringList());
}

void TestFileIo::staleTemporariesGoAtTheNextStart()
{
    QTemporaryDir dir;
    const QString prefix = FileIo::temporaryPrefix();
    writeBytes(dir.filePath(prefix + QStringLiteral("killed")), "[mivo_ZELBRAprn]\r\nE_AD1=東京");
    writeBytes(dir.filePath(QStringLiteral("outside.txt")), "kept");
    // A write still going on holds its lock; things of other names, or no regular files, stay.
    const QString live = dir.filePath(prefix + QStringLiteral("live"));
    writeBytes(live, "in progress");
    const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX) == 0);
    writeBytes(dir.filePath(QStringLiteral(".mivo-tmpx")), "not ours");
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside.txt")), dir.filePath(prefix + QStringLiteral("link"))));
    QVERIFY(QDir(dir.path()).mkdir(prefix + QStringLiteral("folder")));

    TShipment s;
    SettingsFile::read(ProfileFile(SettingsFile::path(dir.path())), s);
    ::close(fd);

    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{prefix + QStringLiteral("folder"), prefix + QStringLiteral("link"),
                          prefix + QStringLiteral("live"), QStringLiteral(".mivo-tmpx"),
                          QStringLiteral("outside.txt")}));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("outside.txt"))), QByteArray("kept"));
}

// A save killed at a random moment (a power cut, a logout) leaves the old file or the new one,
// never a mix, and its temporary file is gone after the next start.
void TestFileIo::copyReplacesFromASource_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("failAt");
    QTest::newRow("empty") << qint64(0) << qint64(-1);
    QTest::newRow("several pieces") << qint64(3 * 1024 * 1024 + 17) << qint64(-1);
    QTest::newRow("source fails in the second piece") << qint64(3 * 1024 * 1024) << qint64(1024 * 1024 + 1);
}

// The content too large to hold: read from its source a piece at a time, and a source that
// fails half way leaves the old file, as a failed write does.
void TestFileIo::copyReplacesFromASource()
{
    QFETCH(qint64, size);
    QFETCH(qint64, failAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    writeBytes(path, "old\n");
    PatternSource source(size, failAt);
    bool raised = false;
    try {
        FileIo::copyAtomically(path, source);
    } catch (const EInOutError &e) {
        raised = true;
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    QCOMPARE(raised, failAt >= 0);
    const QByteArray now = readBytes(path);
    if (raised) {
        QCOMPARE(now, QByteArray("old\n"));
    } else {
        QCOMPARE(now.size(), size);
        bool same = true;
        for (qint64 i = 0; i < size && same; ++i)
            same = now[i] == PatternSource::byteAt(i);
        QVERIFY(same);
    }
    QCOMPARE(temporaries(dir.path()), QStringList());
}

void TestFileIo::killedSaveLeavesTheOldFileOrTheNew()
{
    const QString saver = QStringLiteral(MIVO_SETTINGS_SAVER);
    const auto runSaver = [&](const QString &folder, int saves) {
        QProcess p;
        p.start(saver, {folder, QString::number(saves)});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("one")) && QDir(work.path()).mkdir(QStringLiteral("two")));
    QVERIFY(runSaver(work.filePath(QStringLiteral("one")), 1));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runSaver(work.filePath(QStringLiteral("two")), 2));
    // Kills spread over the child's start and its first saves, however fast this disk is,
    // within a bound that keeps the loop to a few seconds.
    const int window = int(std::clamp<qint64>(clock.nsecsElapsed() / 1000 * 3 / 2, 5000, 60000));
    const QByteArray second = readBytes(SettingsFile::path(work.filePath(QStringLiteral("one"))));
    const QByteArray first = readBytes(SettingsFile::path(work.filePath(QStringLiteral("two"))));
    QVERIFY(first != second);

    QTemporaryDir dir;
    const QString path = SettingsFile::path(dir.path());
    writeBytes(path, first);
    QRandomGenerator rng(651);
    constexpr int kKills = 200;
    int firsts = 0;
    int seconds = 0;
    int temporariesLeft = 0;
    for (int i = 0; i < kKills; ++i) {
        QProcess p;
        p.start(saver, {dir.path()});
        QVERIFY(p.waitForStarted());
        QThread::usleep(rng.bounded(window));
        p.kill();
        QVERIFY(p.waitForFinished());
        const QByteArray now = readBytes(path);
        QVERIFY2(now == first || now == second, qPrintable(QStringLiteral("kill %1 left a mix").arg(i)));
        (now == first ? firsts : seconds) += 1;
        temporariesLeft += int(temporaries(dir.path()).size());

        TShipment next;
        SettingsFile::read(ProfileFile(path), next);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
    }
    qInfo("%d kills within %d us: %d left the first file, %d the second, none a mix; %d temporary files "
          "left by the kills, none after the next start",
          kKills, window, firsts, seconds, temporariesLeft);
}

std::unique_ptr<QObject> makeTestFileIo() { return std::make_unique<TestFileIo>(); }

#include "test_fileio.moc"
