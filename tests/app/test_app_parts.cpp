/*
 * Tests the application's desktop-facing parts under QtTest: the message-box presenter, the
 * single-instance guard in a runtime folder and on a session bus, several real starts of the built
 * program at once, the opener that hands an address to the desktop, and Qt's own texts once the
 * Japanese catalogue is installed. Each data-driven test pairs a _data method that fills the rows
 * with the test method that fetches them. Tests that need a bus start their own dbus-daemon in a
 * temporary folder and skip when it is not installed.
 */
#include "app/DesktopOpener.h"
#include "app/MessageBoxPresenter.h"
#include "app/QtTranslations.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include "app/SingleInstance.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace mivo;
using Answer = MessageBox::Answer;

// Needed so these enums can be table columns and be read back by QFETCH.
Q_DECLARE_METATYPE(mivo::MessageBox::Kind)
Q_DECLARE_METATYPE(mivo::MessageBox::Answer)

class TestAppParts : public QObject {
    Q_OBJECT
private slots:
    void presenter_data();
    void presenter();
    void folderClaim_data();
    void folderClaim();
    void secondStartInFolder();
    void secondStartOnBus();
    void simultaneousStarts_data();
    void simultaneousStarts();
    void desktopOpener_data();
    void desktopOpener();
    // Last: the catalogue stays installed for the rest of the process.
    void qtSpeaksJapanese();
};

void TestAppParts::presenter_data()
{
    QTest::addColumn<MessageBox::Kind>("kind");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("press");  // a button's text, or "Return" / "Escape"
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<Answer>("answer");
    const QStringList yesNo = {u"はい(&Y)"_qs, u"いいえ(&N)"_qs};
    QTest::newRow("question, Enter takes はい") << MessageBox::Kind::Question << yesNo << u"Return"_qs
                                              << QMessageBox::NoIcon << Answer::Yes;
    QTest::newRow("question, Esc answers いいえ") << MessageBox::Kind::Question << yesNo << u"Escape"_qs
                                                 << QMessageBox::NoIcon << Answer::No;
    QTest::newRow("question, いいえ pressed") << MessageBox::Kind::Question << yesNo << u"いいえ(&N)"_qs
                                            << QMessageBox::NoIcon << Answer::No;
    QTest::newRow("cautious question, Enter takes いいえ") << MessageBox::Kind::QuestionDefaultNo << yesNo << u"Return"_qs
                                                      << QMessageBox::NoIcon << Answer::No;
    QTest::newRow("cautious question, はい pressed") << MessageBox::Kind::QuestionDefaultNo << yesNo << u"はい(&Y)"_qs
                                                   << QMessageBox::NoIcon << Answer::Yes;
    QTest::newRow("notice") << MessageBox::Kind::Notice << QStringList{u"OK"_qs} << u"Return"_qs << QMessageBox::NoIcon
                            << Answer::Ok;
    QTest::newRow("error with its icon") << MessageBox::Kind::Error << QStringList{u"OK"_qs} << u"Return"_qs
                                         << QMessageBox::Critical << Answer::Ok;
}

void TestAppParts::presenter()
{
    QFETCH(MessageBox::Kind, kind);
    QFETCH(QStringList, buttons);
    QFETCH(QString, press);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(Answer, answer);
    MessageBoxPresenter::install();
    bool inspected = false;
    // The MessageBox call below blocks in the box's own event loop; this zero-delay timer runs
    // inside that loop, when the box is already the active modal widget, and answers it so the
    // call can return.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failing QVERIFY or QCOMPARE here only leaves the lambda, which is why inspected is
        // checked again after the call.
        QVERIFY(box);
        inspected = true;
        QCOMPARE(box->windowTitle(), u"◇mivo_Zelbra"_qs);
        QCOMPARE(box->text(), u"印刷しますか?"_qs);
        QCOMPARE(box->icon(), icon);
        QStringList shown;
        for (QAbstractButton *b : box->buttons())
            shown << b->text();
        // Both lists are sorted so the comparison ignores the order in which the style lays out
        // the buttons.
        shown.sort();
        QStringList want = buttons;
        want.sort();
        QCOMPARE(shown, want);
        if (press == u"Return"_qs || press == u"Escape"_qs) {
            QTest::keyClick(box, press == u"Return"_qs ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        // Clicks the button whose text equals the row's press value.
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == press)
                b->click();
        }
    });
    // notice and error return nothing, so the comma operator stands Answer::Ok in for them and one
    // comparison serves every row.
    const Answer got = kind == MessageBox::Kind::Question            ? MessageBox::question(u"印刷しますか?"_qs)
                       : kind == MessageBox::Kind::QuestionDefaultNo ? MessageBox::questionDefaultNo(u"印刷しますか?"_qs)
                                                                     : (kind == MessageBox::Kind::Notice
                                                                 ? (MessageBox::notice(u"印刷しますか?"_qs), Answer::Ok)
                                                                 : (MessageBox::error(u"印刷しますか?"_qs), Answer::Ok));
    // Resets the presenter so later tests do not run with the one installed here.
    MessageBox::setPresenter({});
    QVERIFY(inspected);
    QCOMPARE(got, answer);
}

