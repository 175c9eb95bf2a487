/*
 * Unit tests for NumTextModel, a numeric text-entry model, built around a Fixture that plugs
 * counting beep and change handlers, a fake clipboard and one-pixel-per-UTF-16-unit width
 * functions into the model. Each data-driven slot pairs with a _data table whose rows cover one
 * area: assignment filtering, display formatting with commas, fixed decimals and marks, typing key
 * by key, undo and the Modified and change flags, clipboard transfer, setters, and caret offsets.
 * holdsInvariants states the rules any reachable state must keep. A seeded random run then assigns
 * generated text, applies random edits, and checks those rules after every step.
 */
#include "controls/NumTextModel.h"

#include <QRandomGenerator>
#include <QTest>

using mivo::NumTextModel;

namespace {

// Lets tests choose what paste reads and see what copy and cut write; writing text also sets
// hasText back to true.
class FakeClipboard : public mivo::NumClipboard {
public:
    // Set to false by paste rows to check that a paste finds nothing to insert.
    bool hasText = true;
    QString content;
    bool clipboardHasText() const override { return hasText; }
    QString clipboardText() const override { return content; }
    void setClipboardText(const QString &text) override
    {
        content = text;
        hasText = true;
    }
};

// A model wired to counters, with one pixel per UTF-16 unit as the text width.
struct Fixture {
    NumTextModel model;
    FakeClipboard clipboard;
    int beeps = 0;
    int changes = 0;
    int inputWidth = -1; // -1: no width limit

    // The handlers capture this, so they update this Fixture's counters and read its current
    // inputWidth for as long as it lives.
    Fixture()
    {
        model.setBeepHandler([this] { ++beeps; });
        model.setChangeHandler([this] { ++changes; });
        model.setClipboard(&clipboard);
        // A display such as "1,234" measures 5, so width tests can be traced by counting
        // characters.
        model.setTextWidthFunction([](const QString &s) { return int(s.size()); });
        // inputWidth is read on every call, so a test may change it after construction; a negative
        // value maps to 1 << 30, which no test text reaches. Example: with inputWidth 5, "1,234"
        // fits but "12,345" (6) does not.
        model.setInputWidthFunction([this] { return inputWidth < 0 ? 1 << 30 : inputWidth; });
    }

    // Script: digits, "." and "-" are typed; "<" deletes the last character, "*" selects all,
    // "u" undoes, "c" clears.
    void run(const QString &script)
    {
        for (QChar c : script) {
            // Input* take the key by reference, so a copy is passed and later checked.
            QChar key = c;
            if (c == u'.' || c == u'-' || c.isDigit()) {
                if (c == u'.')
                    model.InputPoint(key);
                else if (c == u'-')
                    model.InputMinus(key);
                else
                    model.InputDigit(key);
                // Every scripted key, accepted or refused, must come back as a null QChar.
                // Characters other than the listed script symbols are skipped without any call.
                QCOMPARE(key, QChar());
            } else if (c == u'<')
                model.DeleteLastChar();
            else if (c == u'*')
                model.SelectAll();
            else if (c == u'u')
                model.Undo();
            else if (c == u'c')
                model.Clear();
        }
    }
};

// Returns false at the first broken rule and writes a readable reason into why, which the callers
// pass to QVERIFY2.
bool holdsInvariants(const NumTextModel &m, QString *why)
{
    const QString t = m.text();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // QChar::isDigit also accepts non-ASCII digits such as full-width ones, so the code point
        // must be below 128; a minus is allowed only at index 0.
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && !(c == u'-' && i == 0)) {
            *why = QStringLiteral("bad character in \"%1\"").arg(t);
            return false;
        }
    }
    if (t.count(u'.') > 1) {
        *why = QStringLiteral("two points in \"%1\"").arg(t);
        return false;
    }
    // The display must be exactly what FormatValText gives for the current text under the current
    // settings, so any setter that changes formatting must refresh valText.
    if (m.valText() != m.FormatValText(t)) {
        *why = QStringLiteral("display \"%1\" of \"%2\"").arg(m.valText(), t);
        return false;
    }
    // The selection always starts at 0 and is either empty or covers the whole display, including
    // marks and commas.
    if (m.selStart() != 0 || (m.selLength() != 0 && m.selLength() != m.valText().size())) {
        *why = QStringLiteral("selection %1+%2 of \"%3\"").arg(m.selStart()).arg(m.selLength()).arg(m.valText());
        return false;
    }
    return true;
}

} // namespace

// Qt runs each slot once per row of its matching _data slot, and reads columns with QFETCH or
// QTEST.
class TestNumTextModel : public QObject {
    Q_OBJECT

private slots:
    void assignDefaults_data();
    void assignDefaults();
    void assignShortInteger_data();
    void assignShortInteger();
    void assignOtherSettings_data();
    void assignOtherSettings();
    void normalizeZeros_data();
    void normalizeZeros();
    void displayForm_data();
    void displayForm();
    void typing_data();
    void typing();
    void flags_data();
    void flags();
    void paste_data();
    void paste();
    void copy_data();
    void copy();
    void setters_data();
    void setters();
    void selectionFollowsDisplay_data();
    void selectionFollowsDisplay();
    void caretOffset_data();
    void caretOffset();
    void caretOffsetLeavesSettings();
    void defaultModel();
    void generatedInputKeepsInvariants();
};

