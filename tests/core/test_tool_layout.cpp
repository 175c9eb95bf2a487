/*
 * Runs the built mivo_tool's layout command as a child process on JSON fed to standard input and
 * checks what it prints. Each refusal row expects a normal exit with code 2, a message on standard
 * error and nothing on standard output, while the acceptance rows expect exit code 0 at the ends
 * of each choice list. The other tests check the entry count for the sample shipment and the dot
 * placement, font and text of single entries. Every test goes through run(), and each caller takes
 * ownership of the process it returns.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

class TestToolLayout : public QObject {
    Q_OBJECT
private slots:
    void refusesBadInput_data();
    void refusesBadInput();
    void acceptsEveryChoice_data();
    void acceptsEveryChoice();
    void readsTheSample();
    void writesPlacementsWithDots();

private:
    // Returns a process with no parent, so the caller must delete it; each test wraps it in a
    // unique_ptr.
    static QProcess *run(const QByteArray &input);
};

QProcess *TestToolLayout::run(const QByteArray &input)
{
    auto *process = new QProcess;
    process->start(QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool"), {QStringLiteral("layout")});
    // All input is written and the write channel closed before waiting, so the tool sees end of
    // input and can finish reading it.
    process->write(input);
    process->closeWriteChannel();
    // Waits up to 30 seconds; the caller reads the exit status, code and both outputs afterwards.
    process->waitForFinished(30000);
    return process;
}

void TestToolLayout::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");  // what standard error must name
    // Puts valid 600 × 600 resolutions in front of the extra fields, so a row fails only on the
    // field it names: at600(R"("Edit_G1": 5)") gives {"Label_dpix": "600", "Label_dpiy": "600",
    // "Edit_G1": 5}.
    const auto at600 = [](const char *more) {
        return QByteArray(R"({"Label_dpix": "600", "Label_dpiy": "600", )") + more + '}';
    };
    // Truncated text and a top-level array expect the same invalid JSON message, so an array is
    // refused like broken text.
    QTest::newRow("not JSON") << QByteArray("{\"Edit_Zip\": ") << u"invalid JSON"_qs;
    QTest::newRow("an array") << QByteArray("[]") << u"invalid JSON"_qs;
    QTest::newRow("a number for a text field") << at600(R"("Edit_G1": 5)") << u"Edit_G1"_qs;
    QTest::newRow("a bad date") << at600(R"("DateTimePicker_1": "2015-13-01")") << u"DateTimePicker_1"_qs;
    QTest::newRow("offset 1.5") << at600(R"("Label_Prn_Top": "1.5")") << u"Label_Prn_Top: '1.5'"_qs;
    // With no resolution given, the message quotes Label_dpix as empty.
    QTest::newRow("no resolution") << QByteArray("{}") << u"Label_dpix: ''"_qs;
    QTest::newRow("vertical resolution in letters")
        << QByteArray(R"({"Label_dpix": "600", "Label_dpiy": "abc"})") << u"Label_dpiy: 'abc'"_qs;
    // Resolutions that parse but are not positive are reported as the pair, horizontal first, as
    // in "0 × 600".
    QTest::newRow("resolution 0") << QByteArray(R"({"Label_dpix": "0", "Label_dpiy": "600"})") << u"0 × 600"_qs;
    QTest::newRow("negative resolution")
        << QByteArray(R"({"Label_dpix": "600", "Label_dpiy": "-600"})") << u"600 × -600"_qs;
    // 2147483000 still fits in a 32-bit int (limit 2147483647), so this row checks a refusal of a
    // value that parses as a number.
    QTest::newRow("offset past the device range") << at600(R"("Label_Prn_Left": "2147483000")") << u"2147483000"_qs;
    // A choice is a position in its own list; a number with no int is refused before conversion.
    QTest::newRow("paper feed 99") << at600(R"("ComboBox_SEL": 99)") << u"ComboBox_SEL"_qs;
    // The paper feed list ends at 1 and the font size list at 2 (see acceptsEveryChoice_data), so
    // 2 and 3 are one past the end, and -2 is one below the -1 for none.
    QTest::newRow("paper feed 2") << at600(R"("ComboBox_SEL": 2)") << u"ComboBox_SEL"_qs;
    QTest::newRow("paper feed -2") << at600(R"("ComboBox_SEL": -2)") << u"ComboBox_SEL"_qs;
    QTest::newRow("font size 3") << at600(R"("ComboBox_FontSize": 3)") << u"ComboBox_FontSize"_qs;
    QTest::newRow("choice 2.5") << at600(R"("ComboBox_FontSize": 2.5)") << u"ComboBox_FontSize"_qs;
    // 1e10 is a whole number but beyond int's range, and ±1e300 are beyond any integer type.
    QTest::newRow("choice 1e10") << at600(R"("ComboBox_SEL": 1e10)") << u"ComboBox_SEL"_qs;
    QTest::newRow("choice 1e300") << at600(R"("ComboBox_SEL": 1e300)") << u"ComboBox_SEL"_qs;
    QTest::newRow("choice -1e300") << at600(R"("ComboBox_FontSize": -1e300)") << u"ComboBox_FontSize"_qs;
}

void TestToolLayout::refusesBadInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    std::unique_ptr<QProcess> p(run(input));
    // A refusal must be a normal exit with code 2, not a crash.
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 2);
    const QString err = QString::fromUtf8(p->readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    // A refused input must print nothing at all on standard output.
    QVERIFY(p->readAllStandardOutput().isEmpty());
}

// The last entry of each list and "none" are positions too.
void TestToolLayout::acceptsEveryChoice_data()
{
    QTest::addColumn<QByteArray>("choices");
    QTest::newRow("last entries") << QByteArray(R"("ComboBox_SEL": 1, "ComboBox_FontSize": 2)");
    QTest::newRow("none") << QByteArray(R"("ComboBox_SEL": -1, "ComboBox_FontSize": -1)");
}

void TestToolLayout::acceptsEveryChoice()
{
    QFETCH(QByteArray, choices);
    // Both resolutions are given so only the two choices vary; exit code 0 is the whole check.
    std::unique_ptr<QProcess> p(run(R"({"Label_dpix": "600", "Label_dpiy": "600", )" + choices + '}'));
    QCOMPARE(p->exitCode(), 0);
}

// The README's example, as written there.
void TestToolLayout::readsTheSample()
{
    QFile sample(QStringLiteral(MIVO_TEST_DATA "/sample_shipment.json"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    std::unique_ptr<QProcess> p(run(sample.readAll()));
    QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
    // The tool prints a JSON array with one object per placed entry; the sample yields 22 of them.
    QCOMPARE(QJsonDocument::fromJson(p->readAllStandardOutput()).array().size(), 22);
}

void TestToolLayout::writesPlacementsWithDots()
{
    // Full-width postal code characters and a Japanese name exercise text handling; with
    // CheckBox_My and CheckBox_Date_1 off, 12 entries remain.
    std::unique_ptr<QProcess> p(run(QStringLiteral(
        R"({"Edit_Custo1": "山田", "Edit_Zip": "１００－０００１", "CheckBox_My": false,
            "CheckBox_Date_1": false, "Label_dpix": "600", "Label_dpiy": "600",
            "Label_Prn_Top": "30", "Label_Prn_Left": "-12"})").toUtf8()));
    QCOMPARE(p->exitCode(), 0);
    const QJsonArray out = QJsonDocument::fromJson(p->readAllStandardOutput()).array();
    QCOMPARE(out.size(), 12);  // entries 1-3 and 8-16
    // Entries come out in ascending number, so index 11 is the last, entry 16.
    const QJsonObject name = out.at(11).toObject();
    QCOMPARE(name.value(u"no"_qs).toInt(), 16);
    QCOMPARE(name.value(u"text"_qs).toString(), u"山田"_qs);
    // dotX and dotY are at 600 dpi with the offsets Label_Prn_Top 30 and Label_Prn_Left -12 taken
    // into account.
    QCOMPARE(name.value(u"dotX"_qs).toInt(), 776);
    QCOMPARE(name.value(u"dotY"_qs).toInt(), 1999);
    QCOMPARE(name.value(u"font"_qs).toString(), u"ＭＳ Ｐ明朝"_qs);
    QCOMPARE(name.value(u"size"_qs).toInt(), 10);
    // Index 7 is entry 12 (1, 2, 3, 8, 9, 10, 11, 12), whose text is the first group of the
    // full-width postal code as ASCII digits.
    QCOMPARE(out.at(7).toObject().value(u"text"_qs).toString(), u"100"_qs);  // converted on input
}

// A GUI-less main suffices, since the test only runs processes and parses JSON.
QTEST_GUILESS_MAIN(TestToolLayout)
#include "test_tool_layout.moc"
