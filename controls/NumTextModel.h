#pragma once

#include "controls/NumClipboard.h"

#include <QString>

#include <functional>

namespace mivo {

// The number text behind the numeric edit: the settings that shape a number, the plain text
// FText, its display form FValText, the typed-character rules, undo, selection and clipboard.
// It knows no window: the control gives it the text width, the input width, the clipboard and
// the beep, and listens for display changes and OnChange.
//
// Invariants kept by every operation: FText holds only "0"-"9", at most one "." and at most one
// "-" which then stands first; FValText == FormatValText(FText) under the current settings;
// the selection is everything (SelStart 0, SelLength = length of FValText) or nothing. A selection
// follows the display text when that changes, so it never reaches past it: everything stays
// selected, and an empty display text leaves nothing selected.
class NumTextModel {
public:
    // Lengths above this are ignored like negative ones: fixed decimals are padded out to
    // DecimalLength, so an unbounded value would allocate without limit.
    static constexpr int MaxLength = 1000;

    using TextWidthFunction = std::function<int(const QString &)>;
    using InputWidthFunction = std::function<int()>;
    using Handler = std::function<void()>;

    NumTextModel() = default;
    virtual ~NumTextModel() = default;
    NumTextModel(const NumTextModel &) = delete;
    NumTextModel &operator=(const NumTextModel &) = delete;

    // Seams given by the control. Without a width function every text fits; without a
    // clipboard the clipboard operations do nothing.
    void setTextWidthFunction(TextWidthFunction f) { m_textWidth = std::move(f); }
    void setInputWidthFunction(InputWidthFunction f) { m_inputWidth = std::move(f); }
    void setClipboard(NumClipboard *clipboard) { m_clipboard = clipboard; }
    void setBeepHandler(Handler h) { m_beep = std::move(h); }
    // Repaint and caret update: after any change of the display text or the selection.
    void setDisplayHandler(Handler h) { m_display = std::move(h); }
    // OnChange: after edits by the user only.
    void setChangeHandler(Handler h) { m_change = std::move(h); }

    // Text: assigning filters and normalises, fires no OnChange, saves no undo step.
    QString text() const { return FText; }
    void setText(const QString &value);
    QString valText() const { return FValText; }

    int integerLength() const { return FIntegerLength; }
    void setIntegerLength(int value);
    int decimalLength() const { return FDecimalLength; }
    void setDecimalLength(int value);
    bool minus() const { return FMinus; }
    void setMinus(bool value);
    bool comma() const { return FComma; }
    void setComma(bool value);
    bool decimalFixed() const { return FDecimalFixed; }
    void setDecimalFixed(bool value);
    QString leftMark() const { return FLeftMark; }
    void setLeftMark(const QString &value);
    QString rightMark() const { return FRightMark; }
    void setRightMark(const QString &value);
    bool readOnly() const { return FReadOnly; }
    void setReadOnly(bool value) { FReadOnly = value; }
    bool errorBeep() const { return FErrorBeep; }
    void setErrorBeep(bool value) { FErrorBeep = value; }
    bool imageCopy() const { return FImageCopy; }
    void setImageCopy(bool value) { FImageCopy = value; }

    bool modified() const { return FModified; }
    void setModified(bool value) { FModified = value; }
    bool canUndo() const { return FCanUndo; }
    int selStart() const { return FSelStart; }
    int selLength() const { return FSelLength; }

    // The settings that shape the display form.
    struct DisplayFormat {
        bool comma = false;
        bool decimalFixed = false;
        int decimalLength = 0;
        QString leftMark;
        QString rightMark;
    };
    DisplayFormat displayFormat() const;

    virtual QString FilterText(const QString &source) const;
    static QString NormalizeZeros(const QString &text);
    // The display form under the current settings.
    QString FormatValText(const QString &text) const { return FormatValText(text, displayFormat()); }
    // The display form under the given settings: the one to override, since the caret offset
    // measures with settings of its own. (An override hides the form above unless the derived
    // class brings it back with a using-declaration.)
    virtual QString FormatValText(const QString &text, const DisplayFormat &format) const;

    int GetTextWidth(const QString &text) const;
    bool TextFits(const QString &text) const;
    // Width of what has been typed: without the right mark and without fixed-decimal padding.
    int GetCaretOffset(const QString &text) const;

    // Typed characters: the character is set to the null character once dealt with.
    void InputDigit(QChar &key);
    void InputPoint(QChar &key);
    void InputMinus(QChar &key);
    void DeleteLastChar();

    void Clear();
    void ClearSelection();
    void SelectAll();
    void ClearSelect();

    void SaveUndo();
    void SwapUndo();
    void Undo();
    void ClearUndo();

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // Leaving the control with a lone sign in it empties the text.
    void ClearLoneSign();

private:
    void refuse();
    void accept(const QString &n, QChar &key);
    void finishEdit(QChar &key);
    void refilter();
    void reformat();
    void notifyDisplay();
    void notifyChange();

    TextWidthFunction m_textWidth;
    InputWidthFunction m_inputWidth;
    NumClipboard *m_clipboard = nullptr;
    Handler m_beep;
    Handler m_display;
    Handler m_change;

    bool FMinus = true;
    int FIntegerLength = 9;
    int FDecimalLength = 3;
    QString FValText;
    bool FErrorBeep = true;
    bool FComma = true;
    bool FImageCopy = false;
    QString FLeftMark;
    bool FDecimalFixed = false;
    QString FRightMark;
    bool FReadOnly = false;
    QString FText;
    bool FModified = false;
    int FSelLength = 0;
    int FSelStart = 0;
    QString m_undoBuffer;
    bool FCanUndo = false;
};

} // namespace mivo