// Defaults are 9 integer digits, 3 decimals and a sign allowed. The rows expect assignment to read
// left to right, map full-width digits, point, comma and minus to ASCII, drop commas between
// digits, keep what came before the first unacceptable character, and then remove surplus leading
// zeros.
void TestNumTextModel::assignDefaults_data()
{
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("valText");

    QTest::newRow("postal code stops at hyphen") << "123-4567" << "123" << "123";
    QTest::newRow("full-width postal code") << u"１２３－４５６７"_qs << "123" << "123";
    // The hyphen stops reading at "03", and zero removal then leaves "3".
    QTest::newRow("phone loses leading zero") << "03-1234-5678" << "3" << "3";
    QTest::newRow("mobile phone") << "090-1234-5678" << "90" << "90";
    QTest::newRow("free dial") << "0120-000-000" << "120" << "120";
    // A mark as the first character stops reading at once, so nothing is kept.
    QTest::newRow("postal mark first") << u"〒123-4567"_qs << "" << "";
    QTest::newRow("leading blank") << " 123" << "" << "";
    QTest::newRow("commas dropped") << "1,234,567" << "1234567" << "1,234,567";
    QTest::newRow("full-width comma dropped") << u"1，234"_qs << "1234" << "1,234";
    // Decimals past the limit of 3 are cut, not rounded: 12.34567 becomes 12.345.
    QTest::newRow("surplus decimals cut") << "12.34567" << "12.345" << "12.345";
    QTest::newRow("second point stops") << "12.3.4" << "12.3" << "12.3";
    QTest::newRow("negative") << "-5" << "-5" << "-5";
    QTest::newRow("trailing sign stops") << "5-" << "5" << "5";
    // The second minus stops reading, leaving the lone sign.
    QTest::newRow("double sign") << "--5" << "-" << "-";
    QTest::newRow("comma before sign") << ",-5" << "" << "";
    QTest::newRow("full-width leading point") << u"．５"_qs << "0.5" << "0.5";
    QTest::newRow("zeros") << "000" << "0" << "0";
    // A point with no integer digit gains a leading zero.
    QTest::newRow("point alone") << "." << "0." << "0.";
    QTest::newRow("letters") << "abc" << "" << "";
    QTest::newRow("full-width comma before sign") << u"，-5"_qs << "-5" << "-5";
    // Digits past the 9-digit limit are cut; the nine kept show grouped as 123,456,789.
    QTest::newRow("ten digits cut to nine") << "1234567890" << "123456789" << "123,456,789";
    QTest::newRow("control character stops") << "12\t3" << "12" << "12";
    // The emoji's first surrogate unit stops reading, so only "1" is kept.
    QTest::newRow("surrogate pair stops") << u"1\U0001F600 2"_qs << "1" << "1";
}

// Assignment is not an edit: it fires no change handler, gives no beep, saves no undo step and
// leaves Modified false.
void TestNumTextModel::assignDefaults()
{
    QFETCH(QString, assigned);
    Fixture f;
    f.model.setText(assigned);
    QTEST(f.model.text(), "text");
    QTEST(f.model.valText(), "valText");
    QCOMPARE(f.changes, 0);
    QCOMPARE(f.beeps, 0);
    QVERIFY(!f.model.canUndo());
    QVERIFY(!f.model.modified());
}

// With the integer length set to 3, these rows expect the limit to be applied to the raw digits
// before leading zeros are removed.
void TestNumTextModel::assignShortInteger_data()
{
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("text");

    QTest::newRow("cut without point") << "12345" << "123";
    QTest::newRow("sign not counted") << "-12345" << "-123";
    // The integer part is too long and a point follows, so the whole value is dropped, not cut.
    QTest::newRow("dropped with point") << "1234.5" << "";
    QTest::newRow("decimals cut") << "123.4567" << "123.456";
    // The first three digits "000" are kept, and zero removal makes them "0".
    QTest::newRow("zeros count before removal") << "0001234" << "0";
}

void TestNumTextModel::assignShortInteger()
{
    QFETCH(QString, assigned);
    Fixture f;
    f.model.setIntegerLength(3);
    f.model.setText(assigned);
    QTEST(f.model.text(), "text");
    // Three digits need no comma, so display and text are expected to match.
    QTEST(f.model.valText(), "text");
}

void TestNumTextModel::assignOtherSettings_data()
{
    QTest::addColumn<bool>("minus");
    QTest::addColumn<int>("decimalLength");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("text");

    // The sign is the first character, so reading stops with nothing kept.
    QTest::newRow("no sign allowed") << false << 3 << "-5" << "";
    QTest::newRow("no decimals: cut, not rounded") << true << 0 << "12.9" << "12";
    // With no decimals allowed, a point alone gives an empty text instead of "0.".
    QTest::newRow("no decimals: point alone") << true << 0 << "." << "";
}

void TestNumTextModel::assignOtherSettings()
{
    QFETCH(bool, minus);
    QFETCH(int, decimalLength);
    QFETCH(QString, assigned);
    Fixture f;
    f.model.setMinus(minus);
    f.model.setDecimalLength(decimalLength);
    f.model.setText(assigned);
    QTEST(f.model.text(), "text");
}

