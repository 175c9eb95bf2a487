/*
 * Checks TShipment and SlipNumber through their public calls: the address-length warning, which
 * fields the two clear calls empty, the half-width conversion of postal code and phone, strict and
 * lenient reading of shipment JSON, and the reading, checking, counting and formatting of slip
 * numbers. Each data-driven slot fills its rows in the matching _data function, and QFETCH pulls
 * them back by column name, so the names and types must match exactly. Every slot builds a fresh
 * TShipment, so no state passes from one case to the next.
 */
#include "formats/ShipmentJson.h"
#include "shipment/Shipment.h"
#include "shipment/SlipNumber.h"

#include <QJsonDocument>

#include <QTest>

using namespace mivo;

class TestShipment : public QObject {
    Q_OBJECT
private slots:
    void addressWarning_data();
    void addressWarning();
    void clearingTheRecipientKeepsEverythingElse();
    void postalCodeAndPhoneBecomeHalfWidth();
    void jsonIsReadStrictlyOrLeniently_data();
    void jsonIsReadStrictlyOrLeniently();
    void slipNumbersAreChecked_data();
    void slipNumbersAreChecked();
    void slipNumbersCountAPadOn();
};

void TestShipment::addressWarning_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("warns");
    // The limit lies between these two rows: 40 characters give no warning and 41 do.
    QTest::newRow("40 characters") << QString(40, u'あ') << false;
    QTest::newRow("41 characters") << QString(41, u'あ') << true;
    // 39 kana plus one emoji is 41 UTF-16 units, because QString stores the emoji as a surrogate
    // pair, so this row warns just like 41 characters.
    QTest::newRow("an emoji counts two") << QString(39, u'あ') + u"😀"_qs << true;
}

void TestShipment::addressWarning()
{
    QFETCH(QString, address);
    QFETCH(bool, warns);
    TShipment s;
    // A stale text is set first, so the rows that expect no warning prove that Edit_Warning clears
    // an earlier warning and does not simply leave it.
    s.Label_Warning = u"stale"_qs;
    s.Edit_Add1 = address;
    s.Edit_Warning();
    QCOMPARE(s.Label_Warning,
             warns ? u"警告:おところ①の文字数が多すぎます。　おところ②へ分割してください"_qs : QString());
}

void TestShipment::clearingTheRecipientKeepsEverythingElse()
{
    TShipment s;
    s.Edit_Zip = u"100-0001"_qs;
    s.Edit_Add1 = QString(41, u'あ');
    s.Edit_Add2 = u"2"_qs;
    s.Edit_Custo1 = u"山田"_qs;
    s.Edit_tel = u"03"_qs;
    // The 41-character address sets the warning here, so the check on Label_Warning below shows
    // that Edit_Cls clears it as well.
    s.Edit_Warning();
    s.Edit_My = u"佐藤"_qs;
    s.Edit_G1 = u"品"_qs;
    s.Edit_de_date1 = u"12"_qs;
    s.CheckBox_t3 = true;
    s.CheckBox_My = false;

    // Edit_Cls empties only the recipient's fields and the warning; Edit_My, the goods, the date
    // and both check boxes, one true and one false, must come through unchanged.
    s.Edit_Cls();
    QCOMPARE(s.Edit_Zip.text(), QString());
    QCOMPARE(s.Edit_Add1, QString());
    QCOMPARE(s.Edit_Add2, QString());
    QCOMPARE(s.Edit_Custo1, QString());
    QCOMPARE(s.Edit_tel.text(), QString());
    QCOMPARE(s.Label_Warning, QString());
    QCOMPARE(s.Edit_My, u"佐藤"_qs);
    QCOMPARE(s.Edit_G1, u"品"_qs);
    QCOMPARE(s.Edit_de_date1, u"12"_qs);
    QVERIFY(s.CheckBox_t3);
    QVERIFY(!s.CheckBox_My);

    // Edit_Cls_My is a separate clear: it empties Edit_My and still leaves Edit_G1 alone.
    s.Edit_Cls_My();
    QCOMPARE(s.Edit_My, QString());
    QCOMPARE(s.Edit_G1, u"品"_qs);
}

