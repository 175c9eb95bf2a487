/*
 * Drives TSaNumEdit through QtTest in a small real window. Before every test, init() builds a
 * fresh Form and clears the clipboard; the Form puts the numeric edit between two line edits, so
 * Tab, arrow and Enter moves have somewhere to go, and counts beeps through the edit's beep hook.
 * Each test shows and activates the window before giving focus, because focus, selection and the
 * active highlight colour depend on an active window. Data-driven cases pair a _data table with a
 * body that reads the columns by name through QFETCH and QTEST, then check selection length, text,
 * caret rectangle, beeps, focus owner or grabbed pixels.
 */
#include "controls/SaNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using mivo::TSaNumEdit;

namespace {

// A form with a line edit before and after the numeric edit, so focus moves have somewhere to go.
struct Form {
    // Parent of all three child widgets; as a direct member it is destroyed with the Form and
    // takes the children with it.
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    TSaNumEdit *edit = new TSaNumEdit(&window);
    QLineEdit *last = new QLineEdit(&window);
    // Raised by the beep hook set in the constructor, so tests can assert how many inputs were
    // refused.
    int beeps = 0;

    Form()
    {
        first->setObjectName(QStringLiteral("first"));
        edit->setObjectName(QStringLiteral("edit"));
        last->setObjectName(QStringLiteral("last"));
        // The numeric edit only gets a position: its width and height come from the control
        // itself, and construction checks the default width of 121 and the autosized height.
        window.resize(200, 120);
        first->setGeometry(10, 10, 121, 22);
        edit->move(10, 40);
        last->setGeometry(10, 70, 121, 22);
        // Replaces the audible beep with the counter, so every refusal shows up as a number.
        edit->setBeepFunction([this] { ++beeps; });
    }

    // Returns false if the window does not become active within QTest's wait; callers wrap it in
    // QVERIFY because keyboard focus and the active highlight colour need an active window.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Centre of the edit's text drawing rectangle, a click point that lands on the text whatever
    // its length.
    QPoint insideText() const { return edit->drawRect().center(); }
};

// Sends one key click that carries only text under Qt::Key_unknown, so the edit has to act on the
// characters rather than on a key code; the typing test uses it for a full-width digit.
void typeText(QWidget *w, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace

// Each private slot is a test case; QtTest runs init() before every one, and a slot ending in
// _data supplies the rows for the slot of the same name without that suffix.
class TestSaNumEdit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void construction();
    void tabSelectsAllInHighlight();
    void clickFocusesWithoutSelecting();
    void middleClickLeavesUnfocused();
    void doubleClickSelectionSurvives();
    void dragAcrossText_data();
    void dragAcrossText();
    void navigationKeys_data();
    void navigationKeys();
    void focusMoves_data();
    void focusMoves();
    void enterInDialog_data();
    void enterInDialog();
    void readOnlyKeys_data();
    void readOnlyKeys();
    void typing_data();
    void typing();
    void narrowBoxRefusesWideNumbers();
    void leavingWithLoneSign();
    void hideSelection_data();
    void hideSelection();
    void keyDownHandlerTakesKey();
    void contextMenu_data();
    void contextMenu();
    void contextMenuDeleteAndCaptions();
    void caretPosition_data();
    void caretPosition();
    void fontChangesCaretAndHeight();

private:
    // Replaced by init() for each test, which destroys the previous form and its widgets, so no
    // focus, text or settings carry over.
    std::unique_ptr<Form> f;
};

void TestSaNumEdit::init()
{
    f = std::make_unique<Form>();
    // The clipboard and paste-item checks rely on the clipboard starting empty.
    QGuiApplication::clipboard()->clear();
}

// Uses its own unparented edit rather than the form, to see the defaults before any move or
// resize.
void TestSaNumEdit::construction()
{
    TSaNumEdit e;
    QCOMPARE(e.width(), 121);
    QCOMPARE(e.text(), QString());
    QVERIFY(e.autoSelect());
    QVERIFY(e.focusPolicy() & Qt::TabFocus);
    QCOMPARE(e.alignment(), mivo::TAlignment::taRightJustify);
    QCOMPARE(e.caretWidth(), 1);
    // AutoSize: one line of the font between the margins, inside the sunken border.
    QCOMPARE(e.height(), e.fontHeight() + 2 + 2 + 2 * 2);
    // The input width is the client width less the same margins and border, 2 + 2 + 2 × 2 = 8
    // pixels; a client width of 117, for example, would leave 109.
    QCOMPARE(e.inputWidth(), e.clientRect().width() - 2 - 2 - 2 * 2);
}

void TestSaNumEdit::tabSelectsAllInHighlight()
{
    // Four digits display as "1,234", five characters, which is why selection lengths of 5 recur
    // throughout.
    f->edit->setText(QStringLiteral("1234"));
    QVERIFY(f->showActive());
    f->first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->first, Qt::Key_Tab);
    QVERIFY(f->edit->hasFocus());
    QCOMPARE(f->edit->selLength(), 5); // "1,234"