// NormalizeZeros is static, so it is tested without settings. Leading zeros collapse to one, a
// leading point gains a zero, the sign is kept and trailing decimal zeros stay, so "00.50" becomes
// "0.50".
void TestNumTextModel::normalizeZeros_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");

    QTest::newRow("leading zeros") << "007" << "7";
    QTest::newRow("all zeros") << "000" << "0";
    QTest::newRow("zero before point kept") << "0.5" << "0.5";
    QTest::newRow("zeros before point") << "00.50" << "0.50";
    QTest::newRow("leading point") << ".5" << "0.5";
    QTest::newRow("point alone") << "." << "0.";
    QTest::newRow("negative zeros") << "-00" << "-0";
    QTest::newRow("negative leading point") << "-.5" << "-0.5";
    QTest::newRow("sign alone") << "-" << "-";
    QTest::newRow("empty") << "" << "";
}

void TestNumTextModel::normalizeZeros()
{
    QFETCH(QString, in);
    QTEST(NumTextModel::NormalizeZeros(in), "out");
}

// Settings are changed after the text is assigned, so these rows check that the display follows
// settings while the text stays as it was.
void TestNumTextModel::displayForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("decimalLength");
    QTest::addColumn<QString>("leftMark");
    QTest::addColumn<QString>("rightMark");
    QTest::addColumn<QString>("valText");

    const QString yen = u"¥"_qs;
    const QString en = u"円"_qs;
    QTest::newRow("three digits") << "123" << true << false << 3 << "" << "" << "123";
    QTest::newRow("four digits") << "1234" << true << false << 3 << "" << "" << "1,234";
    // Commas group the integer part in threes from the right: 1234567 gives 1,234,567.
    QTest::newRow("seven digits") << "1234567" << true << false << 3 << "" << "" << "1,234,567";
    QTest::newRow("negative grouped") << "-1234.5" << true << false << 3 << "" << "" << "-1,234.5";
    QTest::newRow("no comma") << "1234567" << false << false << 3 << "" << "" << "1234567";
    QTest::newRow("trailing point") << "12." << true << false << 3 << "" << "" << "12.";
    // Fixed decimals pad to the decimal length, and an empty text shows as zero: 0.000.
    QTest::newRow("fixed empty") << "" << true << true << 3 << "" << "" << "0.000";
    QTest::newRow("fixed sign alone") << "-" << true << true << 3 << "" << "" << "-0.000";
    QTest::newRow("fixed pads") << "12.5" << true << true << 3 << "" << "" << "12.500";
    QTest::newRow("fixed grouped") << "1234" << true << true << 3 << "" << "" << "1,234.000";
    // Fixed mode with zero decimals still shows a trailing point.
    QTest::newRow("fixed without decimals") << "12" << true << true << 0 << "" << "" << "12.";
    QTest::newRow("marks around number") << "12" << true << false << 3 << yen << en << u"¥12円"_qs;
    // Marks are left out of an empty display but surround a fixed zero, as in the next row.
    QTest::newRow("no marks when empty") << "" << true << false << 3 << yen << en << "";
    QTest::newRow("marks around fixed zero") << "" << true << true << 3 << yen << en << u"¥0.000円"_qs;
}

void TestNumTextModel::displayForm()
{
    QFETCH(QString, text);
    QFETCH(bool, comma);
    QFETCH(bool, fixed);
    QFETCH(int, decimalLength);
    QFETCH(QString, leftMark);
    QFETCH(QString, rightMark);
    Fixture f;
    f.model.setText(text);
    f.model.setComma(comma);
    f.model.setDecimalFixed(fixed);
    f.model.setDecimalLength(decimalLength);
    f.model.setLeftMark(leftMark);
    f.model.setRightMark(rightMark);
    // Every text here fits the limits, so a settings change must not rewrite it.
    QCOMPARE(f.model.text(), text);
    QTEST(f.model.valText(), "valText");
}

