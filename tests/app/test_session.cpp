/*
 * Qt Test cases that drive MainSession through startup, shutdown and its button handlers, and
 * check the FieldRules, SupportLinks and ErrorGuard helpers. Most tests build settings,
 * registration and sender profile files in a temporary folder, hand the session a
 * RecordingPrinter, and script every expected message box with a BoxScript before calling a
 * handler. A scripted Box checks its expectations when it leaves scope, so each block's braces
 * decide which calls must produce which boxes. The shipment fields, the printer log and the files
 * left on disk are then compared with the expected values.
 */
#include "session/ErrorGuard.h"
#include "session/FieldRules.h"
#include "session/MainSession.h"
#include "session/ShellOpen.h"
#include "session/SupportLinks.h"
#include "platform/Clock.h"
#include "platform/Cp932Codec.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "tests/support/RecordingPrinter.h"
#include "shipment/SenderProfiles.h"
#include "shipment/SettingsFile.h"

#include "tests/support/BoxScript.h"
#include "tests/support/FixedToday.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using Answer = MessageBox::Answer;
using Box = testing::BoxScript;

// Lets Focus values travel through addColumn and QFETCH in data-driven rows.
Q_DECLARE_METATYPE(mivo::Focus)

using SettingKeys = QList<std::pair<QString, QString>>;
// The alias is needed because the macro cannot take a template argument containing a comma, as the
// preprocessor would split it into two arguments.
Q_DECLARE_METATYPE(SettingKeys)

namespace {

// Fixed day installed through FixedToday, so the date picker's start value can be compared
// exactly.
const QDate kToday(2026, 12, 14);

// A printer device with only its name set; every other member keeps its default.
RecordingPrinter::Device device(const QString &name)
{
    RecordingPrinter::Device d;
    d.name = name;
    return d;
}

// Order matters: the session picks the first device by default, and a registered printer index of
// 1 selects the second.
RecordingPrinter twoPrinters()
{
    return RecordingPrinter({device(u"Office"_qs), device(u"Label"_qs)});
}

// Writes each pair as a string into the settings section of the folder's settings file; an empty
// list writes no keys.
void writeSettings(const QString &dir, const QList<std::pair<QString, QString>> &keys)
{
    ProfileFile file(SettingsFile::path(dir));
    for (const auto &[key, value] : keys)
        file.writeString(SettingsFile::section(), key, value);
}

void writeProfile(const QString &dir, int tab, const QStringList &fields)
{
    TShipment s;
    s.Edit_MyZip = fields[0];
    s.Edit_MyADD1 = fields[1];
    s.Edit_MyADD2 = fields[2];
    s.Edit_My = fields[3];
    s.Edit_MyTEL = fields[4];
    SenderProfiles::save(dir, tab, s);
}

// Same order as writeProfile, so a list written there can be compared directly with what a session
// loaded.
QStringList senderFields(const TShipment &s)
{
    return {s.Edit_MyZip, s.Edit_MyADD1, s.Edit_MyADD2, s.Edit_My, s.Edit_MyTEL};
}

// Advances of 16 pixels, as wide as the reflow box allows.
ReflowMetrics metrics()
{
    // With a 556-pixel box, 556 / 16 leaves room for 34 whole advances per line.
    return {[](QStringView) { return 16; }, 556};
}

} // namespace

// Each private slot is run as one test in declaration order; a slot ending in _data supplies the
// rows for the slot of the same name.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, so any missing, extra or mismatched message box fails the
    // current test.
    void initTestCase() { testing::failTestOnBoxScript(); }

    void firstStartInAnEmptyFolder();
    void startSequence_data();
    void startSequence();
    void startRunsOnce();

    void shutdownWritesOnce();
    void shutdownReportsAFailedWrite();
    void noStartNoShutdownWrite();

    void exitConfirmation_data();
    void exitConfirmation();
    void recipientClear_data();
    void recipientClear();
    void memoClear();
    void senderSave();
    void senderSaveDeclined();
    void senderSaveFails();
    void tabChangeToANeverSavedTab();
    void print_data();
    void print();
    void transfer();
    void transferWithoutText();
    void feedChangeLoadsItsRegistration();

    void timeSlots_data();
    void timeSlots();

    void supportLinks();
    void supportLinksWithoutAProgram_data();
    void supportLinksWithoutAProgram();
    void errorGuard();
    void focusCycle_data();
    void focusCycle();
    void digitFilter_data();
    void digitFilter();
    void scriptReportsMismatches();
};

