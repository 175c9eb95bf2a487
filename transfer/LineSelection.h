#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace mivo {

// How the reflow box measures. advance gives the width in pixels of one character, handed over
// as its UTF-16 units (two for a character outside the Basic Multilingual Plane); a display line
// is as wide as the advances of its characters added up, as in a plain edit box, which draws
// without kerning. lineWidth is what the box's text area offers one display line.
struct ReflowMetrics {
    std::function<int(QStringView)> advance;
    int lineWidth = 0;
};

// The memo and the reflow box show this many lines; nothing after them is looked at.
constexpr qsizetype kReflowLines = 16;

// The first maxLines lines of a memo text: the pieces between line breaks (CR LF, or a bare LF as
// a paste brings it), without their breaks. An empty piece after a final break is no line. The
// views point into text; nothing after the last line returned is scanned.
QList<QStringView> memoLines(QStringView text, qsizetype maxLines);

// Line selection: of the first 16 memo lines, the trimmed ones that are not empty and hold no
// mail or web marker, in their order. The views point into memoText.
// The button it once was: SpeedButton_Memo21Click.
QList<QStringView> selectMemoLines(QStringView memoText);

// The display lines of one line in the reflow box, at most maxLines of them: a line that fits
// stays whole; a longer one breaks after the last blank that fits (a blank may hang past the
// edge), else after the last character that fits, never inside a surrogate pair, and at least
// one character goes on each display line. An empty line is one empty display line.
QList<QStringView> reflowDisplayLines(QStringView line, const ReflowMetrics &metrics, qsizetype maxLines);

// Reflow read-back: the kept lines go into the reflow box one after the other; of its first 16
// display lines, the trimmed ones that are not empty become the memo's new lines.
// The button it once was: SpeedButton_Memo22Click.
QStringList reflowReadBack(const QList<QStringView> &keptLines, const ReflowMetrics &metrics);

} // namespace mivo