// start is assigned before the script runs; an inputWidth of -1 means no width limit.
void TestNumTextModel::typing_data()
{
    QTest::addColumn<int>("integerLength");
    QTest::addColumn<int>("decimalLength");
    QTest::addColumn<int>("inputWidth");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("valText");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digits grouped") << 9 << 3 << -1 << "" << "1234" << "1234" << "1,234" << 0;
    QTest::newRow("then decimals") << 9 << 3 << -1 << "" << "1234.5" << "1234.5" << "1,234.5" << 0;
    // The minus key adds the sign at the front, whatever was typed last; pressing it again removes
    // the sign.
    QTest::newRow("sign on") << 9 << 3 << -1 << "" << "1234.5-" << "-1234.5" << "-1,234.5" << 0;
    QTest::newRow("sign off again") << 9 << 3 << -1 << "" << "1234.5--" << "1234.5" << "1,234.5" << 0;
    QTest::newRow("fourth integer digit refused") << 3 << 3 << -1 << "" << "1234" << "123" << "123" << 1;
    // The point is accepted although the integer part is full; only the fourth decimal is refused,
    // giving one beep.
    QTest::newRow("point after full integer, fourth decimal refused")
        << 3 << 3 << -1 << "" << "123.4567" << "123.456" << "123.456" << 1;
    QTest::newRow("integer limit without decimals") << 3 << 0 << -1 << "" << "1234" << "123" << "123" << 1;
    QTest::newRow("sign not counted against limit") << 3 << 3 << -1 << "" << "-123" << "-123" << "-123" << 0;
    QTest::newRow("point into empty") << 9 << 3 << -1 << "" << "." << "0." << "0." << 0;
    QTest::newRow("point after sign") << 9 << 3 << -1 << "" << "-." << "-0." << "-0." << 0;
    QTest::newRow("zero twice") << 9 << 3 << -1 << "" << "00" << "0" << "0" << 0;
    // A digit typed after a lone zero replaces that zero.
    QTest::newRow("zero replaced") << 9 << 3 << -1 << "" << "05" << "5" << "5" << 0;
    QTest::newRow("negative zero replaced") << 9 << 3 << -1 << "" << "-05" << "-5" << "-5" << 0;
    QTest::newRow("point refused without decimals") << 9 << 0 << -1 << "" << "1." << "1" << "1" << 1;
    QTest::newRow("second point refused") << 9 << 3 << -1 << "" << "1.2." << "1.2" << "1.2" << 1;
    // "1,234" is 5 units wide, which fits a width of 5; the next digit would make "12,345", 6
    // units wide, so it is refused.
    QTest::newRow("digit too wide for the box") << 9 << 3 << 5 << "" << "12345" << "1234" << "1,234" << 1;
    // The sign would make "-1,234", 6 units wide, so it is refused.
    QTest::newRow("sign too wide for the box") << 9 << 3 << 5 << "" << "1234-" << "1234" << "1,234" << 1;
    // Deleting the last decimal also removes the point it leaves behind.
    QTest::newRow("backspace decimal takes point") << 9 << 3 << -1 << "12.5" << "<" << "12" << "12" << 0;
    QTest::newRow("backspace trailing point") << 9 << 3 << -1 << "12." << "<" << "12" << "12" << 0;
    QTest::newRow("backspace leaves sign") << 9 << 3 << -1 << "-5" << "<" << "-" << "-" << 0;
    QTest::newRow("backspace sign") << 9 << 3 << -1 << "-" << "<" << "" << "" << 0;
    QTest::newRow("backspace to zero") << 9 << 3 << -1 << "0.5" << "<" << "0" << "0" << 0;
    QTest::newRow("backspace on empty") << 9 << 3 << -1 << "" << "<" << "" << "" << 0;
    QTest::newRow("typing over selection") << 9 << 3 << -1 << "123" << "*7" << "7" << "7" << 0;
    // Undo keeps one saved state: the first undo returns to the empty text left by clearing the
    // selection, and the second undo brings back 7, so repeated undo alternates.
    QTest::newRow("undo after typing over selection") << 9 << 3 << -1 << "123" << "*7u" << "" << "" << 0;
    QTest::newRow("second undo") << 9 << 3 << -1 << "123" << "*7uu" << "7" << "7" << 0;
    QTest::newRow("backspace over selection clears") << 9 << 3 << -1 << "123" << "*<" << "" << "" << 0;
    QTest::newRow("undo of cleared selection") << 9 << 3 << -1 << "123" << "*<u" << "123" << "123" << 0;
    QTest::newRow("sign over selection") << 9 << 3 << -1 << "123" << "*-" << "-" << "-" << 0;
    // Typing over the selection clears it first, then the digit is refused because even "1" is
    // wider than a width of 0.
    QTest::newRow("refused digit over selection still clears")
        << 3 << 0 << 0 << "123" << "*1" << "" << "" << 1;
    QTest::newRow("undo with nothing to undo") << 9 << 3 << -1 << "5" << "u" << "5" << "5" << 0;
}

void TestNumTextModel::typing()
{
    QFETCH(int, integerLength);
    QFETCH(int, decimalLength);
    QFETCH(int, inputWidth);
    QFETCH(QString, start);
    QFETCH(QString, script);
    Fixture f;
    f.model.setIntegerLength(integerLength);
    f.model.setDecimalLength(decimalLength);
    f.model.setText(start);
    // Set after the start text is assigned, so the limit is in force only while the script runs.
    f.inputWidth = inputWidth;
    f.run(script);
    QTEST(f.model.text(), "text");
    QTEST(f.model.valText(), "valText");
    QTEST(f.beeps, "beeps");
}

