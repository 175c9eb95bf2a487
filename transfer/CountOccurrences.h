#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace mivo {

// How often word occurs in text, counted from the left without overlap, code unit by code unit
// (case and width matter). An empty word occurs nowhere.
qsizetype CountOccurrences(QStringView text, QStringView word);

// The markers of a mail or web address, half-width and case-sensitive: "@", ".com", ".jp", ".co",
// ".org", ".ne", ".net".
const QStringList &MailWords();

// The marker count: the occurrences of every mail and web marker in text, added up. The markers
// overlap (".com" counts for ".co" as well); only whether the count is above 0 matters.
// The button it once was: SpeedButton_HowManyWordsClick.
qsizetype mailMarkerCount(QStringView text);

} // namespace mivo