// With no files at all, only the missing sender profile is reported and every field keeps its
// start default.
void TestSession::firstStartInAnEmptyFolder()
{
    QTemporaryDir dir;
    testing::FixedToday today(kToday);
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    Focus focus;
    {
        // The single error box must mention the missing profile of sender tab 0.
        Box boxes{Box::error(u"my0.txt"_qs)};
        focus = session.FormShow(dir.path());
    }
    // Stay means the start sequence stopped at the error instead of moving the focus to the postal
    // code.
    QCOMPARE(focus, Focus::Stay);
    const TShipment &s = session.shipment();
    QCOMPARE(s.Label_CurrentDir, dir.path());
    QCOMPARE(s.DateTimePicker_1, kToday);
    QCOMPARE(s.ComboBox_SEL, 0);
    QCOMPARE(s.paperFeedText(), u"手差し"_qs);
    QCOMPARE(s.ComboBox_FontSize, 1);
    QCOMPARE(s.Label_PrinterIndex, u"0"_qs);
    QCOMPARE(s.Label_Prn_Top, u"0"_qs);
    QCOMPARE(s.ComboBox1.text, u"Office"_qs);
    for (const QString &f : senderFields(s) + QStringList{s.Edit_Zip, s.Edit_Add1, s.Edit_Custo1, s.Edit_G1, s.Edit_de_date1})
        QVERIFY(f.isEmpty());
    // Starting only reads; it leaves no file behind in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestSession::startSequence_data()
{
    QTest::addColumn<SettingKeys>("settings");
    QTest::addColumn<QByteArray>("registration");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<bool>("printers");
    // When a row has no printers the test still expects an error box, with empty text.
    QTest::addColumn<QString>("error");  // part of the one error box; empty for none
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<int>("feed");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("senderName");

    using Keys = SettingKeys;
    // Registration for the first paper feed: printer index 1, top offset 30 and a negative left
    // offset.
    const QByteArray registration = Cp932Codec::encode(u"[手差し]\r\nPrnNoIndex=1\r\nmivoPrn_Top=30\r\nmivoPrn_Left=-12\r\n"_qs);
    // A printer index that is not an integer, used to stop the sequence early.
    const QByteArray badNumber = Cp932Codec::encode(u"[手差し]\r\nPrnNoIndex=x1\r\n"_qs);

    // The sender profile overrides the sender name from the settings, and a full start moves the
    // focus to the postal code.
    QTest::newRow("all there") << Keys{{u"OP023My"_qs, u"設定の名前"_qs}} << registration << true << true << QString()
                               << Focus::Edit_Zip << 0 << u"30"_qs << u"プロファイルの名前"_qs;
    // Feed 5 falls back to feed 0, yet no registration is applied, so the top offset stays "0".
    QTest::newRow("out-of-range paper feed looks up no section")
        << Keys{{u"ComboBox_SEL"_qs, u"5"_qs}} << registration << true << true << QString() << Focus::Edit_Zip << 0
        << u"0"_qs << u"プロファイルの名前"_qs;
    // A missing profile is reported, but the registration's top offset of 30 is still applied.
    QTest::newRow("missing profile keeps the settings' sender")
        << Keys{{u"OP023My"_qs, u"設定の名前"_qs}} << registration << false << true << u"my0.txt"_qs << Focus::Stay << 0
        << u"30"_qs << u"設定の名前"_qs;
    // The error box quotes the bad value; neither the top offset nor the profile's sender name is
    // applied.
    QTest::newRow("registered number no integer ends the sequence")
        << Keys{{u"OP023My"_qs, u"設定の名前"_qs}} << badNumber << true << true << u"x1"_qs << Focus::Stay << 0
        << u"0"_qs << u"設定の名前"_qs;
    // Without printers nothing after the printer check is applied: top stays "0" and the settings'
    // sender is kept.
    QTest::newRow("no printer at all")
        << Keys{{u"OP023My"_qs, u"設定の名前"_qs}} << registration << true << false << QString() << Focus::Stay << 0
        << u"0"_qs << u"設定の名前"_qs;
}

void TestSession::startSequence()
{
    QFETCH(SettingKeys, settings);
    QFETCH(QByteArray, registration);
    QFETCH(bool, profile);
    QFETCH(bool, printers);
    QFETCH(QString, error);
    QFETCH(Focus, focus);
    QFETCH(int, feed);
    QFETCH(QString, top);
    QFETCH(QString, senderName);

    QTemporaryDir dir;
    writeSettings(dir.path(), settings);
    // Registration file read by the session, with one section per paper feed name.
    QFile reg(dir.filePath(u"mivo_a500.ini"_qs));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    reg.write(registration);
    reg.close();
    // Tab 0 is the profile that FormShow loads at start.
    if (profile)
        writeProfile(dir.path(), 0, {u"100-0001"_qs, u"東京都"_qs, QString(), u"プロファイルの名前"_qs, u"03"_qs});

    RecordingPrinter printer = printers ? twoPrinters() : RecordingPrinter();
    MainSession session(printer);
    Focus got;
    {
        Box boxes;
        // With no printers the expected error text is empty, matching whatever the box says.
        if (!error.isEmpty() || !printers)
            boxes.expect(MessageBox::Kind::Error, error);
        got = session.FormShow(dir.path());
    }
    QCOMPARE(got, focus);
    QCOMPARE(session.shipment().ComboBox_SEL, feed);
    QCOMPARE(session.shipment().Label_Prn_Top, top);
    QCOMPARE(session.shipment().Edit_My, senderName);
}

// A second FormShow returns Stay and reloads nothing, so text typed after the first start
// survives.
void TestSession::startRunsOnce()
{
    QTemporaryDir dir;
    writeProfile(dir.path(), 0, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs});
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    QCOMPARE(session.FormShow(dir.path()), Focus::Edit_Zip);
    session.shipment().Edit_My = u"typed"_qs;
    QCOMPARE(session.FormShow(dir.path()), Focus::Stay);
    QCOMPARE(session.shipment().Edit_My, u"typed"_qs);
}