// modifiedBefore is the Modified value set before the operation; modified and undoSaved are the
// Modified and canUndo values expected after it.
void TestNumTextModel::flags_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("undoSaved");
    QTest::addColumn<bool>("modified"); // starting from Modified true when "unchanged" matters
    QTest::addColumn<bool>("modifiedBefore");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("beeps");

    QTest::newRow("typed digit") << "12" << false << false << "digit" << true << true << false << 1 << 0;
    QTest::newRow("typed point") << "12" << false << false << "point" << true << true << false << 1 << 0;
    QTest::newRow("typed sign") << "12" << false << false << "minus" << true << true << false << 1 << 0;
    QTest::newRow("sign removed") << "-12" << false << false << "minus" << true << true << false << 1 << 0;
    // A zero typed into "0" leaves the text unchanged, yet still counts as an edit.
    QTest::newRow("zero into zero") << "0" << false << false << "zero" << true << true << false << 1 << 0;
    // Nine integer digits are already there, so the digit is refused with a beep and nothing else
    // happens.
    QTest::newRow("refused digit") << "123456789" << false << false << "digit" << false << false << false << 0 << 1;
    // In read-only mode each key is ignored without a beep, but still consumed.
    QTest::newRow("read-only digit") << "12" << false << true << "digit" << false << false << false << 0 << 0;
    QTest::newRow("read-only point") << "12" << false << true << "point" << false << false << false << 0 << 0;
    QTest::newRow("read-only sign") << "12" << false << true << "minus" << false << false << false << 0 << 0;
    QTest::newRow("read-only backspace") << "12" << false << true << "delete" << false << false << false << 0 << 0;
    QTest::newRow("backspace") << "12" << false << false << "delete" << true << true << false << 1 << 0;
    // Backspace over a selection, clear, clear selection and cut each save an undo step and reset
    // Modified to false; only cut fires the change handler.
    QTest::newRow("backspace over selection") << "12" << true << false << "delete" << true << false << true << 0 << 0;
    QTest::newRow("clear") << "12" << false << false << "clear" << true << false << true << 0 << 0;
    QTest::newRow("clear selection with selection") << "12" << true << false << "clearSelection" << true << false << true << 0 << 0;
    QTest::newRow("clear selection without selection") << "12" << false << false << "clearSelection" << false << true << true << 0 << 0;
    QTest::newRow("cut") << "12" << true << false << "cut" << true << false << true << 1 << 0;
    QTest::newRow("cut without selection") << "12" << false << false << "cut" << false << true << true << 0 << 0;
    // Paste fires one change and leaves Modified as it was, whether true or false.
    QTest::newRow("paste keeps Modified true") << "12" << false << false << "paste" << true << true << true << 1 << 0;
    QTest::newRow("paste keeps Modified false") << "12" << false << false << "paste" << true << false << false << 1 << 0;
    QTest::newRow("undo without a step") << "12" << false << false << "undo" << false << true << true << 0 << 0;
    QTest::newRow("assigning text") << "12" << false << false << "assign" << false << true << true << 0 << 0;
    // Setting integer length 3 cuts "12345" to "123" without undo, change or Modified update.
    QTest::newRow("setter") << "12345" << false << false << "setter" << false << true << true << 0 << 0;
    QTest::newRow("lone sign clean-up") << "-" << false << false << "leave" << false << true << true << 0 << 0;
}

void TestNumTextModel::flags()
{
    QFETCH(QString, start);
    QFETCH(bool, selected);
    QFETCH(bool, readOnly);
    QFETCH(QString, operation);
    QFETCH(bool, modifiedBefore);
    Fixture f;
    f.model.setText(start);
    f.model.setModified(modifiedBefore);
    f.model.setReadOnly(readOnly);
    // A digit, so the paste row inserts something.
    f.clipboard.content = QStringLiteral("3");
    if (selected)
        f.model.SelectAll();
    const QString before = f.model.text();

    // For operations that take no key, key stays null, so the check below holds trivially for
    // them.
    QChar key;
    if (operation == u"digit") {
        key = u'5';
        f.model.InputDigit(key);
    } else if (operation == u"zero") {
        key = u'0';
        f.model.InputDigit(key);
    } else if (operation == u"point") {
        key = u'.';
        f.model.InputPoint(key);
    } else if (operation == u"minus") {
        key = u'-';
        f.model.InputMinus(key);
    } else if (operation == u"delete") {
        f.model.DeleteLastChar();
    } else if (operation == u"clear") {
        f.model.Clear();
    } else if (operation == u"clearSelection") {
        f.model.ClearSelection();
    } else if (operation == u"cut") {
        f.model.CutToClipboard();
    } else if (operation == u"paste") {
        f.model.PasteFromClipboard();
    } else if (operation == u"undo") {
        f.model.Undo();
    } else if (operation == u"assign") {
        f.model.setText(QStringLiteral("99"));
    } else if (operation == u"setter") {
        f.model.setIntegerLength(3);
    } else if (operation == u"leave") {
        f.model.ClearLoneSign();
    } else {
        QFAIL("unknown operation");
    }

    QCOMPARE(key, QChar());
    QTEST(f.model.canUndo(), "undoSaved");
    QTEST(f.model.modified(), "modified");
    QTEST(f.changes, "changes");
    QTEST(f.beeps, "beeps");
    // A refused or read-only operation must leave the text untouched.
    if (readOnly || f.beeps > 0)
        QCOMPARE(f.model.text(), before);
    QString why;
    QVERIFY2(holdsInvariants(f.model, &why), qPrintable(why));
}

// Without a selection the pasted text is appended; with one it replaces the whole text. The result
// is filtered by the same rules as assignment.
void TestNumTextModel::paste_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("clipboardHasText");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    QTest::newRow("appended without selection") << "12" << false << true << "45" << "1245" << 1;
    QTest::newRow("replaces the selection") << "12" << true << true << "45" << "45" << 1;
    QTest::newRow("filtered") << "" << false << true << u"1,234円"_qs << "1234" << 1;
    // "12-3" stops at the sign because it is not at the front, leaving "12".
    QTest::newRow("appended sign stops") << "12" << false << true << "-3" << "12" << 1;
    QTest::newRow("zeros normalised") << "5" << true << true << "007" << "7" << 1;
    // "0" followed by "7" reads as "07", and zero removal makes it "7".
    QTest::newRow("appended to zero") << "0" << false << true << "7" << "7" << 1;
    // Nothing is kept, but the text still changed, so the change handler fires once.
    QTest::newRow("nothing acceptable") << "12" << true << true << "abc" << "" << 1;
    QTest::newRow("no text on the clipboard") << "12" << false << false << "45" << "12" << 0;
    // 200000 nines are cut to the 9-digit integer limit.
    QTest::newRow("huge paste") << "" << false << true << QString(200000, u'9') << "999999999" << 1;
    // A lone surrogate unit stops reading at once, so only the existing "1" is kept.
    QTest::newRow("huge paste of junk") << "1" << false << true << QString(200000, QChar(0xD800)) << "1" << 1;
}