    const QImage image = f->edit->grab().toImage();
    const QRect r = f->edit->drawRect();
    const QColor highlight = f->edit->palette().color(QPalette::Active, QPalette::Highlight);
    // Sampling at r.left() and at r.right() checks that the highlight spans the whole drawn text.
    QCOMPARE(image.pixelColor(r.left(), r.top()), highlight);
    QCOMPARE(image.pixelColor(r.right(), r.top()), highlight);
}

// A left click gives focus with a visible caret and no selection, unlike entering by Tab.
void TestSaNumEdit::clickFocusesWithoutSelecting()
{
    f->edit->setText(QStringLiteral("1234"));
    QVERIFY(f->showActive());
    f->first->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(f->edit, Qt::LeftButton, {}, f->insideText());
    QVERIFY(f->edit->hasFocus());
    QCOMPARE(f->edit->selLength(), 0);
    QVERIFY(f->edit->caretVisible());
}

// Only the left button takes the focus: a middle click leaves it on the first line edit and
// selects nothing.
void TestSaNumEdit::middleClickLeavesUnfocused()
{
    f->edit->setText(QStringLiteral("1234"));
    QVERIFY(f->showActive());
    f->first->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(f->edit, Qt::MiddleButton, {}, f->insideText());
    QVERIFY(f->first->hasFocus());
    QCOMPARE(f->edit->selLength(), 0);
}

void TestSaNumEdit::doubleClickSelectionSurvives()
{
    f->edit->setText(QStringLiteral("1234"));
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::OtherFocusReason);
    f->edit->ClearSelect();
    QTest::mouseDClick(f->edit, Qt::LeftButton, {}, f->insideText());
    QCOMPARE(f->edit->selLength(), 5);
    // The next single click is an ordinary one again.
    QTest::mouseClick(f->edit, Qt::LeftButton, {}, f->insideText(), 500);
    // The single click, sent 500 ms after the double click, must leave nothing selected.
    QCOMPARE(f->edit->selLength(), 0);
}

// Rows place the pointer relative to the drawn text: dx is added to its left edge, or to left +
// width when fromRight is set. Both ends count as on the text, one pixel outside either end
// selects nothing, and a move without the left button held does not select.
void TestSaNumEdit::dragAcrossText_data()
{
    QTest::addColumn<int>("dx"); // from the text's left edge
    QTest::addColumn<bool>("fromRight");
    QTest::addColumn<bool>("buttonDown");
    QTest::addColumn<bool>("selected");

    QTest::newRow("left edge included") << 0 << false << true << true;
    QTest::newRow("right edge included") << 0 << true << true << true;
    QTest::newRow("left of the text") << -1 << false << true << false;
    QTest::newRow("right of the text") << 1 << true << true << false;
    QTest::newRow("button up") << 1 << false << false << false;
}

void TestSaNumEdit::dragAcrossText()
{
    QFETCH(int, dx);
    QFETCH(bool, fromRight);
    QFETCH(bool, buttonDown);
    f->edit->setText(QStringLiteral("123"));
    QVERIFY(f->showActive());
    // The click gives focus with an empty selection first, so any selection afterwards comes from
    // the move alone.
    QTest::mouseClick(f->edit, Qt::LeftButton, {}, f->insideText());
    QCOMPARE(f->edit->selLength(), 0);
    const QRect r = f->edit->drawRect();
    // left + width is one past QRect::right(), so the "right edge included" row points at the
    // pixel just after the last text column, and dx 1 at two past it.
    const QPoint at((fromRight ? r.left() + r.width() : r.left()) + dx, r.center().y());
    // Sent directly, with the held-button state that buttonDown asks for and no press before it.
    QMouseEvent move(QEvent::MouseMove, at, f->edit->mapToGlobal(at), Qt::NoButton,
                     buttonDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->edit, &move);
    QTEST(f->edit->selLength() != 0, "selected");
}