// FormDestroy writes the settings once; a second call writes nothing.
void TestSession::shutdownWritesOnce()
{
    QTemporaryDir dir;
    writeProfile(dir.path(), 0, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs});
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.FormShow(dir.path());
    // A full-width postal code, expected to be stored in half-width form.
    session.shipment().Edit_Zip = u"１００－０００１"_qs;
    session.shipment().Edit_G3 = u"りんご"_qs;
    session.shipment().ComboBox_SEL = 1;
    session.shipment().CheckBox_t2 = true;
    session.FormDestroy();
    QVERIFY(session.settingsWritten());

    const ProfileFile file(SettingsFile::path(dir.path()));
    const QString sec = SettingsFile::section();
    QCOMPARE(file.readString(sec, u"E_ZIP", {}), u"100-0001"_qs);
    QCOMPARE(file.readString(sec, u"E_G3", {}), u"りんご"_qs);
    // The sender postal code loaded from the profile is saved under its own settings key.
    QCOMPARE(file.readString(sec, u"OP023MyZip", {}), u"1"_qs);
    QCOMPARE(file.readInteger(sec, u"ComboBox_SEL", -9), 1);
    // The time-slot box is not saved even though it is checked, so the read falls back to the
    // default.
    QCOMPARE(file.readString(sec, u"CheckBox_t2", u"none"_qs), u"none"_qs);

    // Removing the file and calling FormDestroy again shows that no second write happens.
    QVERIFY(QFile::remove(file.path()));
    session.FormDestroy();
    QVERIFY(!QFile::exists(file.path()));
}

void TestSession::shutdownReportsAFailedWrite()
{
    QTemporaryDir dir;
    writeProfile(dir.path(), 0, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs});
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.FormShow(dir.path());
    // A folder where the settings file should be: no write can replace it, not even as root.
    QVERIFY(QDir(dir.path()).mkdir(u"mivo_ZELBRA_Ne.ini"_qs));
    // The box is checked when this function returns, after FormDestroy has reported the failed
    // write.
    Box boxes{Box::error(u"mivo_ZELBRA_Ne.ini"_qs)};
    session.FormDestroy();
}

// Without a start the session has no folder, so shutdown writes no settings.
void TestSession::noStartNoShutdownWrite()
{
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.FormDestroy();
    QVERIFY(!session.settingsWritten());
}

void TestSession::exitConfirmation_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("close");
    QTest::addColumn<Focus>("focus");
    QTest::newRow("yes closes") << Answer::Yes << true << Focus::Stay;
    QTest::newRow("no goes back to the postal code") << Answer::No << false << Focus::Edit_Zip;
    QTest::newRow("closed box counts as no") << Answer::Closed << false << Focus::Edit_Zip;
}

