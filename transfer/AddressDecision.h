#pragma once

#include <QStringList>
#include <QStringView>

namespace mivo {

// The 47 prefecture names, from 北海道 to 沖縄県.
const QStringList &PrefectureNames();

// The 57 keywords of the address score: digits and hyphens in both widths, prefecture and
// municipal suffixes, block and building words, post office and school words.
const QStringList &AddressWords();

// The prefecture test: whether the text is exactly one of the 47 names (no blank around it).
// The button it once was: SpeedButton_46Click.
bool isPrefecture(QStringView text);

// The address score: the text trimmed, then the occurrences of every keyword in it added up,
// each keyword counted on its own (中学校 counts for 中学 as well).
// The button it once was: SpeedButton_Name_AddrClick.
qsizetype addressScore(QStringView text);

// The longest text that is always taken for the name, whatever its score.
constexpr qsizetype kMaxShortName = 6;

} // namespace mivo
