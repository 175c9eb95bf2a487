/*
 * A number edit field that draws its own frame, text, selection and caret, and hands every edit to
 * a NumTextModel. The constructor gives the model callbacks for measuring text, reading the input
 * width, using the clipboard, beeping, repainting and reporting changes, so the model drives the
 * display. A key press first goes to the OnKeyDown signal, then to keyDown for command keys, then
 * one character at a time to keyPress. Input-method commits take the same keyPress path. The caret
 * is drawn by paintEvent and blinks on a timer that UpdateCaret restarts after each move. The
 * context menu is built the first time it is needed, and its enabled states are set again each
 * time it opens.
 */
#include "controls/SaNumEdit.h"

#include "platform/Convert.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTimerEvent>
#include <qdrawutil.h>

namespace mivo {

namespace {

// The width is always the size hint's width; the height is used when AutoSize is off.
constexpr int DefaultWidth = 121;
constexpr int DefaultHeight = 20;

// Focus that comes back with the window, or goes to a popup, is not entering or leaving the
// control: the selection must survive switching windows and opening the context menu.
bool isEnterOrLeave(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

TSaNumEdit::TSaNumEdit(QWidget *parent)
    : QWidget(parent)
{
    // While this is true, changeEvent ignores font changes, so the font is measured only once
    // below, after every model callback is in place.
    m_nowInit = true;
    resize(DefaultWidth, DefaultHeight);
    setCursor(Qt::IBeamCursor);
    // No click focus from Qt, which gives it for any button: only the left press takes the focus
    // (mousePressEvent), and the context menu takes it for the right one.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A copy taken now; it changes only through setDisabledColor.
    FDisabledColor = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    m_geometry.borderStyle = TBorderStyle::bsSingle;
    // The contents margins equal the frame width on every side, and clientRect is the contents
    // rect, so all text placement happens inside the frame.
    setContentsMargins(QMargins() + m_geometry.frameWidth());
    // The model's beep handler looks m_beepFunction up on each call, so a function set later by
    // setBeepFunction, or cleared, takes effect at once.
    m_beepFunction = [] { QApplication::beep(); };

    // The model measures text in this widget's current font and asks for the current input width
    // through these callbacks, so its width rules follow font and margin changes.
    m_model.setTextWidthFunction([this](const QString &s) { return textWidth(s); });
    m_model.setInputWidthFunction([this] { return inputWidth(); });
    m_model.setClipboard(this);
    m_model.setBeepHandler([this] {
        if (m_beepFunction)
            m_beepFunction();
    });
    // Every display change from the model repaints the widget and moves the caret, which also
    // restarts its blink.
    m_model.setDisplayHandler([this] {
        update();
        UpdateCaret();
    });
    m_model.setChangeHandler([this] { Q_EMIT OnChange(this); });

    // FFontHeight must be measured before AdjustHeight, which derives the automatic height from
    // it.
    measureFont();
    // Bold fonts get a two-pixel caret; changeEvent applies the same rule after a font change.
    m_caretWidth = font().bold() ? 2 : 1;
    AdjustHeight();
    m_nowInit = false;
}

TSaNumEdit::~TSaNumEdit()
{
    // The model calls back into this widget; nothing may reach it while the QWidget part dies.
    m_model.setDisplayHandler({});
    m_model.setChangeHandler({});
    m_model.setBeepHandler({});
    m_model.setClipboard(nullptr);
}

void TSaNumEdit::setAlignment(TAlignment value)
{
    if (value == m_geometry.alignment)
        return;
    m_geometry.alignment = value;
    geometryChanged();
}

void TSaNumEdit::setVertAlignment(TVertAlignment value)
{
    if (value == m_geometry.vertAlignment)
        return;
    m_geometry.vertAlignment = value;
    geometryChanged();
}

void TSaNumEdit::setTopMargin(int value)
{
    // A negative value is ignored just like an unchanged one. Only the top and bottom margins feed
    // the automatic height, so only their setters call AdjustHeight.
    if (value == m_geometry.topMargin || value < 0)
        return;
    m_geometry.topMargin = value;
    AdjustHeight();
    geometryChanged();
}

void TSaNumEdit::setLeftMargin(int value)
{
    if (value == m_geometry.leftMargin || value < 0)
        return;
    m_geometry.leftMargin = value;
    geometryChanged();
}

void TSaNumEdit::setBottomMargin(int value)
{
    if (value == m_geometry.bottomMargin || value < 0)
        return;
    m_geometry.bottomMargin = value;
    AdjustHeight();
    geometryChanged();
}

void TSaNumEdit::setRightMargin(int value)
{
    if (value == m_geometry.rightMargin || value < 0)
        return;
    m_geometry.rightMargin = value;
    geometryChanged();
}

void TSaNumEdit::setAutoSelect(bool value)
{
    if (value == FAutoSelect)
        return;
    FAutoSelect = value;
    update();
}

void TSaNumEdit::setAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    // Turning AutoSize on resizes the widget at once; turning it off keeps the current height.
    AdjustHeight();
    geometryChanged();
}

void TSaNumEdit::setBorderStyle(TBorderStyle value)
{
    if (value == m_geometry.borderStyle)
        return;
    m_geometry.borderStyle = value;
    // The frame width depends on the style, so the margins are reset before the height is
    // recomputed from them.
    setContentsMargins(QMargins() + m_geometry.frameWidth());
    AdjustHeight();
    geometryChanged();
}

void TSaNumEdit::setDisabledColor(const QColor &value)
{
    if (value == FDisabledColor)
        return;
    FDisabledColor = value;
    update();
}

QRect TSaNumEdit::clientRect() const
{
    return contentsRect();
}

int TSaNumEdit::inputWidth() const
{
    return m_geometry.inputWidth(clientRect().width());
}

int TSaNumEdit::textWidth(const QString &s) const
{
    return QFontMetrics(font()).horizontalAdvance(s);
}

QPoint TSaNumEdit::caretPos() const
{
    const QRect client = clientRect();
    // The text is placed by the width of the displayed text, and the model's caret offset is added
    // to that start. The result is in widget coordinates.
    const int w = textWidth(m_model.valText());
    const int x = m_geometry.textLeft(client.width(), w)
        + m_model.GetCaretOffset(m_model.text());
    const int y = m_geometry.textTop(client.height(), FFontHeight);
    return client.topLeft() + QPoint(x, y);
}

QRect TSaNumEdit::caretRect() const
{
    return QRect(caretPos(), QSize(m_caretWidth, FFontHeight));
}

QRect TSaNumEdit::drawRect() const
{
    // paintEvent stores m_drawRect in client coordinates; the rect is empty until the first paint.
    return m_drawRect.translated(clientRect().topLeft());
}

QSize TSaNumEdit::sizeHint() const
{
    const int frame = 2 * m_geometry.frameWidth();
    return QSize(DefaultWidth, FAutoSize ? m_geometry.autoClientHeight(FFontHeight) + frame : DefaultHeight);
}

void TSaNumEdit::measureFont()
{
    FFontHeight = QFontMetrics(font()).height();
}

void TSaNumEdit::AdjustHeight()
{
    if (!FAutoSize)
        return;
    // The client height from the geometry plus the frame on both sides. updateGeometry lets
    // layouts see the new size hint.
    resize(width(), m_geometry.autoClientHeight(FFontHeight) + 2 * m_geometry.frameWidth());
    updateGeometry();
}

void TSaNumEdit::geometryChanged()
{
    update();
    UpdateCaret();
}

void TSaNumEdit::MakeCaret()
{
    UpdateCaret();
}

void TSaNumEdit::UpdateCaret()
{
    // A control without focus shows no caret; focusInEvent calls MakeCaret when focus arrives.
    if (!hasFocus())
        return;
    m_caretShown = true;
    // A moved caret shows at once and blinks from there, as a system caret does.
    m_caretBlinkOn = true;
    // The caret toggles every half flash time, so a 1000 ms flash time gives 500 ms on and 500 ms
    // off. A flash time of zero or less stops the timer, and the caret then stays on.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0)
        m_caretBlink.start(flash / 2, this);
    else
        m_caretBlink.stop();
    update();
    // The input method is told only when this widget is the focus object, so its candidate window
    // follows this caret.
    if (QGuiApplication::focusObject() == this)
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImFont);
}

void TSaNumEdit::KillCaret()
{
    m_caretShown = false;
    m_caretBlink.stop();
    update();
}

void TSaNumEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const QColor color = pal.color(QPalette::Active, QPalette::Base);
    // The whole rect is painted because WA_OpaquePaintEvent tells Qt that nothing behind the
    // widget shows through.
    p.fillRect(rect(), color);
    if (m_geometry.borderStyle == TBorderStyle::bsSingle)
        qDrawWinPanel(&p, rect(), pal, true);

