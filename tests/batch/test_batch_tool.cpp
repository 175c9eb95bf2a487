// The batch command as a user runs it: mivo_tool on fixture start directories and order lists,
// printing into PDF files that pdftotext reads back. No print service is needed.

#include "shipment/Shipment.h"
#include "tests/support/SlipOnPage.h"
#include "platform/printers/PdfFilePrinter.h"
#include "print/Nk_d97Y_DotUnit.h"
#include "formats/ShipmentJson.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(MIVO_TEST_DATA "/batch/") + name;
}

struct Run {
    int code = -1;
    QByteArray out;
    QString err;
};

Run runTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(MIVO_TOOL), QStringList{QStringLiteral("batch")} + args);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A start directory of its own, since the start sequence clears stale temporaries there.
bool copyStartDir(const QString &from, const QString &to)
{
    const QDir source(fixture(from));
    for (const QString &name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), to + u'/' + name))
            return false;
    }
    return true;
}

using Word = testing::PdfWord;

} // namespace

class TestBatchTool : public QObject {
    Q_OBJECT
private slots:
    // The registration's offsets of the feed the settings file chose, and the sender profile,
    // are in every row; printed, each page holds its row at the single slip's positions.
    void printsEachRowOnTheStartDirectorysBase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString start = dir.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkdir(start));
        QVERIFY(copyStartDir(QStringLiteral("start_feed"), start));
        const QString orders = fixture(QStringLiteral("orders_3rows.csv"));

        const Run check = runTool({QStringLiteral("--check"), QStringLiteral("--start-dir"), start, orders});
        QVERIFY2(check.code == 0, qPrintable(check.err));
        const QJsonArray rows = QJsonDocument::fromJson(check.out).object().value(u"shipments").toArray();
        QCOMPARE(rows.size(), 3);
        std::vector<TShipment> shipments;
        for (const QJsonValue &row : rows) {
            TShipment s;
            QCOMPARE(ShipmentJson::fromJson(row.toObject(), s), std::nullopt);
            QCOMPARE(s.ComboBox_SEL, 1);
            QCOMPARE(s.Label_Prn_Top, QStringLiteral("40"));
            QCOMPARE(s.Label_Prn_Left, QStringLiteral("-25"));
            QCOMPARE(s.Edit_My, QStringLiteral("ミボ商店"));
            QCOMPARE(QString(s.Edit_MyZip), QStringLiteral("150-0001"));
            s.Label_dpix = s.Label_dpiy = QString::number(PdfFilePrinter::kDpi);
            shipments.push_back(s);
        }

        const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
        const Run print = runTool({QStringLiteral("--pdf"), pdf, QStringLiteral("--start-dir"), start, orders});
        QVERIFY2(print.code == 0, qPrintable(print.err));
        // Standard error is no terminal here: no progress lines.
        QVERIFY2(!print.err.contains(QStringLiteral("page 1 of")), qPrintable(print.err));
        const QJsonObject summary = QJsonDocument::fromJson(print.out).object();
        QCOMPARE(summary.value(u"pages").toInt(), 3);
        QCOMPARE(summary.value(u"file").toString(), QFileInfo(pdf).absoluteFilePath());

        const QList<QList<Word>> pages = testing::pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const testing::SlipOnPage check =
                testing::checkSlipOnPage(pages[i], shipments[size_t(i)], PdfFilePrinter::kDpi);
            QVERIFY2(check.missing.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(i + 1) + check.missing));
            QVERIFY(check.found >= 10);
        }
    }

    void printsNothingOnBadInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("stderrHas");
        const QString good = fixture(QStringLiteral("orders_3rows.csv"));
        QTest::newRow("bad row in the middle")
            << QStringList{QStringLiteral("--start-dir"), fixture(QStringLiteral("start")),
                           fixture(QStringLiteral("orders_bad_middle.csv"))}
            << QStringLiteral("row 3, CheckBox_t1, CheckBox_t2: more than one time slot is set");
        QTest::newRow("value past its box on the form")
            << QStringList{QStringLiteral("--start-dir"), fixture(QStringLiteral("start")),
                           fixture(QStringLiteral("orders_too_long.csv"))}
            << QStringLiteral("row 3, Edit_Add2: runs 12.4 mm (4 characters) past its box on the form");
        QTest::newRow("no sender profile")
            << QStringList{QStringLiteral("--start-dir"), fixture(QStringLiteral("start")), QStringLiteral("--sender"),
                           QStringLiteral("3"), good}
            << QStringLiteral("my2.txt");
    }

    void printsNothingOnBadInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, stderrHas);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
        const Run run = runTool(QStringList{QStringLiteral("--pdf"), pdf} + args);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // Each shipped preset on a small export written from the platform's column list: the slips
    // it gives are the expected ones, and printed, each page holds its slip where the single
    // print puts it.
    void printsEachPresetsExport_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("amazon") << "amazon" << "amazon.tsv" << "UTF-8";
        QTest::newRow("shopify") << "shopify" << "shopify.csv" << "UTF-8";
        // An older export: no "Shipping Province Name", the prefecture by its code or its name.
        QTest::newRow("shopify, province by code") << "shopify" << "shopify_province_code.csv" << "UTF-8";
        QTest::newRow("yahoo") << "yahoo" << "yahoo.csv" << "UTF-8";
        QTest::newRow("makeshop") << "makeshop" << "makeshop.csv" << "CP932";
        // Phone and postal code in parts, name in two, item rows of an order gathered.
        QTest::newRow("rakuten") << "rakuten" << "rakuten.csv" << "CP932";
        // The item's variation after its name; an empty one adds nothing.
        QTest::newRow("base") << "base" << "base.csv" << "CP932";
        // One sale to two places is two slips; 設定なし is no date and no slot.
        QTest::newRow("colorme") << "colorme" << "colorme.csv" << "CP932";
        // One address field split at the city; "-" for no phone, the mobile taken then.
        QTest::newRow("qoo10") << "qoo10" << "qoo10.csv" << "UTF-8";
    }

    void printsEachPresetsExport()
    {
        QFETCH(QString, preset);
        QFETCH(QString, file);
        QFETCH(QString, encoding);
        const QString orders = fixture(QStringLiteral("presets/") + file);
        const QStringList common{QStringLiteral("--preset"), preset, QStringLiteral("--start-dir"),
                                 fixture(QStringLiteral("start"))};
        const Run check = runTool(common + QStringList{QStringLiteral("--check"), orders});
        QVERIFY2(check.code == 0, qPrintable(check.err));
        const QJsonObject result = QJsonDocument::fromJson(check.out).object();
        QCOMPARE(result.value(u"encoding").toString(), encoding);
        const QJsonArray rows = result.value(u"shipments").toArray();

        QFile expectedFile(fixture(QStringLiteral("presets/%1.expected.json").arg(QFileInfo(file).completeBaseName())));
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        const QJsonArray expected = QJsonDocument::fromJson(expectedFile.readAll()).array();
        QCOMPARE(rows.size(), expected.size());
        QCOMPARE(result.value(u"orders").toInt(), int(expected.size()));
        std::vector<TShipment> shipments;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            const QJsonObject want = expected.at(i).toObject();
            for (auto it = want.begin(); it != want.end(); ++it)
                QCOMPARE(row.value(it.key()), *it);
            TShipment s;
            QCOMPARE(ShipmentJson::fromJson(row, s), std::nullopt);
            s.Label_dpix = s.Label_dpiy = QString::number(PdfFilePrinter::kDpi);
            shipments.push_back(s);
        }

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
        // The fixture folder is the source tree's: the print leaves no journal in it.
        const Run print = runTool(common + QStringList{QStringLiteral("--no-journal"), QStringLiteral("--pdf"), pdf, orders});
        QVERIFY2(print.code == 0, qPrintable(print.err));
        const QList<QList<Word>> pages = testing::pdfPages(pdf);
        QCOMPARE(pages.size(), rows.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const testing::SlipOnPage slip = testing::checkSlipOnPage(pages[i], shipments[size_t(i)], PdfFilePrinter::kDpi);
            QVERIFY2(slip.missing.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(i + 1) + slip.missing));
        }
    }

    // A preset chosen for another platform's file names what it misses and prints nothing.
    void presetForAnotherPlatformPrintsNothing_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("amazon on shopify's export")
            << "amazon" << "shopify.csv"
            << "no column recipient-name, ship-postal-code, ship-phone-number, ship-state, ship-city, ship-address-1, "
               "ship-address-2, ship-address-3, order-id, product-name, which preset amazon reads";
        QTest::newRow("yahoo on makeshop's export") << "yahoo" << "makeshop.csv" << "no column ShipLastName, ShipFirstName,";
        QTest::newRow("makeshop on a list of field names") << "makeshop" << "../orders_utf8.csv" << "no column 配送先氏名,";
        QTest::newRow("rakuten on base's export") << "rakuten" << "base.csv" << "no column 送付先姓, 送付先名, 送付先郵便番号1, 送付先郵便番号2,";
        QTest::newRow("qoo10 on rakuten's export") << "qoo10" << "rakuten.csv" << "no column 受取人名, 郵便番号, 受取人電話番号, 受取人携帯電話番号, 住所, カート番号, オプション情報, お届け希望日,";
    }

    void presetForAnotherPlatformPrintsNothing()
    {
        QFETCH(QString, preset);
        QFETCH(QString, file);
        QFETCH(QString, stderrHas);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
        const Run run = runTool({QStringLiteral("--preset"), preset, QStringLiteral("--start-dir"),
                                 fixture(QStringLiteral("start")), QStringLiteral("--pdf"), pdf,
                                 fixture(QStringLiteral("presets/") + file)});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
};

QTEST_MAIN(TestBatchTool)
#include "test_batch_tool.moc"