void TestAppParts::folderClaim_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("the user's own folder, 0700") << u"0700"_qs << true;
    QTest::newRow("readable by others, 0755") << u"0755"_qs << false;
    QTest::newRow("writable by the group, 0770") << u"0770"_qs << false;
    QTest::newRow("writable by everyone, 0777") << u"0777"_qs << false;
    QTest::newRow("sticky and writable by everyone, 1777") << u"1777"_qs << false;
    QTest::newRow("a link to the user's own 0700 folder") << u"link"_qs << false;
    QTest::newRow("a file, not a folder") << u"file"_qs << false;
    QTest::newRow("missing") << u"missing"_qs << false;
}

// The fallback without a session bus uses only a folder nobody else can write to; anything
// else leaves the program unguarded (and says so) rather than meeting another user's socket.
void TestAppParts::folderClaim()
{
    QFETCH(QString, shape);
    QFETCH(bool, guarded);
    QTemporaryDir dir;
    const QString own = dir.filePath(u"own"_qs);
    QVERIFY(QDir().mkdir(own));
    // The 0700 reference folder, also the target of the link row.
    QVERIFY(::chmod(QFile::encodeName(own).constData(), 0700) == 0);
    QString folder = dir.filePath(u"runtime"_qs);
    if (shape == u"link"_qs) {
        QVERIFY(QFile::link(own, folder));
    } else if (shape == u"file"_qs) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (shape == u"0700"_qs) {
        folder = own;
    } else if (shape != u"missing"_qs) {
        QVERIFY(QDir().mkdir(folder));
        // The row's shape is read as an octal mode: 0755 gives 493, and 1777 also sets the sticky
        // bit.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(shape.toUInt(nullptr, 8))) == 0);
    }
    SingleInstance instance;
    const SingleInstance::Claim claim = instance.claimInFolder(folder);
    // Only a real folder with mode 0700 is guarded; a link to such a folder is not.
    QCOMPARE(claim, guarded ? SingleInstance::Claim::Ours : SingleInstance::Claim::Unguarded);
    QCOMPARE(instance.problem().isEmpty(), guarded);
    // An unguarded claim leaves no lock file in the folder it rejected.
    if (!guarded)
        QVERIFY(!QFileInfo::exists(folder + u"/mivo_Zelbra.lock"_qs));
}

// Two starts in one folder: the second finds the first, asks it for its window and ends; once
// the first has ended, the next start is the one again (a stale socket does not stop it).
void TestAppParts::secondStartInFolder()
{
    QTemporaryDir dir;
    // The folder is set to 0700 so the claim accepts it, as folderClaim requires.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
    {
        SingleInstance first;
        QCOMPARE(first.claimInFolder(dir.path()), SingleInstance::Claim::Ours);
        // The spy is attached before the second claim, so the raise request it sends cannot be
        // missed.
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance second;
        QCOMPARE(second.claimInFolder(dir.path()), SingleInstance::Claim::AnotherRuns);
        // wait runs the event loop, which is what lets first serve the second start's request.
        QVERIFY(raised.wait(2000));
        const QFileInfo socket(dir.filePath(u"mivo_Zelbra.socket"_qs));
        QCOMPARE(socket.ownerId(), ::getuid());
    }
    // A socket left behind by a program that crashed.
    QFile stale(dir.filePath(u"mivo_Zelbra.socket"_qs));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance next;
    // Both earlier instances are gone by now; a plain file left at the socket path does not block
    // the new claim.
    QCOMPARE(next.claimInFolder(dir.path()), SingleInstance::Claim::Ours);
}