// For each key and modifier: whether a selection exists before the key and whether one exists
// after. Plain navigation keys drop the select-all made on Tab entry, Shift+Left, Shift+Right and
// Ctrl+A create a selection from none, and the last two rows keep the existing selection.
void TestSaNumEdit::navigationKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<bool>("selectedAfter");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift(Qt::ShiftModifier);
    QTest::newRow("Left") << int(Qt::Key_Left) << none << true << false;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << true << false;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << true << false;
    QTest::newRow("End") << int(Qt::Key_End) << none << true << false;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << true << false;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << true << false;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << true << false;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << true << false;
    QTest::newRow("Shift+Left selects") << int(Qt::Key_Left) << shift << false << true;
    QTest::newRow("Shift+Right selects") << int(Qt::Key_Right) << shift << false << true;
    QTest::newRow("Ctrl+A selects") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true;
    QTest::newRow("Ctrl+Shift+Left is no row of the table")
        << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << true << true;
    QTest::newRow("Shift+Home is no row of the table") << int(Qt::Key_Home) << shift << true << true;
}

// Every row must also leave the text, focus, caret rectangle and beep count unchanged, so no key
// here moves the caret.
void TestSaNumEdit::navigationKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, selectedBefore);
    f->edit->setText(QStringLiteral("1234"));
    QVERIFY(f->showActive());
    // TabFocusReason triggers select-all on entry, checked on the next line; rows that need no
    // selection beforehand clear it afterwards.
    f->edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(f->edit->selLength(), 5);
    if (!selectedBefore)
        f->edit->ClearSelect();
    const QRect caret = f->edit->caretRect();
    QTest::keyClick(f->edit, Qt::Key(key), modifiers);
    // Runs posted events, so anything a key posts shows in the checks below.
    QCoreApplication::processEvents();
    QTEST(f->edit->selLength() != 0, "selectedAfter");
    QCOMPARE(f->edit->text(), QStringLiteral("1234"));
    QVERIFY(f->edit->hasFocus());
    QCOMPARE(f->edit->caretRect(), caret);
    QCOMPARE(f->beeps, 0);
}

// Which widget, by object name, holds the focus after one key, and how many beeps it caused, under
// the ArrowFocusMove, EnterFocusMove and ReadOnly settings. Enter without EnterFocusMove beeps
// once, read-only stops the Enter move and its beep but not the arrow move, and Tab goes to the
// next widget even with both moves enabled.
void TestSaNumEdit::focusMoves_data()
{
    QTest::addColumn<bool>("arrowFocusMove");
    QTest::addColumn<bool>("enterFocusMove");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<int>("beeps");

    QTest::newRow("Down to next") << true << false << false << int(Qt::Key_Down) << "last" << 0;
    QTest::newRow("Up to previous") << true << false << false << int(Qt::Key_Up) << "first" << 0;
    QTest::newRow("Down stays without ArrowFocusMove") << false << false << false << int(Qt::Key_Down) << "edit" << 0;
    QTest::newRow("Enter to next") << false << true << false << int(Qt::Key_Return) << "last" << 0;
    QTest::newRow("keypad Enter to next") << false << true << false << int(Qt::Key_Enter) << "last" << 0;
    QTest::newRow("Enter beeps without EnterFocusMove") << false << false << false << int(Qt::Key_Return) << "edit" << 1;
    QTest::newRow("read-only Enter stays, no beep") << false << true << true << int(Qt::Key_Return) << "edit" << 0;
    QTest::newRow("read-only Down still moves") << true << false << true << int(Qt::Key_Down) << "last" << 0;
    QTest::newRow("Tab is never taken") << true << true << false << int(Qt::Key_Tab) << "last" << 0;
}

