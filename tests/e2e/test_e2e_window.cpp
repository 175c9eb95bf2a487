// The real program on a virtual X display: an order mail pasted and transferred, the slip
// printed with F11 and Enter on a local PDF queue, the program ended with F2 and Enter; then the
// PDF and the settings file are read back. A second start while the first runs must leave no
// trace. Pictures of the window at scale 1 and 2 are kept in the build folder for a human look.
// What this test adds to the machine it removes again.

#include "platform/printers/CupsPrinter.h"
#include "platform/ProfileFile.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"
#include "shipment/Shipment.h"

#include "XInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace mivo;

namespace {

const QString kPrintService = QStringLiteral(MIVO_SOURCE_DIR "/scripts/print-service");
const QString kProgram = QStringLiteral(MIVO_PROGRAM);
constexpr int kWidth = 682;
constexpr int kHeight = 646;

QByteArray runScript(const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(kPrintService, args);
    p.waitForFinished(70000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput().trimmed();
}

} // namespace

class TestE2eWindow : public QObject {
    Q_OBJECT
public:
    ~TestE2eWindow() override { tearDown(); }

private:
    QTemporaryDir m_out;
    QTemporaryDir m_runtime;
    QString m_queue;
    QString m_schedulerPid;
    bool m_queueAdded = false;
    int m_printerIndex = -1;

    void tearDown()
    {
        if (m_queueAdded)
            runScript({QStringLiteral("remove-queue"), m_queue});
        m_queueAdded = false;
        if (!m_schedulerPid.isEmpty())
            runScript({QStringLiteral("stop"), m_schedulerPid});
        m_schedulerPid.clear();
    }

    QProcessEnvironment environment(const QStringList &extra = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const QString &pair : extra)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        return env;
    }

    // A start folder with a sender profile and the PDF queue registered for "手差し".
    void prepareFolder(const QString &dir)
    {
        TShipment s;
        s.Edit_MyZip = QStringLiteral("530-0001");
        s.Edit_MyADD1 = QStringLiteral("大阪府大阪市北区梅田2-2");
        s.Edit_My = QStringLiteral("佐藤 花子");
        s.Edit_MyTEL = QStringLiteral("06-9876-5432");
        SenderProfiles::save(dir, 0, s);
        ProfileFile reg(dir + QStringLiteral("/mivo_a500.ini"));
        reg.writeString(u"手差し", u"PrnNoIndex", QString::number(m_printerIndex));
        ProfileFile(SettingsFile::path(dir)).writeString(SettingsFile::section(), u"E_G1", u"手作りジャム");
    }