void TestNumTextModel::paste()
{
    QFETCH(QString, start);
    QFETCH(bool, selected);
    QFETCH(bool, clipboardHasText);
    QFETCH(QString, pasted);
    Fixture f;
    f.model.setText(start);
    // A width of 1 would refuse typed digits, so the longer results above show that paste skips
    // the width test.
    f.inputWidth = 1; // paste makes no width test
    f.clipboard.hasText = clipboardHasText;
    f.clipboard.content = pasted;
    if (selected)
        f.model.SelectAll();
    f.model.PasteFromClipboard();
    QTEST(f.model.text(), "text");
    QTEST(f.changes, "changes");
    // An undo step exists only when the clipboard had text to paste.
    QCOMPARE(f.model.canUndo(), clipboardHasText);
    // After a paste the selection is expected to be empty; with no clipboard text the comparison
    // is with itself and always passes.
    QCOMPARE(f.model.selLength(), clipboardHasText ? 0 : f.model.selLength());
    if (clipboardHasText) {
        // One undo must restore the start text exactly, even when the paste replaced a selection.
        f.model.Undo();
        QCOMPARE(f.model.text(), start);
    }
}

// imageCopy copies the display text, with commas and marks; otherwise the plain text is copied.
// Without a selection the clipboard keeps "old".
void TestNumTextModel::copy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("imageCopy");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("plain text") << "1234567" << false << true << "1234567";
    QTest::newRow("display text") << "1234567" << true << true << u"1,234,567円"_qs;
    QTest::newRow("display text with sign") << "-5" << true << true << u"-5円"_qs;
    QTest::newRow("no selection leaves the clipboard") << "1234567" << false << false << "old";
}

void TestNumTextModel::copy()
{
    QFETCH(QString, text);
    QFETCH(bool, imageCopy);
    QFETCH(bool, selected);
    Fixture f;
    f.model.setText(text);
    f.model.setImageCopy(imageCopy);
    // Only image rows get a mark, so the plain rows show that no marks are copied.
    if (imageCopy)
        f.model.setRightMark(u"円"_qs);
    f.clipboard.content = QStringLiteral("old");
    if (selected)
        f.model.SelectAll();
    f.model.CopyToClipboard();
    QTEST(f.clipboard.content, "clipboard");
    QCOMPARE(f.model.text(), text);
    QCOMPARE(f.changes, 0);
}

// Lowering a limit cuts the existing text by the assignment rules; out-of-range values are
// ignored.
void TestNumTextModel::setters_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("fewer decimals cut") << "12.345" << "decimalLength" << 1 << "12.3";
    QTest::newRow("no decimals cut point") << "12.345" << "decimalLength" << 0 << "12";
    QTest::newRow("shorter integer cuts") << "12345" << "integerLength" << 3 << "123";
    // As with assignment, an integer part too long before a point drops the whole value.
    QTest::newRow("shorter integer drops pointed") << "1234.5" << "integerLength" << 3 << "";
    // Turning the sign off empties "-5" instead of leaving "5".
    QTest::newRow("sign switched off") << "-5" << "minus" << 0 << "";
    QTest::newRow("negative length ignored") << "12345" << "integerLength" << -1 << "12345";
    // A value above MaxLength is ignored, like a negative one.
    QTest::newRow("unbounded length ignored") << "12.345" << "decimalLength" << 2147483647 << "12.345";
    QTest::newRow("no normalising") << "0.5" << "integerLength" << 5 << "0.5";
}

void TestNumTextModel::setters()
{
    QFETCH(QString, start);
    QFETCH(QString, setting);
    QFETCH(int, value);
    Fixture f;
    f.model.setText(start);
    if (setting == u"decimalLength")
        f.model.setDecimalLength(value);
    else if (setting == u"integerLength")
        f.model.setIntegerLength(value);
    else
        f.model.setMinus(value != 0);
    QTEST(f.model.text(), "text");
    // Both lengths are checked, so an ignored setter must leave each of them at its default.
    if (value < 0 || value > NumTextModel::MaxLength) {
        QCOMPARE(f.model.integerLength(), 9);
        QCOMPARE(f.model.decimalLength(), 3);
    }
    QString why;
    QVERIFY2(holdsInvariants(f.model, &why), qPrintable(why));
}

