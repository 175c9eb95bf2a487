/*
 * Exercises Csv in its two steps: decode picks an encoding for raw bytes and returns text or an
 * error, and parse splits text into records. parse returns records that each carry their fields,
 * start line and own error, plus an error and errorLine for the whole text. Each check is
 * data-driven: a _data slot adds QTest rows and the matching slot fetches them and compares. shape
 * flattens parsed records into one string, so a single comparison covers fields, record boundaries
 * and start lines together.
 */
#include "formats/Csv.h"

#include <QTest>

using mivo::Csv;

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void parsesRecords_data();
    void parsesRecords();
    void refusesBrokenRecords_data();
    void refusesBrokenRecords();
    void unclosedQuoteStopsAtItsLine();
    void detectsEncoding_data();
    void detectsEncoding();
};

// Records written as fields joined by "|" and records by "#", each with its start line.
static QString shape(const Csv::Parsed &parsed)
{
    QStringList records;
    for (const Csv::Record &r : parsed.records)
        records.append(QString::number(r.line) + u':' + r.fields.join(u'|'));
    return records.join(u'#');
}

void TestCsv::parsesRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // LF, CR LF and a lone CR each end a record, and a missing final line end still closes the
    // last one.
    QTest::newRow("LF rows") << "a,b\nc,d\n" << "1:a|b#2:c|d";
    QTest::newRow("CR LF rows, no final line end") << "a,b\r\nc,d" << "1:a|b#2:c|d";
    QTest::newRow("lone CR rows") << "a\rb\r" << "1:a#2:b";
    QTest::newRow("quoted comma and doubled quote") << "\"x,y\",\"say \"\"hi\"\"\"\n" << "1:x,y|say \"hi\"";
    QTest::newRow("line break inside quotes kept, lines counted")
        << "\"one\r\ntwo\",b\nc,d\n" << "1:one\r\ntwo|b#3:c|d";
    // ",," gives three empty fields, and a trailing comma adds an empty last field after x.
    QTest::newRow("empty fields and a trailing comma") << ",,\n\"\",x,\n" << "1:||#2:|x|";
    // An empty line is kept as a record of one empty field, not skipped, so later records keep
    // their line numbers.
    QTest::newRow("empty line is one empty field") << "a\n\nb\n" << "1:a#2:#3:b";
    // A quote only opens quoting at a field's start; elsewhere it is plain text.
    QTest::newRow("quote inside an unquoted field is text") << "5\" disk,x\n" << "1:5\" disk|x";
    // A leading = or @ comes back unchanged: parse neither strips nor escapes it.
    QTest::newRow("formula stays text") << "=cmd|' /C calc'!A0,@SUM(A1)\n" << "1:=cmd|' /C calc'!A0|@SUM(A1)";
    QTest::newRow("nothing") << "" << "";
}

void TestCsv::parsesRecords()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // A 100-character field cap and a 4-field cap sit above every row here, so no refusal can
    // fire.
    const Csv::Parsed parsed = Csv::parse(text, 100, 4);
    QCOMPARE(parsed.error, QString());
    for (const Csv::Record &r : parsed.records)
        QCOMPARE(r.error, QString());
    QCOMPARE(shape(parsed), expected);
}

// badRecord is an index into parsed.records, counted from 0, not a line number.
void TestCsv::refusesBrokenRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badRecord");
    QTest::addColumn<QString>("message");
    // The explicit length of 14 keeps the characters after the embedded NUL in the string.
    QTest::newRow("NUL character") << QString::fromUtf16(u"a,b\nc,d\0e\nf,g\n", 14) << 1 << "field 2 holds a NUL character";
    // Eleven x's exceed the 10-character cap that refusesBrokenRecords passes, so the record at
    // index 1 is refused.
    QTest::newRow("field over the cap") << "a\n" + QString(11, u'x') + ",b\nc\n" << 1 << "field 1 is longer than 10 characters";
    QTest::newRow("quoted field over the cap") << "\"" + QString(11, u'x') + "\"\nc\n" << 0 << "field 1 is longer than 10 characters";
    // The record has seven fields against a cap of 4; its quoted line break must still be
    // consumed, so that h arrives as the next whole record.
    QTest::newRow("fields over the cap") << "a,b,c,d,e,\"f\nf\",g\nh\n" << 0 << "more than 4 fields";
    QTest::newRow("text after the closing quote") << "a,\"b\"c,d\ne\n" << 0 << "field 2 has text after its closing quote";
}