// F2 asks the exit question and returns whether the window may close; a refusal writes Edit_Zip
// into the out-parameter.
void TestSession::exitConfirmation()
{
    QFETCH(Answer, answer);
    QFETCH(bool, close);
    QFETCH(Focus, focus);
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    // Got starts as Stay so the comparison shows whether the handler replaced it.
    Box boxes{Box::question(u"終了しますか?"_qs, answer)};
    Focus got = Focus::Stay;
    QCOMPARE(session.SpeedButton_F2Click(got), close);
    QCOMPARE(got, focus);
    // Confirming the exit does not write the settings by itself.
    QVERIFY(!session.settingsWritten());
}

void TestSession::recipientClear_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("yes") << Answer::Yes << true;
    QTest::newRow("no") << Answer::No << false;
}

// Clearing the recipient empties the postal code, address and warning, and leaves item, sender and
// time slot untouched.
void TestSession::recipientClear()
{
    QFETCH(Answer, answer);
    QFETCH(bool, cleared);
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    TShipment &s = session.shipment();
    s.Edit_Zip = u"100-0001"_qs;
    // A 41-character address lets Edit_Warning set a warning, which a confirmed clear must remove.
    s.Edit_Add1 = QString(41, u'あ');
    s.Edit_Warning();
    s.Edit_G1 = u"item"_qs;
    s.Edit_My = u"sender"_qs;
    s.CheckBox_t3 = true;
    {
        Box boxes{Box::question(u"お届け先をクリアますか?"_qs, answer)};
        session.BitBtn_CLSClick();
    }
    QCOMPARE(s.Edit_Zip.text().isEmpty(), cleared);
    QCOMPARE(s.Edit_Add1.isEmpty(), cleared);
    QCOMPARE(s.Label_Warning.isEmpty(), cleared);
    QCOMPARE(s.Edit_G1, u"item"_qs);
    QCOMPARE(s.Edit_My, u"sender"_qs);
    QVERIFY(s.CheckBox_t3);
}

// Clearing the memos asks nothing; both memo texts are emptied.
void TestSession::memoClear()
{
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.shipment().Memo1 = u"text"_qs;
    session.shipment().Memo2 = u"reflow"_qs;
    Box noBoxes;
    session.BitBtn_MemoCLSClick();
    QVERIFY(session.shipment().Memo1.isEmpty());
    QVERIFY(session.shipment().Memo2.isEmpty());
}

// A confirmed save writes tab 0's profile, shows a notice, resets the guidance to four spaces and
// moves the focus to the sender postal code.
void TestSession::senderSave()
{
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    {
        // The empty folder makes FormShow report the missing profile; that box belongs to the
        // start, not to the save.
        Box boxes{Box::error(u"my0.txt"_qs)};
        session.FormShow(dir.path());
    }
    session.setGuidance(u"before"_qs);
    session.shipment().Edit_My = u"佐藤"_qs;
    Focus focus;
    {
        Box boxes{Box::question(u"ご依頼主を登録しますか?"_qs, Answer::Yes), Box::notice(u"ご依頼主を登録しました"_qs)};
        focus = session.BitBtn_MyClick();
    }
    QCOMPARE(focus, Focus::Edit_MyZip);
    QCOMPARE(session.guidance(), u"    "_qs);
    TShipment loaded;
    SenderProfiles::load(dir.path(), 0, loaded);
    QCOMPARE(loaded.Edit_My, u"佐藤"_qs);
}

// Declining still moves the focus to the sender postal code but writes no file and keeps the
// guidance.
void TestSession::senderSaveDeclined()
{
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    {
        // An error box without text matches any error text.
        Box boxes{Box::error()};
        session.FormShow(dir.path());
    }
    session.setGuidance(u"before"_qs);
    Box boxes{Box::question(u"ご依頼主を登録しますか?"_qs, Answer::No)};
    QCOMPARE(session.BitBtn_MyClick(), Focus::Edit_MyZip);
    QCOMPARE(session.guidance(), u"before"_qs);
    QVERIFY(!QFile::exists(SenderProfiles::path(dir.path(), 0)));
}

