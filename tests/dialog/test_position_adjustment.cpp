/*
 * Drives the position adjustment's store flow through MainSession::BitBtn_MRGNClick and checks the
 * printer registration file it writes in the shipment's folder. The shipment's paper feed picks
 * the section, and its trimmed printer name, printer index and the two typed offsets become its
 * four keys. Only a Yes to the confirmation question writes the file and copies the offsets into
 * the shipment; any other answer, or a failed write, must leave both the file and the shipment's
 * offsets as they were. FormShow is checked on its own for how stored offsets become field text.
 */
#include "print/PositionAdjustment.h"
#include "print/PrinterRegistration.h"
#include "session/MainSession.h"
#include "shipment/Shipment.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"

#include "tests/support/BoxScript.h"
#include "../files/FailingDevice.h"
#include "../files/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using Box = testing::BoxScript;
using Answer = MessageBox::Answer;

namespace {

// An existing registration file, copied in by several tests and compared byte for byte after a
// store that must not change it.
const QString kFixture = QStringLiteral(MIVO_TEST_DATA "/files/registration.ini");
// The feed-0 section as CP932 text with CRLF line ends, with spaces around the top value that a
// later store must keep.
const QString kHandSection = QStringLiteral(
    "[手差し]\r\nPrnName=昔のプリンタ\r\nPrnNoIndex=7\r\nmivoPrn_Top= 12 \r\nmivoPrn_Left=-3\r\n");

// The printer name carries spaces and a tab that the stored PrnName must drop; 5 and 6 are the
// offsets a refused store must leave; feed 0 picks the first section, 1 the second.
TShipment shipmentIn(const QString &dir, int feed = 0)
{
    TShipment s;
    s.Label_CurrentDir = dir;
    s.ComboBox_SEL = feed;
    s.ComboBox1.text = QStringLiteral("  Printer A\t");
    s.Label_PrinterIndex = QStringLiteral("2");
    s.Label_Prn_Top = QStringLiteral("5");
    s.Label_Prn_Left = QStringLiteral("6");
    return s;
}

// The store button's flow on an adjustment of its own.
PositionAdjustment::Result press(PositionAdjustment &&adjustment, const QString &top, const QString &left)
{
    // The rvalue parameter lets each test pass a temporary adjustment built on its shipment; the
    // result says whether the dialog closes.
    return MainSession::BitBtn_MRGNClick(adjustment, top, left);
}

} // namespace

class TestPositionAdjustment : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::failTestOnBoxScript(); }
    void show_data();
    void show();
    void store_data();
    void store();
    void storeOnlyTheCurrentFeed();
    void sectionTakenBeforeTheQuestion();
    void anyOtherAnswerChangesNothing_data();
    void anyOtherAnswerChangesNothing();
    void failedWriteKeepsOffsets_data();
    void failedWriteKeepsOffsets();
};

void TestPositionAdjustment::show_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("positive") << "30" << "30";
    QTest::newRow("negative") << "-12" << "-12";
    QTest::newRow("four digits keep no comma in the text") << "1234" << "1234";
    // Parsing as a number drops leading zeros, "0012" giving "12", and the fraction, "1.5" giving
    // "1".
    QTest::newRow("leading zeros go") << "0012" << "12";
    QTest::newRow("decimals are cut off") << "1.5" << "1";
    // The comma is read as thousands grouping, so "1,200" is 1200, while text with no number
    // becomes empty.
    QTest::newRow("a comma in the file is dropped") << "1,200" << "1200";
    QTest::newRow("not a number shows empty") << "abc" << "";
    QTest::newRow("empty stays empty") << "" << "";
}

void TestPositionAdjustment::show()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    TShipment s;
    s.Label_Prn_Top = stored;
    s.Label_Prn_Left = stored;
    // FormShow returns the texts for both fields from a temporary adjustment, with top and left
    // converted the same way.
    const PositionAdjustment::Offsets offsets = PositionAdjustment(s).FormShow();
    QCOMPARE(offsets.top, shown);
    QCOMPARE(offsets.left, shown);
    // Showing is no storing.
    QCOMPARE(s.Label_Prn_Top, stored);
}

void TestPositionAdjustment::store_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");

    QTest::newRow("30 and -12") << "30" << "-12";
    // "1234" is stored as typed with no grouping comma, and "0" is kept rather than emptied.
    QTest::newRow("1234 without its comma") << "1234" << "0";
    QTest::newRow("empty fields as empty values") << "" << "";
}

void TestPositionAdjustment::store()
{
    QFETCH(QString, top);
    QFETCH(QString, left);

    QTemporaryDir dir;
    TShipment s = shipmentIn(dir.path());
    {
        // The question has to be answered Yes for the store to go ahead and return Close.
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
        QCOMPARE(press(PositionAdjustment(s), top, left), PositionAdjustment::Result::Close);
    }

    // The four keys in their order, the printer name trimmed.
    QCOMPARE(Cp932Codec::decode(readBytes(PrinterRegistration::path(dir.path()))),
             u"[手差し]\r\nPrnName=Printer A\r\nPrnNoIndex=2\r\nmivoPrn_Top="_qs + top + u"\r\nmivoPrn_Left="_qs
                 + left + u"\r\n"_qs);
    // The shipment takes over the stored texts exactly, empty ones included.
    QCOMPARE(s.Label_Prn_Top, top);
    QCOMPARE(s.Label_Prn_Left, left);
}

