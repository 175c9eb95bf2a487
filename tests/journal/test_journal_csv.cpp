// The journal's CSV export cell by cell: what a spreadsheet would run as a formula gets an
// apostrophe, a number stays a number.

#include "formats/CsvWriter.h"

#include <QTest>

using namespace mivo;
using namespace Qt::StringLiterals;

// Table-driven: cell_data lists pairs of raw journal text and the cell CsvWriter::field is
// expected to produce, and cell checks each pair.
class TestJournalCsv : public QObject {
    Q_OBJECT
private slots:
    void cell_data();
    void cell();
};

void TestJournalCsv::cell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    // A null string stays empty. Plain numbers keep their text, whether signed or with a decimal
    // part, and so does a phone whose hyphens sit inside it, so a spreadsheet still reads them as
    // values.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("number") << u"12"_s << u"12"_s;
    QTest::newRow("negative number") << u"-12"_s << u"-12"_s;
    QTest::newRow("negative decimal") << u"-1.5"_s << u"-1.5"_s;
    QTest::newRow("phone") << u"03-1234-5678"_s << u"03-1234-5678"_s;
    // A leading minus passes only when a plain number follows it to the end. Anything else after
    // it gets the apostrophe: a second sign, a lone point, an exponent or full-width digits.
    QTest::newRow("sum after a minus") << u"-1+1"_s << u"'-1+1"_s;
    QTest::newRow("command after a minus") << u"-2+3+cmd|' /C calc'!A0"_s << u"'-2+3+cmd|' /C calc'!A0"_s;
    QTest::newRow("phone after a minus") << u"-03-1234-5678"_s << u"'-03-1234-5678"_s;
    // A line break makes the cell quoted, and the apostrophe goes inside the quotes.
    QTest::newRow("line after a negative number") << u"-1\n=1+1"_s << u"\"'-1\n=1+1\""_s;
    QTest::newRow("minus alone") << u"-"_s << u"'-"_s;
    QTest::newRow("point without digits") << u"-1."_s << u"'-1."_s;
    QTest::newRow("exponent") << u"-1e3"_s << u"'-1e3"_s;
    QTest::newRow("full-width digits") << u"-１２"_s << u"'-１２"_s;
    // Double quotes inside the text are doubled within the quoted cell.
    QTest::newRow("equals") << u"=HYPERLINK(\"x\")"_s << u"\"'=HYPERLINK(\"\"x\"\")\""_s;
    QTest::newRow("plus") << u"+81 3 1234 5678"_s << u"'+81 3 1234 5678"_s;
    QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
    QTest::newRow("tab first") << u"\t=1+1"_s << u"'\t=1+1"_s;
    // A comma alone forces quoting but no apostrophe.
    QTest::newRow("comma") << u"3階, 奥"_s << u"\"3階, 奥\""_s;
}

void TestJournalCsv::cell()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(CsvWriter::field(text), cell);
}

QTEST_GUILESS_MAIN(TestJournalCsv)
#include "test_journal_csv.moc"
