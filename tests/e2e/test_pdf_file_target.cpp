// `mivo_tool print --pdf TARGET` replaces only a regular file, through a temporary file of its
// own that nobody can have planted, and leaves the old file as it was when the write fails.
// Everything these tests aim at is made inside their own temporary folder.

#include "tests/support/RunProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kTool = QStringLiteral(MIVO_TOOL);

using Run = mivo::testing::ProcessRun;

// The tool through a shell, so that a case can set a limit first; the target is "$1".
Run printPdf(const QString &target, const QString &shellPrefix = {})
{
    QFile sample(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    return mivo::testing::runProcess(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), shellPrefix + QStringLiteral(" exec \"$0\" print --no-journal --pdf \"$1\""), kTool, target},
        sample.readAll());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestPdfFileTarget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever is not a regular file stays what it was, and the message names it; a link is
    // not followed, so the file it names is untouched.
    void refusesATargetThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("link to a regular file") << QStringLiteral("link");
        QTest::newRow("link to nothing") << QStringLiteral("dangling link");
    }

    void refusesATargetThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("slip.pdf"));
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        QVERIFY(writeFile(other, "keep me\n"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(target));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(other, target));
        else
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.pdf")), target));
        const QStringList before = entriesOf(dir.path());

        const Run run = printPdf(target);

        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.startsWith(QLatin1String("mivo_tool: ")) && err.contains(target), qPrintable(err));
        struct stat status {};
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &status), 0);
        QVERIFY(!S_ISREG(status.st_mode));
        QCOMPARE(contentOf(other), QByteArray("keep me\n"));
        QCOMPARE(entriesOf(dir.path()), before);
    }

    // A link planted where a temporary file might go is neither followed nor removed, and the
    // finished PDF replaces the old regular file; no temporary file stays.
    void replacesARegularFileBesidePlantedLinks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("slip.pdf"));
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        QVERIFY(writeFile(target, "old slip\n"));
        QVERIFY(writeFile(victim, "precious\n"));
        for (const QString &name : {QStringLiteral(".slip.pdf.part"), QStringLiteral("slip.pdf.part"),
                                    QStringLiteral("slip.pdf.tmp"), QStringLiteral(".slip.pdf.tmp")})
            QVERIFY(QFile::link(victim, dir.filePath(name)));
        const QStringList before = entriesOf(dir.path());

        const Run run = printPdf(target);

        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(QJsonDocument::fromJson(run.out).object()[QStringLiteral("file")].toString(), target);
        QVERIFY(contentOf(target).startsWith("%PDF-"));
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(contentOf(victim), QByteArray("precious\n"));
        QCOMPARE(entriesOf(dir.path()), before);
        for (const QString &name : before) {
            if (name != QLatin1String("slip.pdf") && name != QLatin1String("victim.txt"))
                QVERIFY2(QFileInfo(dir.filePath(name)).isSymLink(), qPrintable(name));
        }
    }

    // Slips and pictures hold customers' names and addresses: a new one takes the user's umask.
    void newFileTakesTheUmask_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("umask");
        QTest::addColumn<QString>("mode");
        QTest::newRow("PDF under umask 077") << QStringLiteral("print --pdf") << QStringLiteral("077")
                                             << QStringLiteral("600");
        QTest::newRow("PNG under umask 077") << QStringLiteral("preview --png") << QStringLiteral("077")
                                             << QStringLiteral("600");
        QTest::newRow("PDF under umask 022") << QStringLiteral("print --pdf") << QStringLiteral("022")
                                             << QStringLiteral("644");
    }

    void newFileTakesTheUmask()
    {
        QFETCH(QString, command);
        QFETCH(QString, umask);
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("slip.out"));
        QFile sample(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const Run run = mivo::testing::runProcess(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("umask %1; exec \"$0\" %2 \"$1\"").arg(umask, command), kTool, target},
            sample.readAll());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        QCOMPARE(QString::number(status.st_mode & 07777, 8), mode);
    }

    // A write that fails half way (the file size limit of the process stands in for a full
    // disk) leaves the old file and no temporary file.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("slip.pdf"));
        QVERIFY(writeFile(target, "old slip\n"));
        const QStringList before = entriesOf(dir.path());

        // 4 KiB: far less than the slip's PDF; the ignored signal turns the limit into a write error.
        const Run run = printPdf(target, QStringLiteral("trap '' XFSZ; ulimit -f 4;"));

        QCOMPARE(run.exitCode, 1);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.startsWith(QLatin1String("mivo_tool: ")) && err.contains(target), qPrintable(err));
        QCOMPARE(contentOf(target), QByteArray("old slip\n"));
        QCOMPARE(entriesOf(dir.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestPdfFileTarget)
#include "test_pdf_file_target.moc"