// After SelectAll, every change that alters the display must leave the selection covering the
// whole new display, or empty when the display is empty. copied shows what a following copy
// writes.
void TestNumTextModel::selectionFollowsDisplay_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("valText");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("copied"); // "old": the clipboard is left alone

    QTest::newRow("commas added") << "1234" << false << false << "comma" << "1" << "1,234" << 5 << "1234";
    QTest::newRow("commas removed") << "1234" << true << false << "comma" << "0" << "1234" << 4 << "1234";
    QTest::newRow("text emptied") << "1234" << false << false << "text" << "" << "" << 0 << "old";
    QTest::newRow("shorter text") << "1234" << true << false << "text" << "56" << "56" << 2 << "56";
    QTest::newRow("left mark") << "12" << true << false << "leftMark" << u"¥"_qs << u"¥12"_qs << 3 << "12";
    QTest::newRow("right mark") << "12" << true << false << "rightMark" << u"円"_qs << u"12円"_qs << 3 << "12";
    // Fixed mode widens the display to 12.000, and the selection grows to 6 with it.
    QTest::newRow("fixed decimals") << "12" << true << false << "decimalFixed" << "1" << "12.000" << 6 << "12";
    QTest::newRow("decimals cut") << "12.345" << true << false << "decimalLength" << "1" << "12.3" << 4 << "12.3";
    QTest::newRow("integer cut") << "12345" << true << false << "integerLength" << "3" << "123" << 3 << "123";
    // The selection covers the 5-character display "0.000" although the text is empty, and copy
    // still leaves the clipboard alone.
    QTest::newRow("text emptied, fixed zero shown") << "12" << true << true << "text" << "" << "0.000" << 5 << "old";
    QTest::newRow("sign switched off") << "-5" << true << false << "minus" << "0" << "" << 0 << "old";
    // ClearLoneSign turns a text of just "-" into an empty one.
    QTest::newRow("lone sign left") << "-" << true << false << "loneSign" << "" << "" << 0 << "old";
}

void TestNumTextModel::selectionFollowsDisplay()
{
    QFETCH(QString, start);
    QFETCH(bool, comma);
    QFETCH(bool, fixed);
    QFETCH(QString, change);
    QFETCH(QString, value);
    Fixture f;
    f.model.setComma(comma);
    f.model.setDecimalFixed(fixed);
    f.model.setText(start);
    f.model.SelectAll();
    QCOMPARE(f.model.selLength(), f.model.valText().size());

    if (change == u"comma")
        f.model.setComma(value == u"1");
    else if (change == u"text")
        f.model.setText(value);
    else if (change == u"leftMark")
        f.model.setLeftMark(value);
    else if (change == u"rightMark")
        f.model.setRightMark(value);
    else if (change == u"decimalFixed")
        f.model.setDecimalFixed(value == u"1");
    else if (change == u"decimalLength")
        f.model.setDecimalLength(value.toInt());
    else if (change == u"integerLength")
        f.model.setIntegerLength(value.toInt());
    else if (change == u"minus")
        f.model.setMinus(value == u"1");
    else
        f.model.ClearLoneSign();
    QTEST(f.model.valText(), "valText");
    QTEST(f.model.selLength(), "selLength");
    QString why;
    QVERIFY2(holdsInvariants(f.model, &why), qPrintable(why));

    f.clipboard.content = QStringLiteral("old");
    f.model.CopyToClipboard();
    QTEST(f.clipboard.content, "copied");
}

// The offset is the width of the display up to the end of the typed text: the left mark, sign and
// commas count, but the right mark and fixed padding do not.
void TestNumTextModel::caretOffset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("leftMark");
    QTest::addColumn<QString>("rightMark");
    QTest::addColumn<int>("offset"); // one pixel per character

    const QString yen = u"¥"_qs;
    const QString en = u"円"_qs;
    QTest::newRow("right mark left out") << "12" << false << "" << en << 2;
    // "¥1,234" is 6 characters, so the offset is 6.
    QTest::newRow("left mark and commas in") << "1234" << false << yen << en << 6;
    QTest::newRow("empty") << "" << false << yen << en << 0;
    QTest::newRow("fixed: padding left out") << "12" << true << "" << en << 2;
    // The fixed display starts "¥0", so the caret sits after those 2 characters.
    QTest::newRow("fixed: empty shows zero") << "" << true << yen << "" << 2;
    QTest::newRow("fixed: sign alone") << "-" << true << "" << "" << 2;
    QTest::newRow("fixed: typed decimals") << "12.5" << true << "" << en << 4;
    QTest::newRow("fixed: typed point") << "12." << true << "" << "" << 3;
    // "¥1,234.5" is 8 characters; the padding zeros and the right mark are left out.
    QTest::newRow("fixed: marks and commas") << "1234.5" << true << yen << en << 8;
}

void TestNumTextModel::caretOffset()
{
    QFETCH(QString, text);
    QFETCH(bool, fixed);
    QFETCH(QString, leftMark);
    QFETCH(QString, rightMark);
    Fixture f;
    f.model.setDecimalFixed(fixed);
    f.model.setLeftMark(leftMark);
    f.model.setRightMark(rightMark);
    f.model.setText(text);
    QTEST(f.model.GetCaretOffset(f.model.text()), "offset");
}

// Working out the caret offset must not leave any setting or the display changed; the display
// stays "12.500円".
void TestNumTextModel::caretOffsetLeavesSettings()
{
    Fixture f;
    f.model.setDecimalFixed(true);
    f.model.setRightMark(u"円"_qs);
    f.model.setText(QStringLiteral("12.5"));
    f.model.GetCaretOffset(f.model.text());
    QCOMPARE(f.model.rightMark(), u"円"_qs);
    QCOMPARE(f.model.decimalLength(), 3);
    QVERIFY(f.model.decimalFixed());
    QCOMPARE(f.model.valText(), u"12.500円"_qs);
}