void TestPositionAdjustment::storeOnlyTheCurrentFeed()
{
    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    // Starts from the fixture, so the store has to add a section to an existing file.
    QVERIFY(QFile::copy(kFixture, path));
    TShipment s = shipmentIn(dir.path(), 1);
    {
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
        QCOMPARE(press(PositionAdjustment(s), u"30"_qs, u"-12"_qs), PositionAdjustment::Result::Close);
    }

    const QByteArray bytes = readBytes(path);
    // The feed-0 section is compared as encoded bytes, so its spacing and line ends stay exactly
    // as they were, and the feed-1 section follows at the end.
    QVERIFY(bytes.startsWith(Cp932Codec::encode(kHandSection)));
    QCOMPARE(Cp932Codec::decode(bytes),
             kHandSection
                 + u"[連続(４インチ)]\r\nPrnName=Printer A\r\nPrnNoIndex=2\r\nmivoPrn_Top=30\r\nmivoPrn_Left=-12\r\n"_qs);
}

void TestPositionAdjustment::sectionTakenBeforeTheQuestion()
{
    QTemporaryDir dir;
    TShipment s = shipmentIn(dir.path(), 0);
    // The presenter stands in for the question box and switches the feed to 1 while it shows; a
    // file still holding the feed-0 section proves the section was chosen before asking.
    MessageBox::setPresenter([&s](MessageBox::Kind, const QString &) {
        s.ComboBox_SEL = 1;
        return MessageBox::Answer::Yes;
    });
    press(PositionAdjustment(s), u"1"_qs, u"2"_qs);
    // Resetting the presenter keeps it from answering boxes in later tests.
    MessageBox::setPresenter({});
    QVERIFY(Cp932Codec::decode(readBytes(PrinterRegistration::path(dir.path()))).startsWith(u"[手差し]\r\n"_qs));
}

void TestPositionAdjustment::anyOtherAnswerChangesNothing_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::newRow("No") << MessageBox::Answer::No;
    // A box closed without a button counts like No.
    QTest::newRow("box closed") << MessageBox::Answer::Closed;
}

void TestPositionAdjustment::anyOtherAnswerChangesNothing()
{
    QFETCH(MessageBox::Answer, answer);

    QTemporaryDir dir;
    const QString path = PrinterRegistration::path(dir.path());
    QVERIFY(QFile::copy(kFixture, path));
    TShipment s = shipmentIn(dir.path());
    {
        Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, answer)};
        // StayOpen keeps the dialog showing with the typed values.
        QCOMPARE(press(PositionAdjustment(s), u"30"_qs, u"-12"_qs), PositionAdjustment::Result::StayOpen);
    }
    // The fixture's bytes are unchanged and the shipment still holds 5 and 6.
    QCOMPARE(readBytes(path), readBytes(kFixture));
    QCOMPARE(s.Label_Prn_Top, u"5"_qs);
    QCOMPARE(s.Label_Prn_Left, u"6"_qs);
}

void TestPositionAdjustment::failedWriteKeepsOffsets_data()
{
    QTest::addColumn<bool>("failingDevice");
    QTest::addColumn<bool>("withFile");

    QTest::newRow("disk full keeps the old file") << true << true;
    QTest::newRow("disk full creates no file") << true << false;
    QTest::newRow("folder gone") << false << false;
}

void TestPositionAdjustment::failedWriteKeepsOffsets()
{
    QFETCH(bool, failingDevice);
    QFETCH(bool, withFile);

    QTemporaryDir tmp;
    // The disk-full rows write into an existing folder through a failing device; the folder-gone
    // row uses the default device on a path whose folder does not exist.
    const QString dir = failingDevice ? tmp.path() : tmp.filePath(u"gone"_qs);
    const QString path = PrinterRegistration::path(dir);
    if (withFile)
        QVERIFY(QFile::copy(kFixture, path));
    TShipment s = shipmentIn(dir);
    qint64 budget = 0;
    PositionAdjustment adjustment(s, failingDevice ? FileIo::WriteDevice(FailingDevice::factory(budget))
                                                   : FileIo::WriteDevice());
    Box boxes{Box::question(u"印字位置調整の余白を登録しますか?"_qs, Answer::Yes)};
    // The store must throw EInOutError, so returning normally means it reported success.
    try {
        MainSession::BitBtn_MRGNClick(adjustment, u"30"_qs, u"-12"_qs);
        QFAIL("the offsets were stored");
    } catch (const EInOutError &e) {
        // The error names the registration file with native separators.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
    // A failed write leaves the old file intact, or no file at all when there was none, in which
    // case readBytes is compared to "<missing>".
    QCOMPARE(readBytes(path), withFile ? readBytes(kFixture) : QByteArray("<missing>"));
    QCOMPARE(s.Label_Prn_Top, u"5"_qs);
    QCOMPARE(s.Label_Prn_Left, u"6"_qs);
}

QTEST_GUILESS_MAIN(TestPositionAdjustment)
#include "test_position_adjustment.moc"
