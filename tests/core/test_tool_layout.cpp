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
    void writesPlacementsWithDots();

private:
    static QProcess *run(const QByteArray &input);
};

QProcess *TestToolLayout::run(const QByteArray &input)
{
    auto *process = new QProcess;
    process->start(QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool"), {QStringLiteral("layout")});
    process->write(input);
    process->closeWriteChannel();
    process->waitForFinished(30000);
    return process;
}

void TestToolLayout::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("not JSON") << QByteArray("{\"Edit_Zip\": ");
    QTest::newRow("an array") << QByteArray("[]");
    QTest::newRow("a number for a text field") << QByteArray(R"({"Edit_G1": 5, "Label_dpix": "600", "Label_dpiy": "600"})");
    QTest::newRow("a bad date") << QByteArray(R"({"DateTimePicker_1": "2015-13-01", "Label_dpix": "600", "Label_dpiy": "600"})");
    QTest::newRow("offset 1.5") << QByteArray(R"({"Label_dpix": "600", "Label_dpiy": "600", "Label_Prn_Top": "1.5"})");
    QTest::newRow("no resolution") << QByteArray("{}");
}

void TestToolLayout::refusesBadInput()
{
    QFETCH(QByteArray, input);
    std::unique_ptr<QProcess> p(run(input));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 2);
    QVERIFY(!p->readAllStandardError().isEmpty());
    QVERIFY(p->readAllStandardOutput().isEmpty());
}

void TestToolLayout::writesPlacementsWithDots()
{
    std::unique_ptr<QProcess> p(run(QStringLiteral(
        R"({"Edit_Custo1": "山田", "Edit_Zip": "１００－０００１", "CheckBox_My": false,
            "CheckBox_Date_1": false, "Label_dpix": "600", "Label_dpiy": "600",
            "Label_Prn_Top": "30", "Label_Prn_Left": "-12"})").toUtf8()));
    QCOMPARE(p->exitCode(), 0);
    const QJsonArray out = QJsonDocument::fromJson(p->readAllStandardOutput()).array();
    QCOMPARE(out.size(), 12);  // entries 1-3 and 8-16
    const QJsonObject name = out.at(11).toObject();
    QCOMPARE(name.value(u"no"_qs).toInt(), 16);
    QCOMPARE(name.value(u"text"_qs).toString(), u"山田"_qs);
    QCOMPARE(name.value(u"dotX"_qs).toInt(), 776);
    QCOMPARE(name.value(u"dotY"_qs).toInt(), 1999);
    QCOMPARE(name.value(u"font"_qs).toString(), u"ＭＳ Ｐ明朝"_qs);
    QCOMPARE(name.value(u"size"_qs).toInt(), 10);
    QCOMPARE(out.at(7).toObject().value(u"text"_qs).toString(), u"100"_qs);  // converted on input
}

QTEST_GUILESS_MAIN(TestToolLayout)
#include "test_tool_layout.moc"
