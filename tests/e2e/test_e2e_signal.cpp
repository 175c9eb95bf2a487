// The real program on a virtual X display ended by a signal, as a logout, a shutdown or kill
// ends it: what was typed so far is in the settings file afterwards, as after a close, and the
// program ends by itself without asking. The print service is left out (CUPS_SERVER names a
// socket that is not there), so the start sequence stops at the printer with its error box.

#include "platform/ProfileFile.h"
#include "shipment/SettingsFile.h"

#include "XInput.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace mivo;

namespace {

const QString kProgram = QStringLiteral(MIVO_PROGRAM);
constexpr int kWidth = 682;
constexpr int kHeight = 646;

} // namespace

class TestE2eSignal : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_runtime;

    // Polls the exact count of viewable top-level windows every 100 ms, up to 100 times, so it
    // gives up after about ten seconds.
    static bool waitForWindows(XInput &x, int count)
    {
        for (int i = 0; i < 100; ++i) {
            if (x.viewableWindows() == count)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // Finds the main window by its size, polling up to 150 times at 100 ms (about fifteen
    // seconds); on timeout it returns a default QRect, which is invalid and is caught by the check
    // after the call.
    static QRect waitForWindow(XInput &x)
    {
        for (int i = 0; i < 150; ++i) {
            const QList<QRect> w = x.windowsOfSize(kWidth, kHeight);
            if (!w.isEmpty())
                return w.first();
            QTest::qWait(100);
        }
        return {};
    }

private slots:
    // Makes the shared runtime folder owner-only (0700) before it is handed to each run as
    // XDG_RUNTIME_DIR.
    void initTestCase()
    {
        QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The "when" column sets how far each run gets before the signal: "typed" and "question" paste
    // and transfer an address first, "question" also leaves the exit question open, and "start
    // box" signals while the start error box is still showing.
    void signalSavesLikeAClose_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("when");
        QTest::newRow("SIGTERM after a transfer") << int(SIGTERM) << QStringLiteral("typed");
        QTest::newRow("SIGHUP after a transfer") << int(SIGHUP) << QStringLiteral("typed");
        QTest::newRow("SIGINT with the exit question open") << int(SIGINT) << QStringLiteral("question");
        QTest::newRow("SIGTERM with the start's error box open") << int(SIGTERM) << QStringLiteral("start box");
    }

    void signalSavesLikeAClose()
    {
        QFETCH(int, signal);
        QFETCH(QString, when);
        XInput x;
        QVERIFY(x.ok());
        QTemporaryDir start;
        const QString settingsPath = SettingsFile::path(start.path());
        // A value written before the start has to survive the signal's save unchanged.
        ProfileFile(settingsPath).writeString(SettingsFile::section(), u"E_G1", u"手作りジャム");

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.insert(QStringLiteral("CUPS_SERVER"), start.filePath(QStringLiteral("no-service.sock")));
        // Removing this variable keeps a platform chosen for the test process itself from reaching
        // the program, so the program opens on the X display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(start.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Window counts below are taken relative to this, because other windows may already be on
        // the display.
        const int before = x.viewableWindows();
        program.start(kProgram, {});
        QVERIFY(program.waitForStarted());
        const QRect w = waitForWindow(x);
        QVERIFY2(w.isValid(), "the window did not show");
        // Two more windows means the main window plus the error box about the unreachable print
        // service.
        QVERIFY2(waitForWindows(x, before + 2), "no box about the print service");
        QTest::qWait(300);

        if (when != u"start box") {
            // Return closes the error box, which leaves only the main window.
            x.key("Return");
            QVERIFY(waitForWindows(x, before + 1));
            QGuiApplication::clipboard()->setText(
                QStringLiteral("〒１００－０００１\n東京都千代田区千代田1-1\n山田 太郎 様\nTEL:03-1234-5678\n"));
            QTest::qWait(200);
            x.click(w.x() + 300, w.y() + 60);  // the memo
            QTest::qWait(300);
            x.key("v", "Control_L");
            QTest::qWait(500);
            x.click(w.x() + 50, w.y() + 64);  // the transfer button
            QTest::qWait(500);
        }
        if (when == u"question") {
            x.key("F2");
            QVERIFY2(waitForWindows(x, before + 2), "no question before ending");
            QTest::qWait(200);
        }

        // A return value of 0 only means the signal was delivered; how the program handles it is
        // checked next.
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY2(program.waitForFinished(20000), "the program did not end after the signal");
        // A normal exit with code 0 shows the program caught the signal and ended by itself
        // instead of being killed by it.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const ProfileFile settings(settingsPath);
        const QString sec = SettingsFile::section();
        QCOMPARE(settings.readString(sec, u"E_G1", {}), QStringLiteral("手作りジャム"));
        if (when == u"start box") {
            // The "(none)" default tells an absent key from an empty one, so this requires the
            // save to have written E_AD1 as empty.
            QCOMPARE(settings.readString(sec, u"E_AD1", QStringLiteral("(none)")), QString());
        } else {
            // The full-width 〒１００－０００１ from the clipboard must be stored as ASCII 100-0001, and
            // the customer name without the trailing 様.
            QCOMPARE(settings.readString(sec, u"E_ZIP", {}), QStringLiteral("100-0001"));
            QCOMPARE(settings.readString(sec, u"E_AD1", {}), QStringLiteral("東京都千代田区千代田1-1"));
            QCOMPARE(settings.readString(sec, u"E_CUS", {}), QStringLiteral("山田 太郎"));
        }
    }
};

QTEST_MAIN(TestE2eSignal)
#include "test_e2e_signal.moc"