// The text must still be "5" afterwards, so none of these keys edits the value.
void TestSaNumEdit::focusMoves()
{
    QFETCH(bool, arrowFocusMove);
    QFETCH(bool, enterFocusMove);
    QFETCH(bool, readOnly);
    QFETCH(int, key);
    f->edit->setArrowFocusMove(arrowFocusMove);
    f->edit->setEnterFocusMove(enterFocusMove);
    f->edit->setReadOnly(readOnly);
    f->edit->setText(QStringLiteral("5"));
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->edit, Qt::Key(key));
    QCoreApplication::processEvents(); // the move is posted
    // The focus owner is compared by name, which is why Form gave each widget an object name.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTEST(focus->objectName(), "focusAfter");
    QTEST(f->beeps, "beeps");
    QCOMPARE(f->edit->text(), QStringLiteral("5"));
}

// With EnterFocusMove, Enter moves the focus to the OK button and the default button is not
// clicked; without it, the default button is clicked once and the focus does not reach the button.
void TestSaNumEdit::enterInDialog_data()
{
    QTest::addColumn<bool>("enterFocusMove");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("focusOnButton");

    QTest::newRow("EnterFocusMove keeps Enter from the default button") << true << 0 << true;
    QTest::newRow("otherwise the default button takes Enter") << false << 1 << false;
}

// Uses its own QDialog rather than Form, because Qt gives the default-button behaviour of a
// QPushButton only inside a dialog.
void TestSaNumEdit::enterInDialog()
{
    QFETCH(bool, enterFocusMove);
    QDialog dialog;
    auto *edit = new TSaNumEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    edit->move(10, 10);
    ok->move(10, 50);
    ok->setDefault(true);
    // Local counters captured by reference; the dialog and its connections end with this function,
    // so the lambdas cannot outlive them.
    int beeps = 0;
    edit->setBeepFunction([&beeps] { ++beeps; });
    edit->setEnterFocusMove(enterFocusMove);
    int clicks = 0;
    connect(ok, &QPushButton::clicked, &dialog, [&clicks] { ++clicks; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    QTEST(clicks, "clicks");
    QTEST(ok->hasFocus(), "focusOnButton");
    // Neither path beeps here, unlike the beep for Enter without EnterFocusMove in focusMoves.
    QCOMPARE(beeps, 0);
}

// In read-only mode the editing keys change neither the text nor the clipboard, which starts as
// "99"; Ctrl+A still selects and Ctrl+C still copies. Delete and Ctrl+X leave an existing
// selection in place.
void TestSaNumEdit::readOnlyKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<bool>("selectedAfter");
    QTest::addColumn<QString>("clipboard");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    QTest::newRow("digit") << int(Qt::Key_7) << none << false << false << "99";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << false << false << "99";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << true << true << "99";
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << false << false << "99";
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << true << true << "99";
    QTest::newRow("Ctrl+A works") << int(Qt::Key_A) << ctrl << false << true << "99";
    // Copying puts the plain text "1234" on the clipboard, not the displayed "1,234".
    QTest::newRow("Ctrl+C works") << int(Qt::Key_C) << ctrl << true << true << "1234";
}

void TestSaNumEdit::readOnlyKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, selectedBefore);
    f->edit->setText(QStringLiteral("1234"));
    f->edit->setReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    if (!selectedBefore)
        f->edit->ClearSelect();
    QTest::keyClick(f->edit, Qt::Key(key), modifiers);
    QCOMPARE(f->edit->text(), QStringLiteral("1234"));
    QTEST(f->edit->selLength() != 0, "selectedAfter");
    QTEST(QGuiApplication::clipboard()->text(), "clipboard");
    // Read-only refusals make no beep.
    QCOMPARE(f->beeps, 0);
}