void TestSession::senderSaveFails()
{
    QTemporaryDir dir;
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    {
        Box boxes{Box::error()};
        session.FormShow(dir.path());
    }
    // A folder in the profile file's place makes the save fail.
    QVERIFY(QDir(dir.path()).mkdir(u"my0.txt"_qs));
    session.setGuidance(u"before"_qs);
    Box boxes{Box::question(u"ご依頼主を登録しますか?"_qs, Answer::Yes), Box::error(u"my0.txt"_qs)};
    // The window's guard turns the failure into the error box; the notice never comes.
    QVERIFY(!ErrorGuard::run([&] { session.BitBtn_MyClick(); }));
    QCOMPARE(session.guidance(), u"before"_qs);
}

// Switching to a tab that has no saved profile throws, yet the tab index has already changed and
// the fields keep tab 0's values.
void TestSession::tabChangeToANeverSavedTab()
{
    QTemporaryDir dir;
    writeProfile(dir.path(), 0, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs});
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.FormShow(dir.path());
    QVERIFY_THROWS_EXCEPTION(EInOutError, session.PageControl_MyChange(3));
    QCOMPARE(session.senderTab(), 3);
    QCOMPARE(senderFields(session.shipment()), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}));

    // A later save goes to the new tab's file, so the index change took effect despite the
    // failure.
    Box boxes{Box::question(u"ご依頼主を登録しますか?"_qs, Answer::Yes), Box::notice(u"ご依頼主を登録しました"_qs)};
    session.BitBtn_MyClick();
    QVERIFY(QFile::exists(SenderProfiles::path(dir.path(), 3)));
}

void TestSession::print_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<bool>("printed");
    QTest::newRow("yes prints, focus stays") << Answer::Yes << Focus::Stay << true;
    QTest::newRow("no sends the focus to the first item") << Answer::No << Focus::Edit_G1 << false;
}

// F11 asks the print question; only Yes prints, and only then is the printer resolution recorded
// in Label_dpix.
void TestSession::print()
{
    QFETCH(Answer, answer);
    QFETCH(Focus, focus);
    QFETCH(bool, printed);
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.shipment().Edit_Custo1 = u"山田 太郎"_qs;
    Box boxes{Box::question(u"印刷しますか?"_qs, answer)};
    QCOMPARE(session.SpeedButton_F11Click(), focus);
    // The recording printer logs "end" only when a print job was finished.
    QCOMPARE(printer.log().contains(u"end"_qs), printed);
    QCOMPARE(session.shipment().Label_dpix, printed ? u"600"_qs : QString());
}

// Transfer splits the memo lines into the recipient fields: the marked postal code is normalised,
// the honorific is dropped from the name and the TEL prefix from the phone.
void TestSession::transfer()
{
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    TShipment &s = session.shipment();
    s.Edit_G1 = u"item"_qs;
    s.Edit_tel = u"old"_qs;
    s.Memo1 = u"〒１００－０００１\n東京都千代田区千代田1-1\n山田 太郎 様\nTEL:03-1234-5678\nmail@example.com\n"_qs;
    Box noBoxes;
    // The focus goes to the postal code after a transfer; the item field is not touched.
    QCOMPARE(session.BitBtn_1Click(metrics()), Focus::Edit_Zip);
    QCOMPARE(s.Edit_Zip.text(), u"100-0001"_qs);
    QCOMPARE(s.Edit_Add1, u"東京都千代田区千代田1-1"_qs);
    QCOMPARE(s.Edit_Custo1, u"山田 太郎"_qs);
    QCOMPARE(s.Edit_tel.text(), u"03-1234-5678"_qs);
    QCOMPARE(s.Edit_G1, u"item"_qs);
    // The line holding an at sign does not remain in Memo1 after the transfer.
    QVERIFY(!s.Memo1.contains(u"mail@"_qs));
}

// A memo holding only blank lines and a link counts as having no text: a notice is shown and no
// field is overwritten.
void TestSession::transferWithoutText()
{
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    TShipment &s = session.shipment();
    s.Edit_Custo1 = u"kept"_qs;
    s.Edit_Add1 = QString(41, u'x');
    s.Memo1 = u"\n  \nhttp://example.com\n"_qs;
    Box boxes{Box::notice(u"転送テキストがありません"_qs)};
    QCOMPARE(session.BitBtn_1Click(metrics()), Focus::Stay);
    QCOMPARE(s.Edit_Custo1, u"kept"_qs);
    // The memo is still emptied, and the address warning is recomputed for the 41-character
    // address.
    QVERIFY(s.Memo1.isEmpty());
    QCOMPARE(s.Label_Warning, TShipment::addressWarningText());
}