    const QRect client = clientRect();
    p.setClipRect(client);
    p.translate(client.topLeft());

    const QString &shown = m_model.valText();
    const int w = textWidth(shown);
    const int x = m_geometry.textLeft(client.width(), w);
    const int y = m_geometry.textTop(client.height(), FFontHeight);

    QColor fore = pal.color(QPalette::Active, QPalette::Text);
    QColor back = color;
    if (!isEnabled()) {
        // The disabled colour wins over the selection highlight. A selection is drawn on the whole
        // text, since the selection covers all or nothing.
        fore = FDisabledColor;
    } else if (m_model.selLength() != 0) {
        fore = pal.color(QPalette::Active, QPalette::HighlightedText);
        back = pal.color(QPalette::Active, QPalette::Highlight);
    }
    // Recorded in client coordinates because the painter is translated. mouseMoveEvent hit-tests
    // against it and drawRect reports it.
    m_drawRect = QRect(x, y, w, FFontHeight);
    p.fillRect(m_drawRect, back);
    p.setPen(fore);
    p.drawText(m_drawRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);

    if (m_caretShown && m_caretBlinkOn && hasFocus()) {
        // A system caret inverts what lies under it; difference with white does the same.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        // caretPos is in widget coordinates, so the client offset is taken off to match the
        // translated painter.
        p.fillRect(QRect(caretPos() - client.topLeft(), QSize(m_caretWidth, FFontHeight)), Qt::white);
    }
}

