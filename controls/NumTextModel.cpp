/*
 * Keeps the number's plain text FText within the settings and derives its display text FValText
 * from it. Each change to FText or to a display setting is followed by reformat, so FValText and a
 * full selection follow it, and then by notifyDisplay. Typed characters, backspace, cut and paste
 * also mark the text modified and fire the change handler, while setText and the setters do not.
 * Filtering runs before normalising wherever both are used, because normalising expects text that
 * holds only digits, one point and a leading sign.
 */
#include "controls/NumTextModel.h"

#include "platform/Convert.h"

#include <utility>

namespace mivo {

namespace {

// A full-width comma is skipped before the count, so a sign that follows it still counts as the
// first character.
constexpr char16_t FullWidthComma = 0xFF0C;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

void NumTextModel::setText(const QString &value)
{
    // Compares with the already filtered text, so an equal but unfiltered value such as "007" for
    // "7" still goes through filtering and a display notification.
    if (value == FText)
        return;
    // Example with the defaults: "0012,345" has its comma dropped and becomes "0012345", then
    // "12345".
    FText = NormalizeZeros(FilterText(value));
    reformat();
    notifyDisplay();
}

void NumTextModel::setIntegerLength(int value)
{
    // Out-of-range lengths are ignored. A new length re-filters the stored text, so lowering
    // IntegerLength from 9 to 3 cuts "12345" to "123".
    if (value == FIntegerLength || value < 0 || value > MaxLength)
        return;
    FIntegerLength = value;
    refilter();
}

void NumTextModel::setDecimalLength(int value)
{
    if (value == FDecimalLength || value < 0 || value > MaxLength)
        return;
    FDecimalLength = value;
    refilter();
}

void NumTextModel::setMinus(bool value)
{
    if (value == FMinus)
        return;
    FMinus = value;
    refilter();
}

void NumTextModel::setComma(bool value)
{
    if (value == FComma)
        return;
    // Commas, fixed decimals and the marks change only the display form, so the stored text is not
    // re-filtered.
    FComma = value;
    reformat();
    notifyDisplay();
}

void NumTextModel::setDecimalFixed(bool value)
{
    if (value == FDecimalFixed)
        return;
    FDecimalFixed = value;
    reformat();
    notifyDisplay();
}

void NumTextModel::setLeftMark(const QString &value)
{
    if (value == FLeftMark)
        return;
    FLeftMark = value;
    reformat();
    notifyDisplay();
}

void NumTextModel::setRightMark(const QString &value)
{
    if (value == FRightMark)
        return;
    FRightMark = value;
    reformat();
    notifyDisplay();
}

QString NumTextModel::FilterText(const QString &source) const
{
    QString r;
    qsizetype k = 0; // characters consumed, full-width commas not counted
    bool pointTaken = false;
    for (QChar c : source) {
        if (c.unicode() == FullWidthComma)
            continue;
        ++k;
        c = halfWidthNumberChar(c);

        // A half-width comma is dropped only after it has been counted, so ",-5" stops at the
        // sign.
        if (c == u',')
            continue;
        if (c == u'.') {
            // The scan ends at the first character that may not stand there, and everything after
            // it is lost: "1.2.3" gives "1.2".
            if (FDecimalLength == 0 || pointTaken)
                break;
            r += c;
            pointTaken = true;
        } else if (c == u'-') {
            // A sign counts only as the very first character of the source.
            if (!FMinus || k > 1)
                break;
            r += c;
        } else if (isDigit(c)) {
            r += c;
        } else {
            break;
        }
    }
    if (r.isEmpty())
        return r;

    // Positions are 1-based as in the rules; qsizetype keeps p + DecimalLength from overflowing.
    const qsizetype len = r.size();
    const qsizetype m = r.startsWith(u'-') ? 1 : 0;
    const qsizetype p = r.indexOf(u'.') + 1;
    // With three decimals, "12.34567" has p = 3 and five decimals, so it is cut to 6 characters:
    // "12.345".
    if (p > 0 && len - p > FDecimalLength)
        r.truncate(p + FDecimalLength);
    // With nine integer digits, "-1234567890" has m = 1 and ten digits, so it is cut to
    // "-123456789".
    if (p == 0 && len - m > FIntegerLength)
        r.truncate(m + FIntegerLength);
    // With a point the integer part is not cut but dropped: cutting would move the point.
    if (p > 0 && p - 1 - m > FIntegerLength)
        r.clear();
    return r;
}

// Strips leading zeros of the integer part but keeps one zero where needed: "000" gives "0",
// "00.5" gives "0.5", "-007" gives "-7", and "-" and "" are returned as they are.
QString NumTextModel::NormalizeZeros(const QString &text)
{
    const bool negative = text.startsWith(u'-');
    const QString b = negative ? text.mid(1) : text;
    const qsizetype point = b.indexOf(u'.');
    const qsizetype end = point < 0 ? b.size() : point;
    qsizetype z = 0;
    while (z < end && b.at(z) == u'0')
        ++z;
    QString r = b.mid(z);
    if (r.isEmpty() && z > 0)
        r = QStringLiteral("0");
    if (r.startsWith(u'.'))
        r.prepend(u'0');
    if (negative)
        r.prepend(u'-');
    return r;
}

NumTextModel::DisplayFormat NumTextModel::displayFormat() const
{
    return {FComma, FDecimalFixed, FDecimalLength, FLeftMark, FRightMark};
}

QString NumTextModel::FormatValText(const QString &text, const DisplayFormat &format) const
{
    QString rest = text;
    bool negative = false;
    const qsizetype minusAt = rest.indexOf(u'-');
    if (minusAt >= 0) {
        rest.remove(minusAt, 1);
        negative = true;
    }
    QString integerPart;
    QString fraction;
    bool point = false;
    const qsizetype p = rest.indexOf(u'.');
    if (p >= 0) {
        integerPart = rest.left(p);
        fraction = rest.mid(p + 1);
        point = true;
    } else {
        integerPart = rest;
    }
    if (format.comma) {
        // Commas are inserted from the right, so positions further left are not shifted: "1234567"
        // becomes "1234,567", then "1,234,567".
        for (qsizetype pos = integerPart.size() - 3; pos > 0; pos -= 3)
            integerPart.insert(pos, u',');
    }
    // Pads or cuts the fraction to exactly decimalLength digits: with 3, "5" gives "500".
    if (format.decimalFixed) {
        fraction += QString(format.decimalLength, u'0');
        fraction.truncate(format.decimalLength);
    }
    if (point || format.decimalFixed)
        fraction.prepend(u'.');
    if (format.decimalFixed && integerPart.isEmpty())
        integerPart = QStringLiteral("0");
    QString r = integerPart + fraction;
    if (negative)
        r.prepend(u'-');
    // An empty text shows no marks, but a lone "-" does. With fixed decimals an empty text shows
    // "0.000" with its marks.
    if (!r.isEmpty())
        r = format.leftMark + r + format.rightMark;
    return r;
}

int NumTextModel::GetTextWidth(const QString &text) const
{
    // Measures the display form, with commas and both marks.
    return m_textWidth ? m_textWidth(FormatValText(text)) : 0;
}

bool NumTextModel::TextFits(const QString &text) const
{
    if (!m_textWidth || !m_inputWidth)
        return true;
    return GetTextWidth(text) <= m_inputWidth();
}

int NumTextModel::GetCaretOffset(const QString &text) const
{
    if (!m_textWidth)
        return 0;
    DisplayFormat typed = displayFormat();
    typed.rightMark.clear();
    if (!typed.decimalFixed)
        return m_textWidth(FormatValText(text, typed));

    const qsizetype p = text.indexOf(u'.');
    const QString a = p < 0 ? text : text.left(p);
    const QString z = p < 0 ? QString() : text.mid(p);
    typed.decimalLength = 0;
    typed.decimalFixed = false;
    QString x;
    // With fixed decimals the display shows a zero before the point, so an empty or sign-only
    // integer part is measured as that zero. The typed fraction, including its point, is added raw
    // and unpadded: "12." gives the width of the left mark with "12", plus that of ".".
    if (a.isEmpty())
        x = typed.leftMark + u'0';
    else if (a == u"-")
        x = typed.leftMark + QStringLiteral("-0");
    else
        x = FormatValText(a, typed);
    int offset = m_textWidth(x);
    if (!z.isEmpty())
        offset += m_textWidth(z);
    return offset;
}

void NumTextModel::InputDigit(QChar &key)
{
    if (FReadOnly) {
        key = QChar();
        return;
    }
    // A selection is always the whole text, so a typed character replaces it.
    if (FSelLength != 0)
        Clear();
    const QString t = FText;
    const qsizetype point = t.indexOf(u'.');
    const bool hasPoint = point >= 0;
    qsizetype i = hasPoint ? point : t.size();
    if (t.contains(u'-'))
        --i;
    const qsizetype f = hasPoint ? t.size() - point - 1 : 0;
    // Once a point is present, only the fraction length limits a digit, since digits are always
    // appended at the end. Without a point, a full integer part refuses the digit, and a point
    // must be typed first.
    if ((FDecimalLength == 0 && i >= FIntegerLength)
        || (FDecimalLength > 0 && hasPoint && f >= FDecimalLength)
        || (FDecimalLength > 0 && !hasPoint && i >= FIntegerLength)) {
        refuse();
        key = QChar();
        return;
    }
    // Typing "5" after "0" gives "5", and typing "0" after "0" stays "0".
    const QString n = NormalizeZeros(t + key);
    if (!TextFits(n)) {
        refuse();
        key = QChar();
        return;
    }
    accept(n, key);
}

void NumTextModel::InputPoint(QChar &key)
{
    if (FReadOnly) {
        key = QChar();
        return;
    }
    if (FDecimalLength == 0) {
        refuse();
        key = QChar();
        return;
    }
    if (FSelLength != 0)
        Clear();
    const QString t = FText;
    QString n = t + u'.';
    if (t.contains(u'.') || !TextFits(n)) {
        refuse();
        key = QChar();
        return;
    }
    // "." typed into an empty text gives "0.", and into "-" gives "-0.".
    accept(NormalizeZeros(n), key);
}

void NumTextModel::InputMinus(QChar &key)
{
    if (FReadOnly) {
        key = QChar();
        return;
    }
    if (!FMinus) {
        refuse();
        key = QChar();
        return;
    }
    if (FSelLength != 0)
        Clear();
    // A second minus removes the sign. That only narrows the text, so no fit is checked.
    if (FText.contains(u'-')) {
        SaveUndo();
        FText.remove(u'-');
        finishEdit(key);
        return;
    }
    const QString n = u'-' + FText;
    if (!TextFits(n)) {
        refuse();
        key = QChar();
        return;
    }
    accept(n, key);
}

void NumTextModel::DeleteLastChar()
{
    if (FReadOnly || FText.isEmpty())
        return;
    if (FSelLength != 0) {
        Clear();
        return;
    }
    QString n = FText;
    n.chop(1);
    // A point left at the end goes too: "1.5" becomes "1." and then "1".
    if (n.endsWith(u'.'))
        n.chop(1);
    SaveUndo();
    FText = n;
    reformat();
    notifyDisplay();
    FModified = true;
    notifyChange();
}

void NumTextModel::Clear()
{
    SaveUndo();
    FText.clear();
    reformat();
    ClearSelect();
    // Clearing resets the modified flag and fires no change of its own. Callers that edit the text
    // on the user's behalf fire it themselves.
    FModified = false;
}

void NumTextModel::ClearSelection()
{
    if (FSelLength != 0)
        Clear();
}

void NumTextModel::SelectAll()
{
    FSelStart = 0;
    FSelLength = int(FValText.size());
    notifyDisplay();
}

void NumTextModel::ClearSelect()
{
    FSelStart = 0;
    FSelLength = 0;
    notifyDisplay();
}

void NumTextModel::SaveUndo()
{
    m_undoBuffer = FText;
    FCanUndo = true;
}

void NumTextModel::SwapUndo()
{
    // Swapping rather than copying lets a second Undo restore the text the first one replaced.
    std::swap(FText, m_undoBuffer);
    FCanUndo = true;
}

void NumTextModel::Undo()
{
    if (!FCanUndo)
        return;
    SwapUndo();
    reformat();
    SelectAll();
    notifyChange();
}

void NumTextModel::ClearUndo()
{
    m_undoBuffer.clear();
    FCanUndo = false;
}

void NumTextModel::CopyToClipboard()
{
    if (FSelLength == 0 || !m_clipboard)
        return;
    // With ImageCopy, the display form with its commas and marks is copied; otherwise the plain
    // text is.
    const QString copied = FImageCopy ? FValText : FText;
    // An empty text shown as a fixed zero would only wipe what the clipboard held.
    if (!copied.isEmpty())
        m_clipboard->setClipboardText(copied);
}

void NumTextModel::CutToClipboard()
{
    // Without a clipboard the cut text would be gone for good.
    if (FSelLength == 0 || !m_clipboard)
        return;
    CopyToClipboard();
    Clear();
    notifyChange();
}

void NumTextModel::PasteFromClipboard()
{
    if (!m_clipboard || !m_clipboard->clipboardHasText())
        return;
    const QString pasted = m_clipboard->clipboardText();
    SaveUndo();
    // Without a selection, the paste is appended and the whole text is filtered again. "12" with
    // "3,400" gives "123400", while "12" with "-5" stops at the sign and stays "12".
    FText = FilterText(FSelLength != 0 ? pasted : FText + pasted);
    FText = NormalizeZeros(FText);
    reformat();
    ClearSelect();
    notifyChange();
}

void NumTextModel::ClearLoneSign()
{
    if (FText != u"-")
        return;
    FText.clear();
    reformat();
    notifyDisplay();
}

void NumTextModel::refuse()
{
    if (FErrorBeep && m_beep)
        m_beep();
}

void NumTextModel::accept(const QString &n, QChar &key)
{
    SaveUndo();
    FText = n;
    finishEdit(key);
}

void NumTextModel::finishEdit(QChar &key)
{
    reformat();
    notifyDisplay();
    // The key is set to null before the change handler runs, so a handler that reads the key sees
    // it already dealt with.
    key = QChar();
    FModified = true;
    notifyChange();
}

void NumTextModel::refilter()
{
    FText = FilterText(FText);
    reformat();
    notifyDisplay();
}

void NumTextModel::reformat()
{
    FValText = FormatValText(FText);
    // A length kept from before would reach past a shorter text, or leave an empty one
    // selected, where copying it would empty the clipboard.
    if (FSelLength != 0)
        FSelLength = int(FValText.size());
}

void NumTextModel::notifyDisplay()
{
    if (m_display)
        m_display();
}

void NumTextModel::notifyChange()
{
    if (m_change)
        m_change();
}

} // namespace mivo