// "how" picks the input path: "keys" clicks each character as a key, with '\b' for Backspace;
// "ime" commits the whole string in one input method event; "commit" sends text under an unknown
// key code. "changes" counts OnChange signals, one for each accepted character or deletion, while
// each refused character beeps once and leaves the text as it was.
void TestSaNumEdit::typing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("changes");

    QTest::newRow("keys") << "keys" << "1234.5" << "1234.5" << 0 << 6;
    QTest::newRow("comma beeps") << "keys" << "1,2" << "12" << 1 << 2;
    QTest::newRow("letter beeps") << "keys" << "1a" << "1" << 1 << 1;
    QTest::newRow("blank beeps") << "keys" << " " << "" << 1 << 0;
    // Full-width digits, point and minus are stored as their ASCII forms, and the trailing minus
    // ends up in front, giving "-12.5" after five changes.
    QTest::newRow("full width through input method") << "ime" << u"１２．５－"_qs << "-12.5" << 0 << 5;
    QTest::newRow("full-width comma refused") << "ime" << u"１，２"_qs << "12" << 1 << 2;
    QTest::newRow("full width as committed key text") << "commit" << u"３"_qs << "3" << 0 << 1;
    // Three changes: two digits, then the Backspace that removes the "2".
    QTest::newRow("backspace key") << "keys" << "12\b" << "1" << 0 << 3;
}

void TestSaNumEdit::typing()
{
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    // Counts emissions and records their arguments for the sender check at the end.
    QSignalSpy changes(f->edit, &TSaNumEdit::OnChange);
    if (how == u"ime") {
        QInputMethodEvent event;
        event.setCommitString(input);
        QApplication::sendEvent(f->edit, &event);
    } else if (how == u"commit") {
        typeText(f->edit, input);
    } else {
        // The "keys" path clicks one character at a time through toLatin1, so full-width input
        // goes through the other two paths.
        for (QChar c : input) {
            if (c == u'\b')
                QTest::keyClick(f->edit, Qt::Key_Backspace);
            else
                QTest::keyClick(f->edit, c.toLatin1());
        }
    }
    QCOMPARE(f->edit->text(), text);
    QTEST(f->beeps, "beeps");
    QTEST(int(changes.count()), "changes");
    // The first argument of the first emission must be the edit itself.
    if (!changes.isEmpty())
        QCOMPARE(changes.first().first().value<TSaNumEdit *>(), f->edit);
}

// In a box 40 pixels wide, digits are taken only while the formatted text fits inputWidth, and
// each refused digit beeps once: if four digits fit, the text is "1234" and beeps are 6 − 4 = 2.
void TestSaNumEdit::narrowBoxRefusesWideNumbers()
{
    f->edit->resize(40, f->edit->height());
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f->edit, QStringLiteral("123456"));
    // As many digits as fit were taken, well below IntegerLength; the next one was refused.
    QVERIFY(!f->edit->text().isEmpty());
    QVERIFY(f->edit->text().size() < 6);
    QCOMPARE(f->beeps, 6 - int(f->edit->text().size()));
    const QFontMetrics fm(f->edit->font());
    QVERIFY(fm.horizontalAdvance(f->edit->valText()) <= f->edit->inputWidth());
    // Formatting the kept text plus the next digit through the model shows that the refusal was
    // about width: that string would no longer fit.
    QVERIFY(fm.horizontalAdvance(f->edit->model().FormatValText(f->edit->text() + u'6')) > f->edit->inputWidth());
}

// A lone minus sign is not kept when the focus leaves: the text is emptied and, with HideSelection
// on by default, the selection is dropped.
void TestSaNumEdit::leavingWithLoneSign()
{
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->edit, '-');
    QCOMPARE(f->edit->text(), QStringLiteral("-"));
    // Selecting before leaving lets the last check show that the selection was cleared on exit.
    f->edit->SelectAll();
    QTest::keyClick(f->edit, Qt::Key_Tab);
    QVERIFY(f->last->hasFocus());
    QCOMPARE(f->edit->text(), QString());
    QCOMPARE(f->edit->selLength(), 0); // HideSelection
}

// Each row applies its setHideSelection calls in order and expects the result; the default is on,
// and the last call decides.
void TestSaNumEdit::hideSelection_data()
{
    QTest::addColumn<QList<bool>>("set"); // the setter's calls, in order
    QTest::addColumn<bool>("hide");
    QTest::newRow("default") << QList<bool>{} << true;
    QTest::newRow("off") << QList<bool>{false} << false;
    QTest::newRow("off, then on") << QList<bool>{false, true} << true;
}