bool TSaNumEdit::dialogTakesEnter() const
{
    // True only when the window is a QDialog with a visible default push button among its
    // descendants. Ignoring Enter then lets the dialog press that button.
    const auto *dialog = qobject_cast<const QDialog *>(window());
    if (!dialog)
        return false;
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (const QPushButton *b : buttons) {
        if (b->isDefault() && b->isVisible())
            return true;
    }
    return false;
}

bool TSaNumEdit::postFocusMove(bool next)
{
    // A top-level widget has no sibling to move focus to. The false result makes callers pass the
    // key on instead of taking it.
    if (isWindow())
        return false;
    // Posted, not done at once: the key that asked for it finishes in this control first.
    QPointer<TSaNumEdit> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, next] {
            if (self)
                self->focusNextPrevChild(next);
        },
        Qt::QueuedConnection);
    return true;
}

void TSaNumEdit::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    const Qt::KeyboardModifiers shift =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;

    // Without EnterFocusMove the control does not ask for Enter: a dialog's default button gets it.
    if (isEnter && !FEnterFocusMove && dialogTakesEnter()) {
        event->ignore();
        return;
    }

    Q_EMIT OnKeyDown(this, key, shift);
    // OnKeyDown receives key by reference; a handler that set it to 0 has consumed the key.
    if (key == 0) {
        event->accept();
        return;
    }
    // Taken means a command was carried out. Ended ignores the event so a parent sees it. NotTaken
    // goes on to the characters the key types.
    switch (keyDown(key, shift)) {
    case KeyDownResult::Taken:
        event->accept();
        return;
    case KeyDownResult::Ended:
        event->ignore();
        return;
    case KeyDownResult::NotTaken:
        break;
    }

    // The characters a key types: Ctrl with a letter gives its control character, Alt types
    // nothing, and Delete types nothing (X11 reports it as U+007F).
    QString typed;
    if (shift & Qt::AltModifier) {
        typed.clear();
    } else if (shift & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            typed = QChar(char16_t(key - Qt::Key_A + 1));
    } else if (isEnter) {
        // Enter becomes character 13, which keyPress turns into a focus move when EnterFocusMove
        // is on.
        typed = QStringLiteral("\r");
    } else if (key == Qt::Key_Backspace) {
        typed = QStringLiteral("\b");
    } else if (key != Qt::Key_Delete) {
        typed = event->text();
        // Text without a key is committed by an input method that speaks through key events.
        if (key == 0 || key == Qt::Key_unknown) {
            for (QChar &c : typed)
                c = halfWidthNumberChar(c);
        }
    }
    if (typed.isEmpty()) {
        // Keys that type nothing, such as Alt combinations or a read-only Delete, go to the
        // parent.
        event->ignore();
        return;
    }
    bool taken = true;
    for (QChar c : std::as_const(typed))
        taken = keyPress(c) == KeyPressResult::Taken && taken;
    event->setAccepted(taken);
}