// The registration is read on each feed change, not only at start: the section is written after
// FormShow and still takes effect.
void TestSession::feedChangeLoadsItsRegistration()
{
    QTemporaryDir dir;
    writeProfile(dir.path(), 0, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs});
    RecordingPrinter printer = twoPrinters();
    MainSession session(printer);
    session.FormShow(dir.path());
    QCOMPARE(session.shipment().ComboBox1.text, u"Office"_qs);
    ProfileFile reg(dir.filePath(u"mivo_a500.ini"_qs));
    reg.writeString(u"連続(４インチ)", u"PrnNoIndex", u"1");
    reg.writeString(u"連続(４インチ)", u"mivoPrn_Top", u"7");
    session.ComboBox_SELChange(1);
    // Printer index 1 selects the second device, so the printer name changes with it.
    QCOMPARE(session.shipment().Label_PrinterIndex, u"1"_qs);
    QCOMPARE(session.shipment().Label_Prn_Top, u"7"_qs);
    QCOMPARE(session.shipment().ComboBox1.text, u"Label"_qs);
}

void TestSession::timeSlots_data()
{
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QList<bool>>("after");
    using L = QList<bool>;
    QTest::newRow("13→15 replaces 9→13") << L{true, false, false, false, false} << 2 << true
                                         << L{false, true, false, false, false};
    QTest::newRow("希望なし clears a slot") << L{false, false, true, false, false} << 5 << true
                                         << L{false, false, false, false, true};
    QTest::newRow("clearing the only box leaves none") << L{false, false, false, false, false} << 4 << false
                                                   << L{false, false, false, false, false};
}

// The five time-slot boxes behave partly like radio buttons, and the handler adjusts the others
// after a click.
void TestSession::timeSlots()
{
    QFETCH(QList<bool>, before);
    QFETCH(int, box);
    QFETCH(bool, checked);
    QFETCH(QList<bool>, after);
    TShipment s;
    // Box numbers in the rows start at 1, hence the box - 1 below.
    bool *const boxes[] = {&s.CheckBox_t1, &s.CheckBox_t2, &s.CheckBox_t3, &s.CheckBox_t4, &s.CheckBox_t5};
    for (int i = 0; i < 5; ++i)
        *boxes[i] = before[i];
    *boxes[box - 1] = checked;
    MainSession::CheckBox_tClick(s, box, checked);
    QList<bool> got;
    for (bool *b : boxes)
        got << *b;
    QCOMPARE(got, after);
}

// A recording opener that reports success means neither link shows a box; each address is captured
// in order.
void TestSession::supportLinks()
{
    QStringList opened;
    ShellOpen::setOpener([&](const QString &address) {
        opened << address;
        return true;
    });
    {
        Box noBoxes;
        SupportLinks::BitBtn_SendMailClick();
        SupportLinks::BitBtn_WebHelpClick();
    }
    // An empty opener removes the recorder, so no later test records into this list.
    ShellOpen::setOpener({});
    QCOMPARE(opened.size(), 2);
    // The mail link carries a subject and empty cc and bcc fields, and ends with an ampersand.
    QCOMPARE(opened[0], u"mailto:"_qs + SupportLinks::mailAddress() + u"?subject=mivoへの問い合わせ&cc=&bcc=&"_qs);
    QVERIFY(opened[0].endsWith(u"bcc=&"_qs));
    QCOMPARE(opened[1], SupportLinks::webPage());
}

void TestSession::supportLinksWithoutAProgram_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<bool>("openerInstalled");
    QTest::newRow("no mail program set up") << true << true;
    QTest::newRow("no browser set up") << false << true;
    QTest::newRow("no opener at all") << true << false;
}

// Nothing set up on the desktop for the address: the user is told it, with the address to copy.
void TestSession::supportLinksWithoutAProgram()
{
    QFETCH(bool, mail);
    QFETCH(bool, openerInstalled);
    // Without this, the empty opener left by the previous test counts as no opener at all.
    if (openerInstalled)
        ShellOpen::setOpener([](const QString &) { return false; });
    // Each notice must end with a line break followed by the address it failed to open, so the
    // user can copy it.
    const QString address = mail ? SupportLinks::mailAddress() : SupportLinks::webPage();
    const QString notice = mail ? SupportLinks::noMailProgramNotice() : SupportLinks::noBrowserNotice();
    QVERIFY(notice.endsWith(u"\n"_qs + address));
    {
        Box boxes{Box::notice(notice)};
        mail ? SupportLinks::BitBtn_SendMailClick() : SupportLinks::BitBtn_WebHelpClick();
    }
    // Clears the failing opener so later tests start without one.
    ShellOpen::setOpener({});
}

