#pragma once

#include <QString>
#include <QStringList>

namespace mivo {

// The label stripping and the postal code split work on this many memo lines and leave exactly
// this many behind; the later steps read the same number of working lines.
constexpr qsizetype kWorkingLines = 7;

// The 46 label words, in the order they are removed: every longer word stands before the
// shorter ones it contains, so a label goes whole before its parts are tried.
const QStringList &LabelWords();

// Trims the text, then removes blanks and full-width blanks (U+3000) from both ends.
QString TrimZenSpace(const QString &text);

// Label stripping of one line: the line trimmed; each label word removed wherever it stands (one
// left-to-right pass per word, without overlap), each removal followed by a left trim; then
// TrimZenSpace; then, when the leading number of the line has at least three characters, the
// whole line converted to half-width.
QString stripLabels(const QString &line);

// Label stripping of the memo: its first seven lines (absent ones empty), each stripped; the
// result holds exactly seven lines.
// The button it once was: SpeedButton_trimClick.
QStringList stripMemoLabels(const QStringList &memo);

} // namespace mivo