TSaNumEdit::KeyDownResult TSaNumEdit::keyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool none = shift == Qt::NoModifier;
    const bool onlyShift = shift == Qt::ShiftModifier;
    const bool onlyCtrl = shift == Qt::ControlModifier;
    const bool writable = !m_model.readOnly();

    // The caret always sits at the end and the selection is all or nothing. So Shift with an arrow
    // selects everything, and a plain navigation key only drops the selection.
    if (onlyShift && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        m_model.SelectAll();
        return KeyDownResult::Taken;
    }
    if (onlyCtrl && key == Qt::Key_A) {
        m_model.SelectAll();
        return KeyDownResult::Taken;
    }
    if (onlyCtrl && key == Qt::Key_C) {
        m_model.CopyToClipboard();
        return KeyDownResult::Taken;
    }
    if (none
        && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Home
            || key == Qt::Key_Left || key == Qt::Key_Right)) {
        m_model.ClearSelect();
        return KeyDownResult::Taken;
    }
    if (none && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        m_model.ClearSelect();
        // Down moves to the next control and Up to the previous one. A move that cannot happen
        // ends the key so the parent can handle it.
        if (FArrowFocusMove && !postFocusMove(key == Qt::Key_Down))
            return KeyDownResult::Ended;
        return KeyDownResult::Taken;
    }
    // When read-only, these fall through to NotTaken. Their control character is then swallowed by
    // keyPress without a beep.
    if (onlyCtrl && writable && key == Qt::Key_V) {
        m_model.PasteFromClipboard();
        return KeyDownResult::Taken;
    }
    if (onlyCtrl && writable && key == Qt::Key_X) {
        m_model.CutToClipboard();
        return KeyDownResult::Taken;
    }
    if (none && writable && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        m_model.DeleteLastChar();
        return KeyDownResult::Taken;
    }
    return KeyDownResult::NotTaken;
}

TSaNumEdit::KeyPressResult TSaNumEdit::keyPress(QChar key)
{
    // A read-only field swallows every character silently.
    if (m_model.readOnly())
        return KeyPressResult::Taken;
    switch (key.unicode()) {
    case 1:  // Ctrl+A
    case 3:  // Ctrl+C
    case 8:  // Backspace
    case 22: // Ctrl+V
    case 24: // Ctrl+X
        return KeyPressResult::Taken;
    case 13:
        if (FEnterFocusMove)
            return postFocusMove(true) ? KeyPressResult::Taken : KeyPressResult::Passed;
        // Without EnterFocusMove, Enter falls through to the refusal below and beeps when
        // errorBeep is on.
        break;
    case u'-':
        m_model.InputMinus(key);
        return KeyPressResult::Taken;
    case u'.':
        m_model.InputPoint(key);
        return KeyPressResult::Taken;
    default:
        if (key >= u'0' && key <= u'9') {
            m_model.InputDigit(key);
            return KeyPressResult::Taken;
        }
        break;
    }
    // Any other character is refused. The beep needs both the model's errorBeep setting and a beep
    // function, and the character is still reported as taken.
    if (m_model.errorBeep() && m_beepFunction)
        m_beepFunction();
    return KeyPressResult::Taken;
}

void TSaNumEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Composition is shown by the input method itself; only the committed text counts.
    // Input methods commit full-width digits and signs; the number rules take half-width ones.
    const QString committed = event->commitString();
    for (QChar c : committed)
        keyPress(halfWidthNumberChar(c));
    event->accept();
}

QVariant TSaNumEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        // Cursor and anchor both report the end of the text, where all input goes, so the input
        // method sees no selection.
        return int(m_model.text().size());
    case Qt::ImSurroundingText:
        return m_model.text();
    case Qt::ImCurrentSelection:
        return QString();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TSaNumEdit::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    MakeCaret();
    // With AutoSelect on, entering by Tab, mouse or any other real reason selects the whole
    // number.
    if (isEnterOrLeave(event->reason()) && FAutoSelect)
        m_model.SelectAll();
}

void TSaNumEdit::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    KillCaret();
    if (!isEnterOrLeave(event->reason()))
        return;
    // Runs only on a real leave, before any selection is cleared.
    m_model.ClearLoneSign();
    if (FHideSelection)
        m_model.ClearSelect();
}

void TSaNumEdit::mousePressEvent(QMouseEvent *event)
{
    // The press that mouseDoubleClickEvent hands on arrives with the flag set and is skipped, so
    // the selection just made survives. The flag is cleared after every press.
    if (!m_dblClickFlag && event->button() == Qt::LeftButton) {
        // Focus is taken only while the application is active.
        if (QGuiApplication::applicationState() == Qt::ApplicationActive && !hasFocus())
            setFocus(Qt::MouseFocusReason);
        m_model.ClearSelect();
    }
    event->accept();
    m_dblClickFlag = false;
}

void TSaNumEdit::mouseMoveEvent(QMouseEvent *event)
{
    // The position is moved into client coordinates to match m_drawRect. Only x is tested, and
    // both edges count: text drawn at x 10 with width 30 is selected for any x from 10 to 40.
    const int x = int(event->position().x()) - clientRect().left();
    if ((event->buttons() & Qt::LeftButton) && x >= m_drawRect.left() && x <= m_drawRect.left() + m_drawRect.width())
        m_model.SelectAll();
    event->accept();
}

void TSaNumEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double click only as this event; handing it on to the press
    // handler keeps the order of a double click followed by its press, which the flag absorbs.
    if (event->button() == Qt::LeftButton) {
        m_model.SelectAll();
        m_dblClickFlag = true;
    }
    mousePressEvent(event);
}

QMenu *TSaNumEdit::editPopup()
{
    // Built on first use: a dialog full of these fields would otherwise build a menu for each,
    // and lay out its captions in a fallback font, before anyone asks for one.
    if (m_editPopup)
        return m_editPopup;
    // The menu is owned by the widget and each action by the menu. Index i serves as the action's
    // data, the slot in m_editPopupItems, and the tag passed to EditPopupItemClick.
    m_editPopup = new QMenu(this);
    static const char16_t *const captions[8] = {
        u"元に戻す(&U)", u"-", u"切り取り(&T)", u"コピー(&C)", u"貼り付け(&P)", u"削除(&D)", u"-", u"すべて選択(&A)"};
    for (int i = 0; i < 8; ++i) {
        auto *item = new QAction(QString::fromUtf16(captions[i]), m_editPopup);
        item->setData(i);
        // A separator is a caption that is exactly one hyphen. Slots 1 and 6 never get an enabled
        // state, and EditPopupItemClick ignores them.
        item->setSeparator(captions[i][0] == u'-' && captions[i][1] == 0);
        connect(item, &QAction::triggered, this, [this, i] { EditPopupItemClick(i); });
        m_editPopup->addAction(item);
        m_editPopupItems[size_t(i)] = item;
    }
    return m_editPopup;
}

void TSaNumEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Enabled states are set only in EditPopupPopup, so they are refreshed before each showing.
    // exec blocks until the menu closes.
    EditPopupPopup();
    editPopup()->exec(event->globalPos());
    event->accept();
}

void TSaNumEdit::EditPopupPopup()
{
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    editPopup();
    const bool writable = !m_model.readOnly();
    const bool selected = m_model.selLength() != 0;
    m_editPopupItems[0]->setEnabled(m_model.canUndo() && writable);
    m_editPopupItems[2]->setEnabled(selected && writable);
    m_editPopupItems[3]->setEnabled(selected);
    m_editPopupItems[4]->setEnabled(clipboardHasText() && writable);
    m_editPopupItems[5]->setEnabled(selected && writable);
    // Select-all is offered only when nothing is selected, since any selection already covers the
    // whole text.
    m_editPopupItems[7]->setEnabled(!selected && !m_model.text().isEmpty());
}

void TSaNumEdit::EditPopupItemClick(int tag)
{
    switch (tag) {
    case 0:
        m_model.Undo();
        break;
    case 2:
        m_model.CutToClipboard();
        break;
    case 3:
        m_model.CopyToClipboard();
        break;
    case 4:
        m_model.PasteFromClipboard();
        break;
    case 5:
        // The Delete item clears the whole field, which matches the all-or-nothing selection.
        m_model.Clear();
        break;
    case 7:
        m_model.SelectAll();
        break;
    default:
        break;
    }
}

void TSaNumEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Alignment depends on the client width, so both the text and the caret move.
    update();
    UpdateCaret();
}

void TSaNumEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange: {
        if (m_nowInit)
            break;
        const bool focused = hasFocus();
        // The caret is hidden while the font is measured again. It is rebuilt afterwards with the
        // new height and width.
        if (focused)
            KillCaret();
        measureFont();
        AdjustHeight();
        m_caretWidth = font().bold() ? 2 : 1;
        if (focused)
            MakeCaret();
        update();
        break;
    }
    case QEvent::ParentChange:
        // A new parent can change the inherited font, so the height is measured again; there is
        // nothing to inherit without a parent.
        if (parentWidget()) {
            measureFont();
            AdjustHeight();
        }
        break;
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

void TSaNumEdit::timerEvent(QTimerEvent *event)
{
    // Other timers go to the base class; only the caret timer toggles the blink.
    if (event->timerId() != m_caretBlink.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_caretBlinkOn = !m_caretBlinkOn;
    // Only the caret's area is repainted, and paintEvent draws it only while it is shown and
    // focused.
    update(caretRect());
}

bool TSaNumEdit::clipboardHasText() const
{
    // These three implement the model's clipboard on the system clipboard. Missing mime data
    // counts as having no text.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

QString TSaNumEdit::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

void TSaNumEdit::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace mivo