void TestShipment::postalCodeAndPhoneBecomeHalfWidth()
{
    TShipment s;
    s.Edit_Zip = u"１００－０００１"_qs;
    s.Edit_tel = u"０３－１２３４－５６７８"_qs;
    // The conversion happens on assignment, so text() already returns ASCII digits and hyphens.
    QCOMPARE(s.Edit_Zip.text(), u"100-0001"_qs);
    QCOMPARE(s.Edit_tel.text(), u"03-1234-5678"_qs);
    // Values the program puts in are taken whole, beyond what a user could type.
    s.Edit_Zip = QString(20, u'1');
    QCOMPARE(s.Edit_Zip.text().size(), 20);
}

// A user's JSON is refused on its first faulty key; the journal's stored JSON skips that key and
// keeps every other, so a newer or damaged entry still shows what can be read.
void TestShipment::jsonIsReadStrictlyOrLeniently_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("refusal");  // empty: the strict reader takes it
    const QByteArray name = R"("Edit_Custo1": "山田")";
    // Each row puts the faulty key before a good one, so the lenient reader must carry on past the
    // fault to take Edit_Custo1.
    QTest::newRow("a string for a flag") << R"({"CheckBox_My": "yes", )" + name + '}' << u"\"CheckBox_My\" must be true or false"_qs;
    QTest::newRow("a choice past its list") << R"({"ComboBox_SEL": 9, )" + name + '}'
                                           << u"\"ComboBox_SEL\" must be a position from 0 to 1 (-1 for none)"_qs;
    // Only the key name is fixed here; the rest of the message is left open.
    QTest::newRow("a choice of no whole number") << R"({"ComboBox_SEL": 0.5, )" + name + '}' << u"\"ComboBox_SEL\""_qs;
    QTest::newRow("a date that is none") << R"({"DateTimePicker_1": "2026-13-01", )" + name + '}'
                                        << u"\"DateTimePicker_1\" must be a date \"yyyy-MM-dd\""_qs;
    QTest::newRow("a number for a text") << R"({"Edit_Add1": 5, )" + name + '}' << u"\"Edit_Add1\" must be a string"_qs;
    // An unknown key is no refusal for either reader, so the strict reader returns no error.
    QTest::newRow("a key of a newer program") << R"({"Edit_Future": 5, )" + name + '}' << QString();
}

void TestShipment::jsonIsReadStrictlyOrLeniently()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, refusal);
    TShipment start;
    start.CheckBox_My = true;
    start.ComboBox_SEL = 1;
    start.DateTimePicker_1 = QDate(2026, 12, 14);
    start.Edit_Add1 = u"東京都"_qs;

    // Both readers start from the same non-default values, so a skipped key shows up as its start
    // value left in place.
    TShipment strict = start;
    const std::optional<QString> error = ShipmentJson::parseShipment(json, strict);
    // No error means the JSON was accepted; a refusal must begin with the row's text, which may be
    // only a prefix of the message.
    QCOMPARE(error.has_value(), !refusal.isEmpty());
    if (error)
        QVERIFY2(error->startsWith(refusal), qPrintable(*error));

    TShipment lenient = start;
    ShipmentJson::readStored(QString::fromUtf8(json), lenient);
    QCOMPARE(lenient.Edit_Custo1, u"山田"_qs);
    start.Edit_Custo1 = u"山田"_qs;
    // Comparing the whole JSON proves that the faulty key kept its start value and that nothing
    // besides Edit_Custo1 changed.
    QCOMPARE(ShipmentJson::toJson(lenient), ShipmentJson::toJson(start));
    // What the journal stores reads back whole.
    TShipment again;
    // The text is read into a default TShipment, so every field must come back from the stored
    // text, not only those that differ from the defaults.
    ShipmentJson::readStored(ShipmentJson::toText(lenient), again);
    QCOMPARE(ShipmentJson::toJson(again), ShipmentJson::toJson(lenient));
}

