// mivo_tool's one table of commands: the usage lines scripts and people know stay as they were,
// and the reading of arguments keeps its edge cases whatever command uses it.
#include "tools/CommandLine.h"

#include <QTest>

using namespace mivo::tool;

// Checks the shared command table: synopses are compared character for character, and parse()
// through the error text it returns.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Each row pins a command's full synopsis, including option order and the stdin redirection
    // hint.
    void usageLines_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("synopsis");
        QTest::newRow("layout") << QByteArray("layout") << u"layout < shipment.json"_qs;
        QTest::newRow("print") << QByteArray("print") << u"print [--printer NAME | --pdf FILE] [--no-journal] [--slip-number NUMBER] [--order PLATFORM:ID] < shipment.json"_qs;
        QTest::newRow("preview") << QByteArray("preview")
                                 << u"preview [--png FILE] [--dpi N] [--background PICTURE] [--background-dpi N] < shipment.json"_qs;
        QTest::newRow("postal") << QByteArray("postal") << u"postal [--start-dir DIR] [--import] CODE..."_qs;
        QTest::newRow("calibrate") << QByteArray("calibrate")
                                   << u"calibrate [--printer NAME | --pdf FILE] [--start-dir DIR]"_qs;
        QTest::newRow("batch") << QByteArray("batch")
                               << u"batch [--printer NAME | --pdf FILE] [--start-dir DIR] [--sender N] [--check] "
                                  "[--preset NAME | --columns MAP.json] [--list-presets] [--no-journal] ORDERS.csv"_qs;
        QTest::newRow("settings") << QByteArray("settings") << u"settings FILE"_qs;
        QTest::newRow("transfer") << QByteArray("transfer") << u"transfer < pasted.txt"_qs;
    }

    void usageLines()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, synopsis);
        // find gives null for an unknown command, which QVERIFY reports before the dereference.
        const CommandRow *declared = CommandLine::find(command);
        QVERIFY(declared);
        QCOMPARE(CommandLine::synopsis(*declared), synopsis);
    }

    // "error" is the returned message, empty when parse accepts; "operands" and "help" are checked
    // only on success. The rows cover "--" ending option parsing, a lone "-" as an operand, --help
    // and standalone flags excusing a missing operand, conflicting or repeated targets, an option
    // name given as a value, and errors that append the synopsis in parentheses.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");  // empty: accepted
        QTest::addColumn<QStringList>("operands");
        QTest::addColumn<bool>("help");
        QTest::newRow("operand after -- may look like an option")
            << QByteArray("batch") << QStringList{u"--check"_qs, u"--"_qs, u"--odd.csv"_qs} << QString()
            << QStringList{u"--odd.csv"_qs} << false;
        QTest::newRow("--help after -- is an operand")
            << QByteArray("batch") << QStringList{u"--"_qs, u"--help"_qs} << QString() << QStringList{u"--help"_qs}
            << false;
        QTest::newRow("a lone dash is an operand")
            << QByteArray("batch") << QStringList{u"-"_qs} << QString() << QStringList{u"-"_qs} << false;
        QTest::newRow("help needs no operand") << QByteArray("batch") << QStringList{u"--help"_qs} << QString()
                                               << QStringList() << true;
        QTest::newRow("a standalone flag needs no operand")
            << QByteArray("batch") << QStringList{u"--list-presets"_qs} << QString() << QStringList() << false;
        // The missing-operand error repeats the whole batch synopsis in parentheses.
        QTest::newRow("other flags still need one")
            << QByteArray("batch") << QStringList{u"--check"_qs} << u"no order list given (batch [--printer NAME | --pdf FILE] "
                                                                     "[--start-dir DIR] [--sender N] [--check] [--preset NAME | "
                                                                     "--columns MAP.json] [--list-presets] [--no-journal] ORDERS.csv)"_qs
            << QStringList() << false;
        QTest::newRow("both targets") << QByteArray("print")
                                      << QStringList{u"--pdf"_qs, u"a.pdf"_qs, u"--printer"_qs, u"p"_qs}
                                      << u"give either --printer or --pdf, once"_qs << QStringList() << false;
        QTest::newRow("a target twice") << QByteArray("print") << QStringList{u"--pdf"_qs, u"a"_qs, u"--pdf"_qs, u"b"_qs}
                                        << u"give either --printer or --pdf, once"_qs << QStringList() << false;
        QTest::newRow("an option's name as a value") << QByteArray("preview")
                                                     << QStringList{u"--png"_qs, u"--dpi"_qs, u"300"_qs}
                                                     << u"--png needs a value"_qs << QStringList() << false;
        // The synopsis quoted in this error leaves out the trailing "< shipment.json".
        QTest::newRow("an operand where none is taken")
            << QByteArray("print") << QStringList{u"slip.json"_qs}
            << u"unknown argument 'slip.json' (print [--printer NAME | --pdf FILE] [--no-journal] [--slip-number NUMBER] [--order PLATFORM:ID])"_qs << QStringList() << false;
        QTest::newRow("no arguments taken") << QByteArray("layout") << QStringList{u"-x"_qs}
                                            << u"layout takes no arguments"_qs << QStringList() << false;
    }

    void parse()
    {
        QFETCH(QByteArray, command);
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(QStringList, operands);
        QFETCH(bool, help);
        Arguments parsed;
        const auto got = CommandLine::parse(CommandLine::command(command.constData()), args, parsed);
        QCOMPARE(got.value_or(QString()), error);
        // Only accepted rows have operands and a help flag to compare.
        if (!error.isEmpty())
            return;
        QCOMPARE(parsed.operands(), operands);
        QCOMPARE(parsed.helpAsked(), help);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
