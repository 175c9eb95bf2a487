#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>

// What mivo_tool does at its edges: output that cannot be written, input beyond its bound, and
// a settings file name that is not a plain readable file.
class TestToolIo : public QObject {
    Q_OBJECT
private slots:
    void failedOutputIsAnError_data();
    void failedOutputIsAnError();
    void warningIsNoFailure();
    void boundsStandardInput_data();
    void boundsStandardInput();
    void refusesWhatIsNoSettingsFile_data();
    void refusesWhatIsNoSettingsFile();
    void readsAnyExistingName_data();
    void readsAnyExistingName();
    void everyCommandAnswersHelp_data();
    void everyCommandAnswersHelp();
    void slipNumbersExitAsTheirWorst_data();
    void slipNumbersExitAsTheirWorst();

private:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };
    enum class Output { Pipe, FullDevice };
    static Result run(const QString &program, const QStringList &args, const QByteArray &input,
                      Output output = Output::Pipe);
    // Through the shell, for what QProcess cannot set up: a closed stream, an endless input, a
    // name that is not UTF-8. The tool is "$0" in the script.
    static Result shell(const QString &script, const QStringList &args = {});
    static const QString kTool;
    QTemporaryDir m_dir;
};

const QString TestToolIo::kTool = QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool");

TestToolIo::Result TestToolIo::run(const QString &program, const QStringList &args, const QByteArray &input,
                                   Output output)
{
    QProcess p;
    // Standard output redirected to the full device, the way a shell's "> /dev/full" does;
    // the device is never a path the tool writes or replaces.
    if (output == Output::FullDevice)
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TestToolIo::Result TestToolIo::shell(const QString &script, const QStringList &args)
{
    return run(QStringLiteral("/bin/sh"), QStringList{u"-c"_qs, script, kTool} + args, {});
}

void TestToolIo::failedOutputIsAnError_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("closed");  // standard output closed, else on a full device
    const QByteArray shipment = R"({"Label_dpix": "600", "Label_dpiy": "600"})";
    const QByteArray paste = u"〒100-0001\n東京都千代田区千代田1-1\n"_qs.toUtf8();
    QTest::newRow("layout, device full") << QStringList{u"layout"_qs} << shipment << false;
    QTest::newRow("layout, output closed") << QStringList{u"layout"_qs} << shipment << true;
    QTest::newRow("transfer, device full") << QStringList{u"transfer"_qs} << paste << false;
    QTest::newRow("settings, device full")
        << QStringList{u"settings"_qs, m_dir.filePath(u"absent.ini"_qs)} << QByteArray() << false;
}

void TestToolIo::failedOutputIsAnError()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(bool, closed);
    QVERIFY(m_dir.isValid());
    const QString inputFile = m_dir.filePath(u"input"_qs);
    QFile file(inputFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    file.close();
    const Result r = closed ? shell(uR"(input=$1; shift; exec "$0" "$@" < "$input" >&-)"_qs, QStringList{inputFile} + args)
                            : run(kTool, args, input, Output::FullDevice);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"cannot write the output"_qs), qPrintable(r.err));
}

// A settings file that does not exist is the first start: the defaults, a note, success.
void TestToolIo::warningIsNoFailure()
{
    QVERIFY(m_dir.isValid());
    const Result r = run(kTool, {u"settings"_qs, m_dir.filePath(u"absent.ini"_qs)}, {});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(u"does not exist"_qs), qPrintable(r.err));
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value(u"ComboBox_SEL").toInt(-2), 0);
}

void TestToolIo::boundsStandardInput_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<qsizetype>("size");  // of the input; 0: endless
    QTest::addColumn<int>("exitCode");
    constexpr qsizetype limit = 1024 * 1024;
    QTest::newRow("layout, at the limit") << u"layout"_qs << limit << 0;
    QTest::newRow("layout, one byte more") << u"layout"_qs << limit + 1 << 2;
    QTest::newRow("layout, endless") << u"layout"_qs << qsizetype(0) << 2;
    QTest::newRow("transfer, one byte more") << u"transfer"_qs << limit + 1 << 2;
    QTest::newRow("transfer, endless") << u"transfer"_qs << qsizetype(0) << 2;
}

// An endless input ends the command at once: without a bound it would read until memory ran out.
void TestToolIo::boundsStandardInput()
{
    QFETCH(QString, command);
    QFETCH(qsizetype, size);
    QFETCH(int, exitCode);
    Result r;
    if (size == 0) {
        r = shell(uR"(yes '{"Label_dpix": "600",' | exec "$0" "$1")"_qs, {command});
    } else {
        // A valid shipment padded with blanks to the size.
        QByteArray input = R"({"Label_dpix": "600", "Label_dpiy": "600"})";
        input.append(QByteArray(size - input.size(), ' '));
        r = run(kTool, {command}, input);
    }
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(r.err.contains(u"larger than 1048576 bytes"_qs), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
}

void TestToolIo::refusesWhatIsNoSettingsFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << u"folder"_qs;
    QTest::newRow("a FIFO") << u"fifo"_qs;  // opening it would wait for a writer for ever
    QTest::newRow("a character device") << u"device"_qs;
    QTest::newRow("a link loop") << u"loop"_qs;
    QTest::newRow("a file above the size bound") << u"huge"_qs;
}