// ErrorGuard shows the exception's message in an error box and returns false; when nothing is
// thrown it returns true and shows no box.
void TestSession::errorGuard()
{
    {
        // The expected text is part of the thrown message, so matching is by contained text.
        Box boxes{Box::error(u"こわれた"_qs)};
        QVERIFY(!ErrorGuard::run([] { throw EInOutError(u"こわれたファイル"_qs); }));
    }
    {
        Box boxes{Box::error(u"plain"_qs)};
        QVERIFY(!ErrorGuard::run([] { throw std::runtime_error("plain failure"); }));
    }
    Box noBoxes;
    QVERIFY(ErrorGuard::run([] {}));
}

void TestSession::focusCycle_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("to");
    QTest::newRow("after the last comes the first") << u"BitBtn_My"_qs << 1 << QStringList() << u"Edit_Zip"_qs;
    QTest::newRow("before the first comes the last") << u"Edit_Zip"_qs << -1 << QStringList() << u"BitBtn_My"_qs;
    // Refusing the checkbox right after the phone field makes the walk land on the date picker
    // that follows it.
    QTest::newRow("a disabled control is skipped") << u"Edit_tel"_qs << 1 << QStringList{u"CheckBox_Date_1"_qs}
                                                  << u"DateTimePicker_1"_qs;
    QTest::newRow("the item names go on to the paper feed") << u"Edit_G3"_qs << 1 << QStringList() << u"ComboBox_SEL"_qs;
    QTest::newRow("nothing can take it") << u"Edit_Zip"_qs << 1 << QStringList(FieldRules::focusOrder().begin(), FieldRules::focusOrder().end())
                                        << QString();
}

// Neighbour walks FieldRules::focusOrder cyclically by step, skipping every name the predicate
// refuses, and returns an empty string when all are refused.
void TestSession::focusCycle()
{
    QFETCH(QString, from);
    QFETCH(int, step);
    QFETCH(QStringList, refused);
    QFETCH(QString, to);
    QCOMPARE(FieldRules::neighbour(from, step, [&](const QString &name) { return !refused.contains(name); }), to);
}

void TestSession::digitFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("passes");
    QTest::newRow("digit") << u"7"_qs << true;
    QTest::newRow("backspace") << u"\b"_qs << true;
    QTest::newRow("letter") << u"a"_qs << false;
    QTest::newRow("full-width digit") << u"７"_qs << false;
    QTest::newRow("enter") << u"\r"_qs << false;
    QTest::newRow("paste shortcut") << u"\x16"_qs << false;
}

// Only ASCII digits and backspace pass the filter; full-width digits, letters, carriage return and
// the paste control code are rejected.
void TestSession::digitFilter()
{
    QFETCH(QString, typed);
    QFETCH(bool, passes);
    QCOMPARE(FieldRules::passesDigitFilter(typed), passes);
}

// Swaps in a handler that records reports, to check each kind of mismatch a script can find.
void TestSession::scriptReportsMismatches()
{
    QString report;
    testing::BoxScript::setFailureHandler([&](const QString &r) { report = r; });
    {
        Box boxes{Box::question(u"印刷しますか?"_qs, Answer::Yes)};
    }
    // An expected box that never appeared is reported when the script leaves scope.
    QVERIFY(report.contains(u"never came"_qs));
    report.clear();
    {
        Box boxes;
        // An unscripted question is answered as Closed and reported.
        QCOMPARE(MessageBox::question(u"終了しますか?"_qs), Answer::Closed);
    }
    QVERIFY(report.contains(u"unexpected question"_qs));
    report.clear();
    {
        Box boxes{Box::notice(u"a"_qs)};
        MessageBox::notice(u"b"_qs);
    }
    // A wrong text names both the expected and the shown box.
    QVERIFY(report.contains(u"expected notice \"a\", came notice \"b\""_qs));
    // Restores the failing handler so any later test still fails on box mismatches.
    testing::failTestOnBoxScript();
}

// Runs the test class with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