// On a session bus of its own: the first takes the name; the second, whose request the busy
// first cannot answer at once, still ends, and the first raises its window once it gets to it.
void TestAppParts::secondStartOnBus()
{
    QTemporaryDir dir;
    QProcess daemon;
    // A private session bus listening on a socket in the temporary folder; --print-address=1
    // writes its address to standard output, read below as the first line.
    daemon.start(u"dbus-daemon"_qs, {u"--session"_qs, u"--nofork"_qs, u"--nopidfile"_qs, u"--print-address=1"_qs,
                                     u"--address=unix:path="_qs + dir.filePath(u"bus"_qs)});
    if (!daemon.waitForStarted(5000))
        QSKIP("dbus-daemon is not installed");
    QVERIFY(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // Two named connections, so the instances are separate clients of the bus, as two
        // processes would be.
        QDBusConnection busA = QDBusConnection::connectToBus(address, u"first"_qs);
        QDBusConnection busB = QDBusConnection::connectToBus(address, u"second"_qs);
        QVERIFY(busA.isConnected() && busB.isConnected());
        SingleInstance first;
        QCOMPARE(first.claimOnBus(busA), SingleInstance::Claim::Ours);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance second;
        QCOMPARE(second.claimOnBus(busB), SingleInstance::Claim::AnotherRuns);
        // The raise arrives only while wait runs the event loop, after second has already returned
        // AnotherRuns.
        QVERIFY(raised.wait(3000));
    }
    // Disconnected only after both instances were destroyed at the end of the block above.
    QDBusConnection::disconnectFromBus(u"first"_qs);
    QDBusConnection::disconnectFromBus(u"second"_qs);
    daemon.terminate();
    daemon.waitForFinished(5000);
}

void TestAppParts::simultaneousStarts_data()
{
    QTest::addColumn<bool>("bus");
    QTest::newRow("on a session bus") << true;
    QTest::newRow("in the runtime folder, no bus") << false;
}

