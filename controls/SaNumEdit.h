#pragma once

#include "controls/NumClipboard.h"
#include "controls/NumEditGeometry.h"
#include "controls/NumTextModel.h"

#include <QBasicTimer>
#include <QColor>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QMenu;

namespace mivo {

// A self-drawn single-line edit for signed decimal numbers. It draws its own text, selection
// and caret; input always goes to the end of the number and the selection is all or nothing.
// The number rules live in NumTextModel; this class is the window side.
class TSaNumEdit : public QWidget, private NumClipboard {
    Q_OBJECT

public:
    explicit TSaNumEdit(QWidget *parent = nullptr);
    ~TSaNumEdit() override;

    NumTextModel &model() { return m_model; }
    const NumTextModel &model() const { return m_model; }

    // Number settings and text (see NumTextModel).
    QString text() const { return m_model.text(); }
    void setText(const QString &value) { m_model.setText(value); }
    QString valText() const { return m_model.valText(); }
    int integerLength() const { return m_model.integerLength(); }
    void setIntegerLength(int value) { m_model.setIntegerLength(value); }
    int decimalLength() const { return m_model.decimalLength(); }
    void setDecimalLength(int value) { m_model.setDecimalLength(value); }
    bool minus() const { return m_model.minus(); }
    void setMinus(bool value) { m_model.setMinus(value); }
    bool comma() const { return m_model.comma(); }
    void setComma(bool value) { m_model.setComma(value); }
    bool decimalFixed() const { return m_model.decimalFixed(); }
    void setDecimalFixed(bool value) { m_model.setDecimalFixed(value); }
    QString leftMark() const { return m_model.leftMark(); }
    void setLeftMark(const QString &value) { m_model.setLeftMark(value); }
    QString rightMark() const { return m_model.rightMark(); }
    void setRightMark(const QString &value) { m_model.setRightMark(value); }
    bool readOnly() const { return m_model.readOnly(); }
    void setReadOnly(bool value) { m_model.setReadOnly(value); }
    bool errorBeep() const { return m_model.errorBeep(); }
    void setErrorBeep(bool value) { m_model.setErrorBeep(value); }
    bool imageCopy() const { return m_model.imageCopy(); }
    void setImageCopy(bool value) { m_model.setImageCopy(value); }
    bool modified() const { return m_model.modified(); }
    void setModified(bool value) { m_model.setModified(value); }
    bool canUndo() const { return m_model.canUndo(); }
    int selStart() const { return m_model.selStart(); }
    int selLength() const { return m_model.selLength(); }

    // Window settings.
    TAlignment alignment() const { return m_geometry.alignment; }
    void setAlignment(TAlignment value);
    TVertAlignment vertAlignment() const { return m_geometry.vertAlignment; }
    void setVertAlignment(TVertAlignment value);
    int topMargin() const { return m_geometry.topMargin; }
    void setTopMargin(int value);
    int leftMargin() const { return m_geometry.leftMargin; }
    void setLeftMargin(int value);
    int bottomMargin() const { return m_geometry.bottomMargin; }
    void setBottomMargin(int value);
    int rightMargin() const { return m_geometry.rightMargin; }
    void setRightMargin(int value);
    bool autoSelect() const { return FAutoSelect; }
    void setAutoSelect(bool value);
    bool autoSize() const { return FAutoSize; }
    void setAutoSize(bool value);
    TBorderStyle borderStyle() const { return m_geometry.borderStyle; }
    void setBorderStyle(TBorderStyle value);
    QColor disabledColor() const { return FDisabledColor; }
    void setDisabledColor(const QColor &value);
    // On, leaving the control removes its selection; off, the selection stays and is drawn while
    // the focus is elsewhere. It acts when the control is next left: setting it repaints nothing.
    bool hideSelection() const { return FHideSelection; }
    void setHideSelection(bool value) { FHideSelection = value; }
    bool enterFocusMove() const { return FEnterFocusMove; }
    void setEnterFocusMove(bool value) { FEnterFocusMove = value; }
    bool arrowFocusMove() const { return FArrowFocusMove; }
    void setArrowFocusMove(bool value) { FArrowFocusMove = value; }

    void Clear() { m_model.Clear(); }
    void ClearSelect() { m_model.ClearSelect(); }
    void ClearSelection() { m_model.ClearSelection(); }
    void ClearUndo() { m_model.ClearUndo(); }
    void CopyToClipboard() { m_model.CopyToClipboard(); }
    void CutToClipboard() { m_model.CutToClipboard(); }
    void PasteFromClipboard() { m_model.PasteFromClipboard(); }
    void SelectAll() { m_model.SelectAll(); }
    void Undo() { m_model.Undo(); }

    // The refusal beep; the platform's beep unless replaced (tests count it).
    void setBeepFunction(std::function<void()> beep) { m_beepFunction = std::move(beep); }

    // Measured state, in widget coordinates.
    int fontHeight() const { return FFontHeight; }
    int caretWidth() const { return m_caretWidth; }
    bool caretVisible() const { return m_caretShown; }
    QRect caretRect() const;
    QRect drawRect() const; // where the display text was drawn last
    int inputWidth() const;
    QRect clientRect() const;

    // The built-in context menu; the owner replaces it by choosing another context menu policy.
    QMenu *editPopup();
    void EditPopupPopup();
    void EditPopupItemClick(int tag);

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void OnChange(mivo::TSaNumEdit *sender);
    // Before the control's own key handling; a handler that sets key to 0 takes the key.
    void OnKeyDown(mivo::TSaNumEdit *sender, int &key, Qt::KeyboardModifiers shift);

protected:
    virtual void MakeCaret();
    virtual void UpdateCaret();
    virtual void KillCaret();
    virtual void AdjustHeight();

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    enum class KeyDownResult { NotTaken, Taken, Ended };
    enum class KeyPressResult { Taken, Passed };

    bool clipboardHasText() const override;
    QString clipboardText() const override;
    void setClipboardText(const QString &text) override;

    KeyDownResult keyDown(int key, Qt::KeyboardModifiers shift);
    KeyPressResult keyPress(QChar key);
    bool dialogTakesEnter() const;
    bool postFocusMove(bool next);
    void measureFont();
    void geometryChanged();
    int textWidth(const QString &s) const;
    QPoint caretPos() const;

    NumTextModel m_model;
    NumEditGeometry m_geometry;
    std::function<void()> m_beepFunction;

    // Members behind a published property keep their F names; every other member is m_.
    QColor FDisabledColor;
    bool FEnterFocusMove = false;
    bool FArrowFocusMove = false;
    bool FAutoSelect = true;
    bool FAutoSize = true;
    bool FHideSelection = true;
    bool m_nowInit = true;
    int FFontHeight = 0;
    int m_caretWidth = 1;
    bool m_dblClickFlag = false;
    QRect m_drawRect; // client coordinates
    bool m_caretShown = false;
    bool m_caretBlinkOn = true;
    QBasicTimer m_caretBlink;
    QMenu *m_editPopup = nullptr;
    std::array<QAction *, 8> m_editPopupItems{};
};

} // namespace mivo
