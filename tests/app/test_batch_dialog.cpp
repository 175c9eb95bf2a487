// 「一括印刷」 on the offscreen platform: a shop's order list chosen with its preset, its orders
// listed with the check's result, printed on a recording printer with scripted boxes.
#include "app/BatchDialog.h"
#include "app/BatchEntryModel.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "tests/support/RecordingPrinter.h"
#include "print/PrintCommand.h"
#include "session/BatchSession.h"
#include "session/MainSession.h"

#include "tests/support/BoxScript.h"

#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QTest>

using namespace mivo;

using Box = testing::BoxScript;
using Answer = MessageBox::Answer;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(MIVO_TEST_DATA "/batch/") + name;
}

// A list of field names: a sound order, one whose address line is too long, one with two slots.
const QByteArray kMixed = "Edit_Custo1,Edit_Add1,CheckBox_t1,CheckBox_t2\n"
                          "山田,東京都,1,\n"
                          "佐藤," + QString(41, u'東').toUtf8() + ",,\n"
                          "鈴木,大阪府,1,1\n";

struct Fixture {
    QTemporaryDir dir;
    TShipment base;
    RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Printer A")}}};
    MainSession window{printer};
    QString mixed;

    Fixture()
    {
        base.Label_CurrentDir = dir.path();
        base.Edit_My = QStringLiteral("ミボ商店");
        mixed = dir.filePath(QStringLiteral("mixed.csv"));
        QFile f(mixed);
        if (f.open(QIODevice::WriteOnly))
            f.write(kMixed);
    }

    // The dialog over the window's session, whose shipment is base.
    std::unique_ptr<BatchDialog> dialog()
    {
        window.shipment() = base;
        return std::make_unique<BatchDialog>(window);
    }

    int pages() const
    {
        const QStringList &log = printer.log();
        if (!log.contains(QStringLiteral("end")))
            return 0;
        return int(log.count(QStringLiteral("page"))) + 1;
    }
};

void choose(BatchDialog &d, const QString &file, const QString &preset)
{
    d.Edit_File->setText(file);
    d.ComboBox_Preset->setCurrentIndex(d.ComboBox_Preset->findData(preset));
    d.loadList();
}

} // namespace

class TestBatchDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::failTestOnBoxScript(); }

    // Each order's line: errors red with the field's caption and the reason, warnings yellow.
    void listsEachOrderWithItsCheck()
    {
        Fixture f;
        auto d = f.dialog();
        choose(*d, f.mixed, QString());
        BatchEntryModel &m = d->model();
        QCOMPARE(m.rowCount(), 3);
        const auto cell = [&](int row, int column, int role = Qt::DisplayRole) { return m.data(m.index(row, column), role); };
        QCOMPARE(cell(0, BatchEntryModel::Row).toInt(), 2);
        QCOMPARE(cell(0, BatchEntryModel::Recipient).toString(), QStringLiteral("山田"));
        QCOMPARE(cell(0, BatchEntryModel::Result).toString(), QStringLiteral("OK"));
        QVERIFY(!cell(0, 0, Qt::BackgroundRole).isValid());
        QCOMPARE(cell(1, 0, Qt::BackgroundRole).value<QColor>(), BatchEntryModel::warningColor());
        QVERIFY(cell(1, BatchEntryModel::Result).toString().startsWith(QStringLiteral("お届け先 おところ①: 41文字あります。")));
        QCOMPARE(cell(2, 0, Qt::BackgroundRole).value<QColor>(), BatchEntryModel::errorColor());
        QCOMPARE(cell(2, BatchEntryModel::Result).toString(),
                 QStringLiteral("時間帯 9→13時、時間帯 13→15時: 時間帯が二つ以上指定されています"));
    }

    // The platforms by their Japanese names; one known only from its description says so.
    void namesThePresetsInJapanese()
    {
        Fixture f;
        auto d = f.dialog();
        const QComboBox *presets = d->ComboBox_Preset;
        QCOMPARE(presets->itemText(0), QStringLiteral("項目名の列 (このプログラムの列名)"));
        QCOMPARE(presets->itemText(presets->findData(QStringLiteral("amazon"))), QStringLiteral("Amazon (注文レポート, タブ区切り)"));
        QCOMPARE(presets->itemText(presets->findData(QStringLiteral("yahoo"))),
                 QStringLiteral("Yahoo!ショッピング (注文データ CSV) (列名未確認)"));
        QCOMPARE(presets->itemText(presets->findData(QStringLiteral("qoo10"))), QStringLiteral("Qoo10 (配送要請CSV) (列名未確認)"));
        // A platform without a preset yet is named, and cannot be chosen.
        const int aupay = presets->findData(QStringLiteral("aupay"));
        QCOMPARE(presets->itemText(aupay), QStringLiteral("au PAY マーケット (未対応)"));
        const auto *items = qobject_cast<const QStandardItemModel *>(presets->model());
        QVERIFY(items && !items->item(aupay)->isEnabled());
    }

    // All orders or the ones selected, after a question that counts them: printing all is
    // refused while one is faulty, and a faulty one selected is left out with a word first.
    void printsAChoiceAsOneJob_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<Box::Box>("box");
        QTest::addColumn<int>("printed");  // BatchSession::Printed
        QTest::addColumn<int>("pages");
        const QString one = BatchSession::printQuestion(1);
        QTest::newRow("nothing selected, one faulty: refused, its row named")
            << QList<int>{} << Box::error(QStringLiteral("エラーのある注文が1件あります (4行目)"))
            << int(BatchSession::Printed::Refused) << 0;
        QTest::newRow("one selected") << QList<int>{1} << Box::question(one, Answer::Yes)
                                      << int(BatchSession::Printed::Done) << 1;
        QTest::newRow("a faulty one among the selected: counted, then asked")
            << QList<int>{0, 2} << Box::question(BatchSession::leftOutNote(1) + u'\n' + one, Answer::Yes)
            << int(BatchSession::Printed::Done) << 1;
        QTest::newRow("only faulty ones selected: refused")
            << QList<int>{2} << Box::error(QStringLiteral("(4行目)")) << int(BatchSession::Printed::Refused) << 0;
        QTest::newRow("answered No") << QList<int>{0, 1} << Box::question(BatchSession::printQuestion(2), Answer::No)
                                     << int(BatchSession::Printed::Declined) << 0;
    }

    void printsAChoiceAsOneJob()
    {
        QFETCH(QList<int>, selected);
        QFETCH(Box::Box, box);
        QFETCH(int, printed);
        QFETCH(int, pages);
        Fixture f;
        auto d = f.dialog();
        choose(*d, f.mixed, QString());
        for (int row : selected)
            d->ListView_Rows->selectionModel()->select(d->model().index(row, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        {
            testing::BoxScript boxes{box};
            QCOMPARE(int(d->BitBtn_PrintClick()), printed);
        }
        QCOMPARE(f.pages(), pages);
        QCOMPARE(f.printer.log().contains(QStringLiteral("begin %1").arg(PrintCommand::jobTitle())), pages > 0);
    }

    // The window's slip (its preferred date, slot, items, shipping date) reaches no order's
    // page: each takes the order's values on the window's sender and today's date.
    void ordersTakeNothingOfTheWindowsSlip()
    {
        Fixture f;
        f.base.Edit_de_date1 = QStringLiteral("12");
        f.base.Edit_de_date2 = QStringLiteral("17");
        f.base.CheckBox_t1 = true;
        f.base.Edit_G1 = QStringLiteral("前の品名");
        f.base.CheckBox_Date_1 = false;
        f.base.DateTimePicker_1 = Clock::today().addDays(-3);
        auto d = f.dialog();
        choose(*d, fixture(QStringLiteral("presets/amazon.tsv")), QStringLiteral("amazon"));
        // Opened into the window, the order's dates and slot replace the window's too.
        emit d->ListView_Rows->activated(d->model().index(0, 0));
        QCOMPARE(d->result(), int(QDialog::Accepted));
        const TShipment &s = f.window.shipment();
        QCOMPARE(s.Label_CurrentDir, f.base.Label_CurrentDir);
        QCOMPARE(s.Edit_de_date1 + s.Edit_de_date2, QString());
        QVERIFY(!s.CheckBox_t1);
        QVERIFY(s.CheckBox_Date_1);
        QCOMPARE(s.DateTimePicker_1, Clock::today());
        QVERIFY(!s.Edit_G1.isEmpty() && s.Edit_G1 != QStringLiteral("前の品名"));
        QCOMPARE(s.Edit_My, QStringLiteral("ミボ商店"));
        {
            testing::BoxScript boxes{Box::question(BatchSession::printQuestion(2), Answer::Yes)};
            QCOMPARE(d->BitBtn_PrintClick(), BatchSession::Printed::Done);
        }
        for (const QString &line : f.printer.log())
            QVERIFY2(!line.contains(QStringLiteral("○")) && !line.contains(QStringLiteral("前の品名")), qPrintable(line));
        QCOMPARE(d->Label_Summary->text(), QStringLiteral("2件を印刷しました"));
    }

    // A stop keeps the next page from being drawn and throws the job away whole.
    void stopThrowsTheJobAway()
    {
        Fixture f;
        BatchSession session(f.base);
        QCOMPARE(session.load(fixture(QStringLiteral("presets/yahoo.csv")), QStringLiteral("yahoo")), std::nullopt);
        Box boxes{Box::question(BatchSession::printQuestion(2), Answer::Yes)};
        int drawn = 0;
        QCOMPARE(session.print({}, f.printer, [&](int page, int) { drawn = page; return page < 2; }),
                 BatchSession::Printed::Cancelled);
        QCOMPARE(drawn, 2);
        QVERIFY(f.printer.log().contains(QStringLiteral("abort")));
        QCOMPARE(f.pages(), 0);
    }

    // The file and preset are there again next time, read as the dialog opens; choosing
    // another preset reads the file again at once; an order opened goes to the window, and the
    // list stays for the next time, its place kept, read on the window's new base.
    void remembersTheChoiceAndKeepsTheList()
    {
        Fixture f;
        const QString file = fixture(QStringLiteral("presets/amazon.tsv"));
        {
            auto d = f.dialog();
            choose(*d, file, QStringLiteral("amazon"));
            QCOMPARE(d->model().rowCount(), 2);
        }
        auto d = f.dialog();
        QCOMPARE(d->Edit_File->text(), file);
        QCOMPARE(d->ComboBox_Preset->currentData().toString(), QStringLiteral("amazon"));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTRY_COMPARE(d->model().rowCount(), 2);
        d->ListView_Rows->setFocus();
        d->ListView_Rows->setCurrentIndex(d->model().index(1, 0));
        QTest::keyClick(d->ListView_Rows, Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(f.window.shipment().Edit_Custo1, QStringLiteral("佐藤 花子"));
        QCOMPARE(f.window.shipment().Edit_My, QStringLiteral("ミボ商店"));

        // The next F7: the same list at the same place, read on the window as it is now.
        f.window.shipment().Edit_Custo1.clear();
        f.window.shipment().Edit_My = QStringLiteral("二号店");
        d->refresh();
        d->show();
        QCOMPARE(d->model().rowCount(), 2);
        QCOMPARE(d->ListView_Rows->currentIndex().row(), 1);
        d->ListView_Rows->setFocus();
        QTest::keyClick(d->ListView_Rows, Qt::Key_Return);
        QCOMPARE(f.window.shipment().Edit_Custo1, QStringLiteral("佐藤 花子"));
        d->show();

        {
            Box boxes{Box::error(QStringLiteral("「Shipping Name」"))};
            d->ComboBox_Preset->setCurrentIndex(d->ComboBox_Preset->findData(QStringLiteral("shopify")));
            emit d->ComboBox_Preset->activated(d->ComboBox_Preset->currentIndex());
        }
        QCOMPARE(d->model().rowCount(), 0);
    }

    // A file none of whose rows can be listed says why in an error box and lists nothing.
    void refusesAFileAsAWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "/nonexistent-mivo/orders.csv" << QString() << "開けません";
        QTest::newRow("another platform's export") << fixture(QStringLiteral("presets/shopify.csv")) << "amazon"
                                                   << "1行目: 「recipient-name」、";
    }

    void refusesAFileAsAWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, preset);
        QFETCH(QString, error);
        Fixture f;
        auto d = f.dialog();
        Box boxes{Box::error(error)};
        choose(*d, file, preset);
        QCOMPARE(d->model().rowCount(), 0);
    }
};

QTEST_MAIN(TestBatchDialog)
#include "test_batch_dialog.moc"
