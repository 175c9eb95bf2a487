// A print service that takes the connection and never answers (a hung scheduler) or is not
// there at all: the window opens and says the service cannot be reached, naming it, instead of
// waiting a minute per request or saying that no printer is installed; mivo_tool ends the same
// way. The service is a socket in the test's own folder, given through CUPS_SERVER.

#include "tests/support/RunProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kTool = QStringLiteral(MIVO_TOOL);
const QString kProgram = QStringLiteral(MIVO_PROGRAM);

// Far below the minutes libcups waits on its own, far above the few seconds the program may.
constexpr int kPatienceMs = 40000;

// A socket that listens and never reads: the kernel takes each connection, nobody answers.
class SilentService {
public:
    explicit SilentService(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return;
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 64) != 0) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
        }
    }
    ~SilentService()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

QString unreachable(const QString &server)
{
    return QStringLiteral("印刷サービス (%1) に接続できません").arg(server);
}

} // namespace

class TestSilentService : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_silent;
    QString m_missing;
    std::unique_ptr<SilentService> m_service;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_silent = m_dir.filePath(QStringLiteral("silent.sock"));
        m_missing = m_dir.filePath(QStringLiteral("missing.sock"));
        m_service = std::make_unique<SilentService>(m_silent);
        QVERIFY(m_service->ok());
    }

    void toolPrint_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("service that never answers") << true;
        QTest::newRow("service that is not there") << false;
    }

    void toolPrint()
    {
        QFETCH(bool, silent);
        const QString server = silent ? m_silent : m_missing;
        QFile sample(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QElapsedTimer clock;
        clock.start();
        const auto run = mivo::testing::runProcess(kTool, {QStringLiteral("print"), QStringLiteral("--printer"),
                                                           QStringLiteral("mivo_pdf")},
                                                   sample.readAll(), kPatienceMs,
                                                   {QStringLiteral("CUPS_SERVER=") + server});
        qInfo("mivo_tool print ended after %lld ms", clock.elapsed());
        const QString err = QString::fromUtf8(run.err);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(err.contains(unreachable(server)), qPrintable(err));
    }

    void windowOpens_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("service that never answers") << true;
        QTest::newRow("service that is not there") << false;
    }

    // The window's picture is taken once the start sequence has run; its boxes go to standard
    // error, as nobody is there to answer them.
    void windowOpens()
    {
        QFETCH(bool, silent);
        const QString server = silent ? m_silent : m_missing;
        QTemporaryDir start;
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString picture = start.filePath(QStringLiteral("window.png"));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), server);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MIVO_SCREENSHOT"), picture);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(start.path());
        QElapsedTimer clock;
        clock.start();
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted());
        const bool ended = program.waitForFinished(kPatienceMs);
        if (!ended)
            program.kill();
        qInfo("the window's start sequence ran and its picture was taken after %lld ms", clock.elapsed());
        QVERIFY2(ended, "the window did not open and close");
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(picture));
        QVERIFY2(err.contains(unreachable(server)), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("プリンタがインストールされていません")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestSilentService)

#include "test_silent_service.moc"