void TestToolIo::refusesWhatIsNoSettingsFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"mivo_ZELBRA_Ne.ini"_qs);
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"device") {
        // A zero device of our own; it would never end if read.
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
            QSKIP("no device nodes here");
    } else if (kind == u"loop") {
        QVERIFY(QFile::link(path, dir.filePath(u"other"_qs)));
        QVERIFY(QFile::link(dir.filePath(u"other"_qs), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[mivo_ZELBRAprn]\r\nE_ZIP=1\r\n") > 0);
        QVERIFY(file.resize(2 * 1024 * 1024));  // sparse
    }
    const Result r = run(kTool, {u"settings"_qs, path}, {});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(path), qPrintable(r.err));
    QVERIFY2(!r.err.contains(u"does not exist"_qs), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// A file that is there is read, whatever bytes its name has and by whatever link it is reached.
void TestToolIo::readsAnyExistingName_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a name that is not UTF-8") << QByteArray("\xff\xfe.ini") << false;
    QTest::newRow("a link to the file") << QByteArray("settings.ini") << true;
}

void TestToolIo::readsAnyExistingName()
{
    QFETCH(QByteArray, fileName);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + fileName;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    const QByteArray content = "[mivo_ZELBRAprn]\r\nE_ZIP=123-4567\r\n";
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    QVERIFY(written);
    QByteArray given = path;
    if (throughLink) {
        given = QFile::encodeName(dir.filePath(u"link.ini"_qs));
        QCOMPARE(::symlink(path.constData(), given.constData()), 0);
    }
    // The name goes as octal escapes through printf, so its bytes reach the tool unchanged.
    QString escaped;
    for (const char c : given)
        escaped += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
    const Result r = shell(uR"sh(exec "$0" settings "$(printf "$1")")sh"_qs, {escaped});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value(u"Edit_Zip").toString(), u"123-4567"_qs);
}


// Each command explains itself on standard output and succeeds, wherever --help stands among
// its options, and never starts its work (no input is read, nothing is printed).
void TestToolIo::everyCommandAnswersHelp_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usage");
    QTest::newRow("layout") << QStringList{u"layout"_qs, u"--help"_qs} << u"layout < shipment.json"_qs;
    QTest::newRow("print") << QStringList{u"print"_qs, u"--help"_qs} << u"print [--printer NAME | --pdf FILE]"_qs;
    QTest::newRow("print, after a target") << QStringList{u"print"_qs, u"--pdf"_qs, u"x.pdf"_qs, u"--help"_qs}
                                           << u"print [--printer NAME | --pdf FILE]"_qs;
    QTest::newRow("preview") << QStringList{u"preview"_qs, u"--help"_qs} << u"preview [--png FILE] [--dpi N]"_qs;
    QTest::newRow("batch, without an order list") << QStringList{u"batch"_qs, u"--help"_qs} << u"ORDERS.csv"_qs;
    QTest::newRow("settings") << QStringList{u"settings"_qs, u"--help"_qs} << u"settings FILE"_qs;
    QTest::newRow("transfer") << QStringList{u"transfer"_qs, u"--help"_qs} << u"transfer < pasted.txt"_qs;
    QTest::newRow("slipno") << QStringList{u"slipno"_qs, u"--help"_qs} << u"slipno [--next N] NUMBER..."_qs;
}

void TestToolIo::everyCommandAnswersHelp()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    QDir::setCurrent(m_dir.path());
    const Result r = run(kTool, args, QByteArray("{not json"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QString out = QString::fromUtf8(r.out);
    QVERIFY2(out.startsWith(u"usage: mivo_tool "_qs) && out.contains(usage), qPrintable(out));
    QVERIFY(out.contains(u"Exit status"_qs));
    QVERIFY(!QFile::exists(m_dir.filePath(u"x.pdf"_qs)));
}

// One line per number in any case; the exit code is that of the worst: 2 for text that is no
// number, 1 for a failed check.
void TestToolIo::slipNumbersExitAsTheirWorst_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("valid, with the next four") << QStringList{u"--next"_qs, u"4"_qs, u"2009-6118-5434"_qs} << 0
        << QByteArray(R"({"number":"200961185434","formatted":"2009-6118-5434","valid":true,)"
                      R"("next":["200961185445","200961185456","200961185460","200961185471"]})");
    QTest::newRow("one fails its check") << QStringList{u"405548424886"_qs, u"405548424887"_qs} << 1
        << QByteArray(R"({"number":"405548424886","formatted":"4055-4842-4886","valid":true,"next":["405548424890"]})");
    QTest::newRow("one is no number") << QStringList{u"405548424887"_qs, u"12345"_qs} << 2
        << QByteArray(R"({"number":"405548424887","formatted":"4055-4842-4887","valid":false,"check":6,)"
                      R"("input":"405548424887","error":"4055-4842-4887 fails its check: the last digit should be 6 )"
                      R"x((a digit off by 7 cannot be seen)"})x");
}

void TestToolIo::slipNumbersExitAsTheirWorst()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, firstLine);
    const Result r = run(kTool, QStringList{u"slipno"_qs} + args, {});
    QCOMPARE(r.exitCode, exitCode);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), args.size() - (args.first() == u"--next" ? 2 : 0) + 1);
    QCOMPARE(lines.first(), firstLine);
}

QTEST_GUILESS_MAIN(TestToolIo)
#include "test_tool_io.moc"
