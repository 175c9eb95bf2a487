/*
 * Runs the built mivo_tool with the transfer command as a child process, writes the pasted bytes
 * to its standard input and compares the JSON object it prints with the expected fields. Each data
 * row feeds one input through run and checks a normal exit with code 0. refusesArguments checks
 * that an extra operand gives exit code 2 and nothing on standard output.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

// mivo_tool transfer as a script uses it: pasted text in, the recipient as JSON out.
class TestToolTransfer : public QObject {
    Q_OBJECT
private slots:
    void transfersPastedText_data();
    void transfersPastedText();
    void refusesArguments();

private:
    // The caller owns the finished process and reads its exit status, exit code and output from
    // it.
    static std::unique_ptr<QProcess> run(const QStringList &args, const QByteArray &input);
};

std::unique_ptr<QProcess> TestToolTransfer::run(const QStringList &args, const QByteArray &input)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(MIVO_BUILD_DIR "/tools/mivo_tool"), QStringList{u"transfer"_qs} + args);
    process->write(input);
    // Closing the channel gives the tool end of input; a tool reading standard input to its end
    // would otherwise wait until the 60-second limit.
    process->closeWriteChannel();
    process->waitForFinished(60000);
    return process;
}

void TestToolTransfer::transfersPastedText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QJsonObject>("expected");
    // Builds the expected object: the named fields, Memo1 as an array of the given lines (seven in
    // every row below) and message, which is null when there is text and a string when there is
    // none.
    const auto fields = [](const QString &zip, const QString &add1, const QString &add2, const QString &name,
                           const QString &tel, const QString &warning, const QStringList &memo, const QJsonValue &message) {
        return QJsonObject{{u"Edit_Zip"_qs, zip},     {u"Edit_Add1"_qs, add1},
                           {u"Edit_Add2"_qs, add2},   {u"Edit_Custo1"_qs, name},
                           {u"Edit_tel"_qs, tel},     {u"Label_Warning"_qs, warning},
                           {u"Memo1"_qs, QJsonArray::fromStringList(memo)}, {u"message"_qs, message}};
    };
    // The honorific, the postal mark and the TEL: label go, and the fifth memo line, which held
    // the mail address, comes out empty.
    QTest::newRow("order mail with LF breaks")
        << u"〒100-0001\n東京都千代田区千代田1-1\n山田 太郎 様\nTEL:03-1234-5678\ntaro@example.com\n"_qs.toUtf8()
        << fields(u"100-0001"_qs, u"東京都千代田区千代田1-1"_qs, {}, u"山田 太郎"_qs, u"03-1234-5678"_qs, {},
                  {u"100-0001"_qs, u"東京都千代田区千代田1-1"_qs, u"山田 太郎"_qs, u"03-1234-5678"_qs, {}, {}, {}},
                  QJsonValue());
    const QString longStreet = u"東京都千代田区千代田一丁目一番一号千代田ビルディング三十三階の受付までお願いします"_qs;
    // The byte order mark is dropped, CRLF breaks lines, the full-width postal code becomes half
    // width and the long first address line fills Label_Warning.
    QTest::newRow("byte order mark, CRLF, long address warns")
        << QByteArray("\xEF\xBB\xBF") + (u"〒１００－０００１\r\n"_qs + longStreet + u"\r\n"_qs).toUtf8()
        << fields(u"100-0001"_qs, longStreet, {}, {}, {},
                  u"警告:おところ①の文字数が多すぎます。　おところ②へ分割してください"_qs,
                  {u"100-0001"_qs, longStreet, {}, {}, {}, {}, {}}, QJsonValue());
    // Empty input still exits with 0; only message tells that there was nothing.
    QTest::newRow("nothing") << QByteArray() << fields({}, {}, {}, {}, {}, {}, {}, u"転送テキストがありません"_qs);
    // Each undecodable byte becomes one U+FFFD, and the result lands in the name field.
    QTest::newRow("invalid UTF-8 reads as replacement characters")
        << QByteArray("\xff\xfe\xfd") << fields({}, {}, {}, u"\uFFFD\uFFFD\uFFFD"_qs, {}, {},
                                                {u"\uFFFD\uFFFD\uFFFD"_qs, {}, {}, {}, {}, {}, {}}, QJsonValue());
}

void TestToolTransfer::transfersPastedText()
{
    QFETCH(QByteArray, input);
    QFETCH(QJsonObject, expected);
    const auto p = run({}, input);
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    // Output that is no JSON object parses to an empty object and so fails this comparison.
    QCOMPARE(QJsonDocument::fromJson(p->readAllStandardOutput()).object(), expected);
}

void TestToolTransfer::refusesArguments()
{
    const auto p = run({u"extra"_qs}, QByteArray());
    QCOMPARE(p->exitCode(), 2);
    QVERIFY(p->readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestToolTransfer)
#include "test_tool_transfer.moc"