// Leaving by Tab clears the selection only with HideSelection on; with it off, five characters
// stay selected and the text's top-left pixel keeps the active highlight colour after the edit has
// lost focus.
void TestSaNumEdit::hideSelection()
{
    QFETCH(QList<bool>, set);
    QFETCH(bool, hide);
    for (const bool value : set)
        f->edit->setHideSelection(value);
    QCOMPARE(f->edit->hideSelection(), hide);
    f->edit->setText(QStringLiteral("1234"));
    QVERIFY(f->showActive());
    f->first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->first, Qt::Key_Tab);
    QCOMPARE(f->edit->selLength(), 5);
    QTest::keyClick(f->edit, Qt::Key_Tab);
    QVERIFY(f->last->hasFocus());

    QCOMPARE(f->edit->selLength(), hide ? 0 : 5);
    const QImage image = f->edit->grab().toImage();
    const QColor highlight = f->edit->palette().color(QPalette::Active, QPalette::Highlight);
    QCOMPARE(image.pixelColor(f->edit->drawRect().topLeft()) == highlight, !hide);
}

// An OnKeyDown handler receives the key by reference and consumes it by setting it to 0: the "5"
// and the Backspace are swallowed silently, leaving "12" with no beep.
void TestSaNumEdit::keyDownHandlerTakesKey()
{
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    // Both objects live in one thread, so the default connection runs the handler inside the
    // emission and its change to key reaches the edit before the edit acts on it.
    connect(f->edit, &TSaNumEdit::OnKeyDown, f->edit, [](TSaNumEdit *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_5 || key == Qt::Key_Backspace)
            key = 0;
    });
    QTest::keyClicks(f->edit, QStringLiteral("152"));
    QTest::keyClick(f->edit, Qt::Key_Backspace);
    QCOMPARE(f->edit->text(), QStringLiteral("12"));
    QCOMPARE(f->beeps, 0);
}

// "enabled" has one digit per item, '1' for enabled. "011010" for a selection means cut, copy and
// delete on, paste off with an empty clipboard, and undo off with no saved step. Select all is on
// only with text that is not already wholly selected. In the read-only rows only copy and select
// all are ever on.
void TestSaNumEdit::contextMenu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("clipboardText");
    QTest::addColumn<bool>("canUndo");
    // Items: undo, cut, copy, paste, delete, select all.
    QTest::addColumn<QString>("enabled");

    QTest::newRow("empty control") << "" << false << false << false << false << "000000";
    QTest::newRow("text, nothing selected") << "12" << false << false << false << false << "000001";
    QTest::newRow("selection") << "12" << true << false << false << false << "011010";
    QTest::newRow("clipboard holds text") << "12" << false << false << true << false << "000101";
    QTest::newRow("undo step") << "12" << false << false << false << true << "100001";
    QTest::newRow("read-only with everything") << "12" << true << true << true << true << "001000";
    QTest::newRow("read-only, nothing selected") << "12" << false << true << true << true << "000001";
}

void TestSaNumEdit::contextMenu()
{
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QFETCH(bool, readOnly);
    QFETCH(bool, clipboardText);
    QFETCH(bool, canUndo);
    QFETCH(QString, enabled);
    f->edit->setText(text);
    // SaveUndo on the model records the undo step that the undo item follows.
    if (canUndo)
        f->edit->model().SaveUndo();
    f->edit->setReadOnly(readOnly);
    if (clipboardText)
        QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    if (!selected)
        f->edit->ClearSelect();
    // The action states are read after EditPopupPopup has set them.
    f->edit->EditPopupPopup();
    const QList<QAction *> items = f->edit->editPopup()->actions();
    QString got;
    // Indexes 1 and 6 are separators, so they are skipped to map the six items onto the six
    // digits.
    for (int i : {0, 2, 3, 4, 5, 7})
        got += items.at(i)->isEnabled() ? u'1' : u'0';
    QCOMPARE(got, enabled);
}