    // Waits until count viewable top-level windows are there; false after ten seconds.
    static bool waitForWindows(XInput &x, int count)
    {
        for (int i = 0; i < 100; ++i) {
            if (x.viewableWindows() == count)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QRect waitForWindow(XInput &x, int width = kWidth, int height = kHeight)
    {
        for (int i = 0; i < 150; ++i) {
            const QList<QRect> w = x.windowsOfSize(width, height);
            if (!w.isEmpty())
                return w.first();
            QTest::qWait(100);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("adding a print queue needs root");
        QVERIFY(m_out.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        int code = -1;
        m_schedulerPid = QString::fromLatin1(
            runScript({QStringLiteral("start"), m_out.filePath(QStringLiteral("cupsd.log"))}, &code));
        QCOMPARE(code, 0);
        m_queue = QStringLiteral("mivo_e2ew_%1").arg(QCoreApplication::applicationPid());
        runScript({QStringLiteral("cleanup-after"), QString::number(QCoreApplication::applicationPid()), m_queue,
                   m_schedulerPid},
                  &code);
        QCOMPARE(code, 0);
        runScript({QStringLiteral("add-queue"), m_queue, m_out.filePath(QStringLiteral("pdf"))}, &code);
        m_queueAdded = code == 0;
        QVERIFY(m_queueAdded);
        CupsPrinter printers;
        m_printerIndex = int(printers.printerNames().indexOf(m_queue));
        QVERIFY(m_printerIndex >= 0);
    }

    void cleanupTestCase() { tearDown(); }

    void pasteTransferPrintAndEnd()
    {
        XInput x;
        QVERIFY(x.ok());
        QTemporaryDir start;
        prepareFolder(start.path());

        QProcess program;
        program.setProcessEnvironment(environment());
        program.setWorkingDirectory(start.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted());
        const QRect w = waitForWindow(x);
        QVERIFY2(w.isValid(), "the window did not show");
        QTest::qWait(500);

        // A second start while the first runs: it ends at once and leaves its folder untouched.
        {
            QTemporaryDir other;
            QProcess second;
            second.setProcessEnvironment(environment());
            second.setWorkingDirectory(other.path());
            second.start(kProgram, {});
            QVERIFY(second.waitForFinished(10000));
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            QCOMPARE(x.windowsOfSize(kWidth, kHeight).size(), 1);
        }

        // The order mail goes through the clipboard, which this process serves meanwhile.
        QGuiApplication::clipboard()->setText(QStringLiteral(
            "〒１００－０００１\n東京都千代田区千代田1-1\n山田 太郎 様\nTEL:03-1234-5678\nshop@example.com\n"));
        QTest::qWait(200);
        x.click(w.x() + 300, w.y() + 60);  // the memo
        QTest::qWait(300);
        x.key("v", "Control_L");
        QTest::qWait(500);
        x.click(w.x() + 50, w.y() + 64);  // the transfer button
        QTest::qWait(500);
        const int windows = x.viewableWindows();
        x.key("F11");
        QVERIFY2(waitForWindows(x, windows + 1), "no question before printing");
        QTest::qWait(300);
        // The screen as the user sees it now: the filled window under the question.
        QGuiApplication::primaryScreen()
            ->grabWindow(0, w.x(), w.y(), w.width(), w.height())
            .save(QStringLiteral(MIVO_BUILD_DIR "/e2e_window_question.png"));
        x.key("Return");  // "印刷しますか?" answered by its default, はい
        QVERIFY(waitForWindows(x, windows));
        QTest::qWait(500);
        x.key("F2");
        QVERIFY2(waitForWindows(x, windows + 1), "no question before ending");
        QTest::qWait(200);
        x.key("Return");  // "終了しますか?"
        QVERIFY2(program.waitForFinished(20000), "the program did not end after F2 and Enter");
        QCOMPARE(program.exitCode(), 0);

        int code = -1;
        runScript({QStringLiteral("wait-jobs"), m_queue, QStringLiteral("60")}, &code);
        QCOMPARE(code, 0);
        const QStringList pdfs = QDir(m_out.filePath(QStringLiteral("pdf"))).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(pdfs.size(), 1);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {m_out.filePath(QStringLiteral("pdf/") + pdfs.first()), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // The slip's address runs in its own boxes; what matters is that each value is on the page.
        QString slip = QString::fromUtf8(text.readAllStandardOutput());
        slip.remove(u' ').remove(u'\n');
        for (const char *word : {"山田太郎", "100", "東京都千代田区千代田", "佐藤花子", "手作りジャム", "03-1234-5678"})
            QVERIFY2(slip.contains(QString::fromUtf8(word)), qPrintable(QString::fromUtf8(word) + u" not in:\n"_qs + slip));

        const ProfileFile settings(SettingsFile::path(start.path()));
        const QString sec = SettingsFile::section();
        QCOMPARE(settings.readString(sec, u"E_ZIP", {}), QStringLiteral("100-0001"));
        QCOMPARE(settings.readString(sec, u"E_AD1", {}), QStringLiteral("東京都千代田区千代田1-1"));
        QCOMPARE(settings.readString(sec, u"E_CUS", {}), QStringLiteral("山田 太郎"));
        QCOMPARE(settings.readString(sec, u"E_TEL", {}), QStringLiteral("03-1234-5678"));
        QCOMPARE(settings.readString(sec, u"OP023My", {}), QStringLiteral("佐藤 花子"));
        QCOMPARE(settings.readString(sec, u"E_G1", {}), QStringLiteral("手作りジャム"));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::newRow("scale 1") << QStringLiteral("1");
        QTest::newRow("scale 2") << QStringLiteral("2");
    }

    void pictures()
    {
        QFETCH(QString, scale);
        QTemporaryDir start;
        prepareFolder(start.path());
        const QString picture = QStringLiteral(MIVO_BUILD_DIR "/e2e_window_scale%1.png").arg(scale);
        QFile::remove(picture);
        QProcess program;
        program.setProcessEnvironment(
            environment({QStringLiteral("MIVO_SCREENSHOT=") + picture, QStringLiteral("QT_SCALE_FACTOR=") + scale}));
        program.setWorkingDirectory(start.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(kProgram, {});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QImage image(picture);
        QCOMPARE(image.size(), QSize(kWidth, kHeight) * scale.toInt());
    }
};

QTEST_MAIN(TestE2eWindow)
#include "test_e2e_window.moc"