// Several starts at the same instant leave one program running; the others end at once.
void TestAppParts::simultaneousStarts()
{
    QFETCH(bool, bus);
    QTemporaryDir dir;
    const QString runtime = dir.filePath(u"runtime"_qs);
    const QString start = dir.filePath(u"start"_qs);
    QVERIFY(QDir().mkdir(runtime) && QDir().mkdir(start));
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    QProcess daemon;
    // Without a bus each program gets this address instead of a real one, so its claim has to use
    // the runtime folder.
    QString address = u"disabled:"_qs;
    if (bus) {
        daemon.start(u"dbus-daemon"_qs, {u"--session"_qs, u"--nofork"_qs, u"--nopidfile"_qs, u"--print-address=1"_qs,
                                         u"--address=unix:path="_qs + dir.filePath(u"bus"_qs)});
        if (!daemon.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    // The 0700 runtime folder is one the folder claim accepts; HOME is moved into the temporary
    // folder as well.
    env.insert(u"XDG_RUNTIME_DIR"_qs, runtime);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_qs, address);
    env.insert(u"HOME"_qs, dir.path());
    // No print service here: the window opens with its box and waits, which is all it must do.
    env.insert(u"CUPS_SERVER"_qs, dir.filePath(u"no-print-service"_qs));
    constexpr int kStarts = 4;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < kStarts; ++i) {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(env);
        program->setWorkingDirectory(start);
        program->setProgram(QStringLiteral(MIVO_BUILD_DIR "/app/mivo_Zelbra_Ne"));
        programs.push_back(std::move(program));
    }
    // All four are started back to back, before any has had time to claim, so their claims race.
    for (auto &program : programs)
        program->start();
    const auto running = [&] {
        return std::count_if(programs.begin(), programs.end(),
                             [](const auto &p) { return p->state() != QProcess::NotRunning; });
    };
    // Waits up to 20 s until at most one program still runs, then half a second more so a late
    // exit shows up.
    QVERIFY(QTest::qWaitFor([&] { return running() <= 1; }, 20000));
    QTest::qWait(500);
    // Exactly one: none left running would mean every start gave up.
    QCOMPARE(running(), 1);
    for (auto &program : programs) {
        if (program->state() == QProcess::NotRunning) {
            // Each start that ended did so normally, with exit code 0.
            QCOMPARE(program->exitStatus(), QProcess::NormalExit);
            QCOMPARE(program->exitCode(), 0);
        } else {
            // The survivor keeps its window open, so it is killed here.
            program->kill();
            program->waitForFinished(5000);
        }
    }
    if (bus) {
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
}

void TestAppParts::desktopOpener_data()
{
    QTest::addColumn<QString>("script");  // the opener's body; empty: no opener installed
    QTest::addColumn<bool>("reached");
    QTest::newRow("handed over") << u"exit 0"_qs << true;
    QTest::newRow("nothing set up for the address") << u"exit 3"_qs << false;
    QTest::newRow("the action failed") << u"exit 4"_qs << false;
    QTest::newRow("killed") << u"kill -9 $$"_qs << false;
    QTest::newRow("runs the program in its place") << u"sleep 3"_qs << true;
    QTest::newRow("no opener installed") << QString() << false;
}

// Whether the address reached a program is what the opener says within a moment; one that is
// still running by then has found one.
void TestAppParts::desktopOpener()
{
    QFETCH(QString, script);
    QFETCH(bool, reached);
    QTemporaryDir dir;
    const QString opener = dir.filePath(u"opener"_qs);
    if (!script.isEmpty()) {
        QFile file(opener);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script exits 9 unless its first argument is exactly the address passed below, so an
        // address mangled on the way counts as not reached; otherwise it runs the row's body.
        file.write("#!/bin/sh\n[ \"$1\" = \"mailto:a@b.example?subject=\xe5\x95\x8f\" ] || exit 9\n" + script.toUtf8() + "\n");
        file.close();
        // Owner-only read, write and execute, enough for the opener to be run.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // exit 0 and a script still sleeping count as reached; exit 3, exit 4, a kill and a missing
    // opener do not.
    QCOMPARE(DesktopOpener::open(opener, u"mailto:a@b.example?subject=問"_qs), reached);
}

// The words Qt draws itself: an entry field's right-click menu, a dialog's buttons, the
// calendar of the date picker.
void TestAppParts::qtSpeaksJapanese()
{
    QVERIFY(QtTranslations::install());
    // Any character at or above U+3000 counts as Japanese.
    const auto japanese = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
    };
    QLineEdit edit;
    // The caller owns the menu this returns, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    int words = 0;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        ++words;
        QVERIFY2(japanese(action->text()), qPrintable(action->text()));
    }
    // At least five worded entries are required, so an empty menu cannot pass.
    QVERIFY(words >= 5);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY2(japanese(buttons.button(QDialogButtonBox::Cancel)->text()),
             qPrintable(buttons.button(QDialogButtonBox::Cancel)->text()));
    // The default locale must give a Japanese name for the first month.
    QVERIFY(japanese(QLocale().monthName(1)));

    // The print dialog that registers a printer: no English caption is left on it (names of
    // paper sizes are names, and lists are not looked at).
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    QStringList english;
    const auto look = [&](const QString &text) {
        QString plain = text;
        // Mnemonic ampersands are removed before the check.
        plain.remove(u'&');
        // A text counts as English when it has no Japanese character and three lowercase ASCII
        // letters in a row, so numbers, single letters and all-caps sizes such as A4 pass.
        if (!plain.isEmpty() && !japanese(plain) && plain.contains(QRegularExpression(u"[a-z]{3}"_qs)))
            english.append(plain);
    };
    // Walks every descendant widget, checking labels, buttons, group titles and tab captions; list
    // contents are not read.
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(w))
            look(label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            look(button->text());
        if (auto *group = qobject_cast<QGroupBox *>(w))
            look(group->title());
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                look(tabs->tabText(i));
        }
    }
    // On failure the message lists every English text found, separated by " | ".
    QVERIFY2(english.isEmpty(), qPrintable(english.join(u" | "_qs)));
}

// QTEST_MAIN builds the application object the widget tests need; the .moc include compiles the
// Q_OBJECT class declared in this file.
QTEST_MAIN(TestAppParts)
#include "test_app_parts.moc"