void TestShipment::slipNumbersAreChecked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("fault");  // SlipNumber::Fault
    QTest::addColumn<int>("expectedCheck");
    const int none = int(SlipNumber::Fault::None);
    const int length = int(SlipNumber::Fault::NotTwelveDigits);
    const int check = int(SlipNumber::Fault::CheckDigit);
    // Each row gives the typed text, the digits read from it, the fault and the expected check
    // digit; expectedCheck stays -1 unless the fault is CheckDigit.
    QTest::newRow("4-4-4") << u"4055-4842-4886"_qs << u"405548424886"_qs << none << -1;
    QTest::newRow("blanks, another number") << u" 2026 1097 1043 "_qs << u"202610971043"_qs << none << -1;
    QTest::newRow("full-width, as an input method types it") << u"４０５５－４８４２－４８８６"_qs << u"405548424886"_qs
                                                            << none << -1;
    // The wrapping letters, blanks, hyphens, full-width forms and the trailing CR LF are all
    // dropped before the digits are counted.
    QTest::newRow("a scanner's start and stop letters, and its Enter") << u"a405548424886a\r\n"_qs
                                                                       << u"405548424886"_qs << none << -1;
    QTest::newRow("last digit wrong") << u"4055-4842-4887"_qs << u"405548424887"_qs << check << 6;
    QTest::newRow("two neighbours swapped") << u"4055-4842-4868"_qs << u"405548424868"_qs << check << 4;
    QTest::newRow("two neighbours swapped, another") << u"2026-1097-1034"_qs << u"202610971034"_qs << check << 2;
    // The rule's blind spot: 8 for 1 is off by 7, and the number passes.
    QTest::newRow("a digit off by 7 passes") << u"4055-4842-4186"_qs << u"405548424186"_qs << none << -1;
    QTest::newRow("11 digits") << u"4055-4842-488"_qs << u"40554842488"_qs << length << -1;
    QTest::newRow("13 digits") << u"4055-4842-48860"_qs << u"4055484248860"_qs << length << -1;
    // A letter inside gives a length fault even though twelve digits remain, so only letters at
    // the ends are stripped.
    QTest::newRow("a letter inside") << u"4055x48424886"_qs << u"405548424886"_qs << length << -1;
    QTest::newRow("nothing") << QString() << QString() << length << -1;
}

void TestShipment::slipNumbersAreChecked()
{
    QFETCH(QString, typed);
    QFETCH(QString, digits);
    QFETCH(int, fault);
    QFETCH(int, expectedCheck);
    const SlipNumber::Read r = SlipNumber::read(typed);
    QCOMPARE(r.digits, digits);
    QCOMPARE(int(r.fault), fault);
    QCOMPARE(r.expectedCheck, expectedCheck);
    // message is empty exactly when the number is valid, for every row.
    QCOMPARE(r.message(typed).isEmpty(), r.valid());
    if (r.fault == SlipNumber::Fault::CheckDigit)
        QVERIFY2(r.japaneseMessage(typed).contains(u"%1 のはず"_qs.arg(expectedCheck)), qPrintable(r.japaneseMessage(typed)));
}

// A pad counts its eleven-digit body up by one and computes the check digit again, so the
// printed numbers do not go up by one; the last body has no next.
void TestShipment::slipNumbersCountAPadOn()
{
    // Worked step: body 20096118543 plus one is 20096118544, and its check digit makes
    // 200961185445; body 20096118545 goes on to 20096118546, whose check digit is 0.
    QStringList numbers{u"200961185434"_qs};
    for (int i = 0; i < 4; ++i)
        numbers.append(*SlipNumber::next(numbers.back()));
    QCOMPARE(numbers, (QStringList{u"200961185434"_qs, u"200961185445"_qs, u"200961185456"_qs, u"200961185460"_qs,
                                   u"200961185471"_qs}));
    // Body 40554842499 plus one carries to 40554842500, and check digit 4 is appended.
    QCOMPARE(SlipNumber::next(u"405548424996"_qs), u"405548425004"_qs);  // a carry
    // A body of all nines has no next, so next returns nullopt and does not wrap around.
    QCOMPARE(SlipNumber::next(u"999999999992"_qs), std::nullopt);
    // formatted splits the twelve digits into three groups of four, joined by hyphens.
    QCOMPARE(SlipNumber::formatted(u"405548424886"_qs), u"4055-4842-4886"_qs);
}

QTEST_GUILESS_MAIN(TestShipment)
#include "test_shipment.moc"