// A bare model has no handlers, clipboard or width functions; its defaults must match the ones the
// fixture tests assume.
void TestNumTextModel::defaultModel()
{
    // The text transfer relies on a bare model behaving like a default control.
    NumTextModel m;
    QCOMPARE(m.integerLength(), 9);
    QCOMPARE(m.decimalLength(), 3);
    QVERIFY(m.minus());
    QVERIFY(m.comma());
    QVERIFY(!m.decimalFixed());
    QVERIFY(m.errorBeep());
    QVERIFY(!m.readOnly());
    QCOMPARE(m.valText(), QString());
    // Full-width input reads as "090", stops at the full-width minus, and zero removal gives "90".
    m.setText(u"０９０－１２３４"_qs);
    QCOMPARE(m.text(), QStringLiteral("90"));
    QChar key = u'1';
    m.InputDigit(key); // no seams given: every text fits, nothing to call
    QCOMPARE(m.text(), QStringLiteral("901"));
    m.SelectAll();
    m.CutToClipboard(); // no clipboard: the text must not be lost
    QCOMPARE(m.text(), QStringLiteral("901"));
}

void TestNumTextModel::generatedInputKeepsInvariants()
{
    const QList<QChar> alphabet = {
        u'0', u'1', u'5', u'9', u'.', u'-', u',', QChar(0xFF0C), QChar(0xFF0D), QChar(0xFF0E),
        QChar(0xFF10), QChar(0xFF19), u' ', QChar(0x3000), u'a', u'\t', QChar(0), QChar(0xD83D),
        QChar(0xDE00), QChar(0xFFFF), u'+', u'e'};
    // A fixed seed makes any failing round reproducible.
    QRandomGenerator rng(4242);
    for (int round = 0; round < 3000; ++round) {
        Fixture f;
        // bounded(low, high) excludes high, so integer lengths run from 0 to 11 and decimal
        // lengths from 0 to 4.
        f.model.setIntegerLength(rng.bounded(0, 12));
        f.model.setDecimalLength(rng.bounded(0, 5));
        f.model.setMinus(rng.bounded(2) == 0);
        f.model.setDecimalFixed(rng.bounded(3) == 0);
        // Half the rounds have no width limit; the rest get a width from 0 to 15.
        f.inputWidth = rng.bounded(2) == 0 ? -1 : rng.bounded(0, 16);
        // Mostly number-like characters, so the limits are reached as often as the stops.
        QString s;
        // Rounds 0, 500, 1000 and so on assign a 10000-character text; the others use 0 to 29
        // characters.
        const int len = round % 500 == 0 ? 10000 : rng.bounded(0, 30);
        for (int i = 0; i < len; ++i)
            s += rng.bounded(3) == 0 ? alphabet.at(rng.bounded(alphabet.size())) : QChar(u'0' + rng.bounded(10));
        f.model.setText(s);
        QString why;
        QVERIFY2(holdsInvariants(f.model, &why), qPrintable(why + QStringLiteral(" after assigning ") + s.left(40)));

        const QString t = f.model.text();
        const qsizetype point = t.indexOf(u'.');
        // The sign is removed so that only integer digits are counted against the limit.
        const QString integerPart = QString(point < 0 ? t : t.left(point)).remove(u'-');
        // A point alone becomes 0. even where no integer digit is allowed.
        QVERIFY2(integerPart.size() <= f.model.integerLength() || integerPart == u"0", qPrintable(t));
        // The number of decimals after the point must not exceed the decimal length.
        QVERIFY2(point < 0 || t.size() - point - 1 <= f.model.decimalLength(), qPrintable(t));
        // The normalised text must have no leading zero before another integer digit.
        QVERIFY2(!(integerPart.size() > 1 && integerPart.startsWith(u'0')), qPrintable(t));

        // Assigning the result again to a fresh model with the same limits must give it back
        // unchanged, so a filtered text is a fixed point of assignment.
        NumTextModel again;
        again.setIntegerLength(f.model.integerLength());
        again.setDecimalLength(f.model.decimalLength());
        again.setMinus(f.model.minus());
        again.setText(t);
        if (f.model.integerLength() > 0) // under 0 a point alone turns into 0., which is then too long
            QCOMPARE(again.text(), t);

        // Random editing from there keeps the same invariants.
        f.clipboard.content = s;
        for (int step = 0; step < 20; ++step) {
            // Keys come from the first six alphabet entries: four digits, the point and the minus.
            QChar key = alphabet.at(rng.bounded(6));
            switch (rng.bounded(9)) {
            case 0: f.model.InputDigit(key = QChar(u'0' + rng.bounded(10))); break;
            case 1: f.model.InputPoint(key); break;
            case 2: f.model.InputMinus(key); break;
            case 3: f.model.DeleteLastChar(); break;
            case 4: f.model.SelectAll(); break;
            case 5: f.model.Undo(); break;
            case 6: f.model.PasteFromClipboard(); break;
            case 7: f.model.CutToClipboard(); break;
            default: f.model.ClearLoneSign(); break;
            }
            // The invariants must hold after every single step, not only at the end.
            QVERIFY2(holdsInvariants(f.model, &why), qPrintable(why));
        }
    }
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestNumTextModel)
#include "test_num_text_model.moc"
