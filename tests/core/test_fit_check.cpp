// Each value of the slip against its box on the form, measured in the print's own faces: the
// issue itself, the batch's faulty entry, and the extended mode's question before a print.

#include "print/FitCheck.h"
#include "print/SlipTextWidths.h"
#include "session/BatchSession.h"
#include "session/MainSession.h"
#include "shipment/Shipment.h"
#include "shipment/ShipmentFields.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"
#include "tests/support/BoxScript.h"
#include "tests/support/RecordingPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

// Registers the answer type so it can be a column of the printQuestion data table.
Q_DECLARE_METATYPE(mivo::MessageBox::Answer)

namespace {

// A kanji is one em wide in IPAPMincho: at 10 points 22.2 slip units, at 14 points 31.1.
QString kanji(int count)
{
    // Repeats one kanji count times, so a text's width is count ems: 22 at 10 points is 488.4
    // units, inside a room of 500, and 23 is 510.6, over it.
    return QString(count, QChar(u'漢'));
}

// 26 kanji in the second address line are 577.2 units against a room of 500. That is 77.2 over,
// which the message gives as 12.4 mm and 4 characters.
const QString kOverAddress = QStringLiteral("お届け先 おところ②: 枠より 12.4 mm (4文字分) はみ出します");

} // namespace

class TestFitCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installFontSubstitutes();
        testing::failTestOnBoxScript();
    }

    // Rooms come from the layout's positions: the next value on the line, else the slot column.
    void rooms_data()
    {
        // Room is the gap in slip units from a placement's X to the edge the layout gives it: 515
        // to 592 is 77, 210 to 710 is 500, and 710 to the slot column at 1215 is 505. Placement 7
        // has no room.
        QTest::addColumn<int>("no");
        QTest::addColumn<int>("room");
        QTest::newRow("second date, up to the third") << 2 << 77;
        QTest::newRow("address line, up to the sender's") << 15 << 500;
        QTest::newRow("sender's address, up to the slot column") << 21 << 505;
        QTest::newRow("slot mark: the program's own") << 7 << 0;
    }
    void rooms()
    {
        QFETCH(int, no);
        QTEST(FitCheck::room(no), "room");
    }

    void issues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("issues");
        // Placement 2 is drawn at 14 points, 31.1 units a kanji. Two make 62.2, inside 77; three
        // make 93.3, which is 16.3 over.
        QTest::newRow("narrow field at its limit") << "Edit_de_date2" << kanji(2) << QStringList();
        QTest::newRow("narrow field one over")
            << "Edit_de_date2" << kanji(3) << QStringList{QStringLiteral("ご希望お届け日2: 枠より 2.6 mm (1文字分) はみ出します")};
        QTest::newRow("address line at its limit") << "Edit_Add2" << kanji(22) << QStringList();
        QTest::newRow("address line one over")
            << "Edit_Add2" << kanji(23) << QStringList{QStringLiteral("お届け先 おところ②: 枠より 1.8 mm (1文字分) はみ出します")};
        QTest::newRow("address line four over") << "Edit_Add2" << kanji(26) << QStringList{kOverAddress};
        // U+20000 is outside IPAPMincho; U+2000B, a JIS X 0213 character, is inside it.
        QTest::newRow("character outside the font")
            << "Edit_Custo1" << QStringLiteral("𠀀田 一郎")
            << QStringList{QStringLiteral("お届け先 おなまえ: 印刷の書体にない文字があります: 𠀀 (U+20000)")};
        QTest::newRow("rare character the font has") << "Edit_Custo1" << QStringLiteral("𠀋田 一郎") << QStringList();
    }
    void issues()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TShipment s;
        // Writes the text through the field's member pointer. std::get throws bad_variant_access
        // unless that member is a QString, so every row names a text field.
        s.*std::get<QString TShipment::*>(findShipmentField(field)->member) = text;
        QStringList lines;
        // The whole list of lines is compared, so an extra or missing issue fails the row.
        for (const FitIssue &issue : FitCheck::check(s, SlipTextWidths()))
            lines.append(issue.japaneseLine());
        QTEST(lines, "issues");
    }

    // An order that runs over is a faulty entry of the window's list, named in Japanese; the
    // tool's English is checked on the real command (test_batch_tool).
    void batchEntry()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("orders.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("Edit_Zip,Edit_Add1,Edit_Add2,Edit_Custo1\n"
                                  "100-0001,東京都千代田区千代田1-1,%1,顧客一\n"
                                  "100-0001,東京都千代田区千代田1-1,,顧客二\n")
                       .arg(kanji(26))
                       .toUtf8());
        file.close();
        TShipment base;
        base.Label_CurrentDir = dir.path();
        BatchSession batch(base);
        batch.setTextWidths(std::make_shared<SlipTextWidths>());
        // The load succeeds even though one order runs over; the fault stays on that entry's
        // errors.
        QCOMPARE(batch.load(path, QString()), std::nullopt);
        QCOMPARE(batch.entries().size(), std::size_t(2));
        QCOMPARE(batch.entries()[0].errors, QStringList{kOverAddress});
        QCOMPARE(batch.entries()[1].errors, QStringList());
    }

    void printQuestion_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("count");
        QTest::addColumn<Answer>("fitAnswer");  // Ok: no fit question expected
        QTest::addColumn<bool>("printed");
        QTest::newRow("plain mode: no question, printed") << false << 26 << Answer::Ok << true;
        QTest::newRow("extended, fits: no question") << true << 22 << Answer::Ok << true;
        QTest::newRow("extended, over, No") << true << 26 << Answer::No << false;
        QTest::newRow("extended, over, Yes") << true << 26 << Answer::Yes << true;
    }
    void printQuestion()
    {
        QFETCH(bool, extended);
        QFETCH(int, count);
        QFETCH(Answer, fitAnswer);
        QFETCH(bool, printed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecordingPrinter printer{{RecordingPrinter::Device{QStringLiteral("Office")}}};
        MainSession session(printer);
        session.shipment().Label_CurrentDir = dir.path();
        session.setExtended(extended);
        session.setTextWidths(std::make_shared<SlipTextWidths>());
        // The second address line and the recipient name each have a room of 500 at 10 points. So
        // 26 kanji put both over by the same 12.4 mm, and 22 keep both inside.
        session.shipment().Edit_Add2 = kanji(count);
        session.shipment().Edit_Custo1 = kanji(count);
        Box boxes;
        // One question names every field over.
        const QString over = QStringLiteral("枠より 12.4 mm (4文字分) はみ出します");
        // The fit question, defaulting to No, is scripted only where a row expects it. In plain
        // mode none is asked even when text runs over. No stops the print before the confirmation.
        if (fitAnswer != Answer::Ok)
            boxes.expect(MessageBox::Kind::QuestionDefaultNo,
                         FitCheck::question({FitIssue{{}, QStringLiteral("お届け先 おところ②"), {}, over},
                                             FitIssue{{}, QStringLiteral("お届け先 おなまえ"), {}, over}}),
                         fitAnswer);
        if (printed)
            boxes.expect(MessageBox::Kind::Question, QStringLiteral("印刷しますか?"), Answer::Yes);
        session.SpeedButton_F11Click();
        QCOMPARE(printer.log().contains(QStringLiteral("begin mivo_ZELBRA  ")), printed);
    }
};

QTEST_MAIN(TestFitCheck)
#include "test_fit_check.moc"