void TestCsv::refusesBrokenRecords()
{
    QFETCH(QString, text);
    QFETCH(int, badRecord);
    QFETCH(QString, message);
    // A 10-character field cap and a 4-field cap, which the rows above are built to exceed.
    const Csv::Parsed parsed = Csv::parse(text, 10, 4);
    QCOMPARE(parsed.error, QString());
    // Checked before indexing, so a short result fails the test instead of reading out of range.
    QVERIFY(std::size_t(badRecord) < parsed.records.size());
    QCOMPARE(parsed.records[std::size_t(badRecord)].error, message);
    // The reading goes on after a bad record: the next one is whole.
    QVERIFY(std::size_t(badRecord) + 1 < parsed.records.size());
    QCOMPARE(parsed.records[std::size_t(badRecord) + 1].error, QString());
    // A refused field is not kept, so a huge one cannot fill memory.
    for (const QString &field : parsed.records[std::size_t(badRecord)].fields)
        QVERIFY(field.size() <= 10);
    QVERIFY(parsed.records[std::size_t(badRecord)].fields.size() <= 4);
}

void TestCsv::unclosedQuoteStopsAtItsLine()
{
    const Csv::Parsed parsed = Csv::parse(u"a,b\n\"x\ny\",z\nc,\"d\ne,f\n", 100, 4);
    QCOMPARE(parsed.records.size(), std::size_t(2));
    QCOMPARE(parsed.records[1].line, qsizetype(2));
    QCOMPARE(parsed.records[1].lineCount, qsizetype(2));
    QCOMPARE(parsed.errorLine, qsizetype(4));
    QCOMPARE(parsed.error, QStringLiteral("a quote opened in field 2 is never closed"));
}

void TestCsv::detectsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Each row gives either the expected text and encoding name or, with both empty, the expected
    // error.
    QTest::addColumn<QString>("encoding");  // empty: refused
    QTest::addColumn<QString>("error");
    QTest::newRow("ASCII") << QByteArray("a,b\n") << "a,b\n" << "UTF-8" << "";
    QTest::newRow("UTF-8") << QByteArray("\xE5\xB1\xB1\xE7\x94\xB0") << "山田" << "UTF-8" << "";
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF\xE5\xB1\xB1") << "山" << "UTF-8 with BOM" << "";
    // Bytes that do not read as UTF-8 but do read as code page 932 are taken as CP932.
    QTest::newRow("code page 932") << QByteArray("\x8E\x52\x93\x63,\x83\x5C") << "山田,ソ" << "CP932" << "";
    QTest::newRow("code page 932, cut character") << QByteArray("a\r\nb\n\x8E\x52\x93")
                                                  << "" << "" << "neither UTF-8 (line 3) nor code page 932 (line 3)";
    // Each decoder reports the line of its own first failure, so the two numbers can differ.
    QTest::newRow("neither, lines differ") << QByteArray("\x8E\x52\n\xFF")
                                           << "" << "" << "neither UTF-8 (line 1) nor code page 932 (line 2)";
    // After a UTF-8 byte order mark no code page 932 fallback is tried; the error names the first
    // line that fails.
    QTest::newRow("BOM, then broken UTF-8") << QByteArray("\xEF\xBB\xBFok\n\x8E\x52")
                                            << "" << "" << "line 2: not UTF-8, although the file starts with a UTF-8 byte order mark";
    // The explicit length of 4 keeps the zero byte; UTF-16 is refused with a hint naming the
    // accepted encodings.
    QTest::newRow("UTF-16 named") << QByteArray("\xFF\xFE" "a\0", 4)
                                  << "" << "" << "line 1: UTF-16 is not read; save the list as UTF-8 or code page 932 (Shift_JIS)";
    // Strict UTF-8: an overlong slash or an encoded surrogate is no UTF-8, whatever else it is.
    QTest::newRow("overlong UTF-8 read as code page 932") << QByteArray("\xC0\xAF") << "ﾀｯ" << "CP932" << "";
}

void TestCsv::detectsEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFETCH(QString, error);
    const Csv::Decoded decoded = Csv::decode(bytes);
    QCOMPARE(decoded.error, error);
    // Text and encoding are compared only on success, since a refused decode has no text to check.
    if (error.isEmpty()) {
        QCOMPARE(decoded.text, text);
        QCOMPARE(Csv::encodingName(decoded.encoding), encoding);
    }
}

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