// Popping up the menu while another widget has focus moves the focus to the edit and selects all;
// the delete item then empties the text and undo brings "1234" back.
void TestSaNumEdit::contextMenuDeleteAndCaptions()
{
    f->edit->setText(QStringLiteral("1234"));
    QVERIFY(f->showActive());
    f->first->setFocus(Qt::OtherFocusReason);
    // Popping up takes the focus, and entering selects everything.
    f->edit->EditPopupPopup();
    QVERIFY(f->edit->hasFocus());
    QCOMPARE(f->edit->selLength(), 5);

    const QList<QAction *> items = f->edit->editPopup()->actions();
    QCOMPARE(items.size(), 8);
    // Empty entries mark the separator positions; the others are the exact captions, accelerator
    // letters included.
    const QStringList captions = {u"元に戻す(&U)"_qs, QString(), u"切り取り(&T)"_qs, u"コピー(&C)"_qs,
                                  u"貼り付け(&P)"_qs, u"削除(&D)"_qs, QString(), u"すべて選択(&A)"_qs};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(items.at(i)->isSeparator(), captions.at(i).isEmpty());
        if (!captions.at(i).isEmpty())
            QCOMPARE(items.at(i)->text(), captions.at(i));
    }
    // Index 5 is the delete item.
    items.at(5)->trigger();
    QCOMPARE(f->edit->text(), QString());
    // Popping up again refreshes the item states, so undo is enabled after the deletion.
    f->edit->EditPopupPopup();
    QVERIFY(items.at(0)->isEnabled());
    items.at(0)->trigger();
    QCOMPARE(f->edit->text(), QStringLiteral("1234"));
}

// The right mark and the fixed decimals both follow the typed digits in the display; in each row
// the caret after typing "12" must sit right after those two digits.
void TestSaNumEdit::caretPosition_data()
{
    QTest::addColumn<QString>("rightMark");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("before the right mark") << u"円"_qs << false << u"12円"_qs;
    QTest::newRow("before the fixed decimals") << QString() << true << "12.000";
    QTest::newRow("both") << u"円"_qs << true << u"12.000円"_qs;
}

void TestSaNumEdit::caretPosition()
{
    QFETCH(QString, rightMark);
    QFETCH(bool, fixed);
    f->edit->setRightMark(rightMark);
    f->edit->setDecimalFixed(fixed);
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f->edit, QStringLiteral("12"));
    QTEST(f->edit->valText(), "shown");
    // Paints at once, before the text and caret rectangles are read.
    f->edit->repaint();

    const QFontMetrics fm(f->edit->font());
    const QRect text = f->edit->drawRect();
    QCOMPARE(text.width(), fm.horizontalAdvance(f->edit->valText()));
    // Right-aligned: the whole display text ends one pixel before the right margin.
    QCOMPARE(text.left() + text.width(), f->edit->clientRect().right() + 1 - 2 - 1);
    const QRect caret = f->edit->caretRect();
    // The caret's left edge is the text's left plus the width of "12", so for "12.000円" it falls
    // between "12" and ".000円".
    QCOMPARE(caret.left(), text.left() + fm.horizontalAdvance(QStringLiteral("12")));
    QCOMPARE(caret.top(), text.top());
    QCOMPARE(caret.size(), QSize(1, f->edit->fontHeight()));
    // The cursor rectangle reported to input methods must equal the caret rectangle.
    QCOMPARE(f->edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(), caret);
}

// With this 24-pixel bold font the caret becomes 2 pixels wide, and the autosized height is still
// the font height plus 8. Setting TopMargin to 10 while AutoSize is off leaves the height alone;
// turning AutoSize back on applies it: 10 + 2 + 2 × 2 = 16 above the font height.
void TestSaNumEdit::fontChangesCaretAndHeight()
{
    QVERIFY(f->showActive());
    f->edit->setFocus(Qt::TabFocusReason);
    QFont font = f->edit->font();
    font.setPixelSize(24);
    font.setBold(true);
    f->edit->setFont(font);
    QCOMPARE(f->edit->caretWidth(), 2);
    QCOMPARE(f->edit->fontHeight(), QFontMetrics(font).height());
    QCOMPARE(f->edit->height(), f->edit->fontHeight() + 4 + 4);
    f->edit->setAutoSize(false);
    f->edit->setTopMargin(10);
    QCOMPARE(f->edit->height(), f->edit->fontHeight() + 4 + 4);
    f->edit->setAutoSize(true);
    QCOMPARE(f->edit->height(), f->edit->fontHeight() + 12 + 4);
}

QTEST_MAIN(TestSaNumEdit)
#include "test_sa_num_edit.moc"
