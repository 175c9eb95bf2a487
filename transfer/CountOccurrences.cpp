/*
 * Counts literal occurrences of words, and from them the mail and web markers that memo lines are
 * filtered on.
 */
#include "transfer/CountOccurrences.h"

namespace mivo {

qsizetype CountOccurrences(QStringView text, QStringView word)
{
    if (word.isEmpty())
        return 0;
    qsizetype count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(word, from, Qt::CaseSensitive)) >= 0) {
        ++count;
        // The search resumes after the match, so aa occurs once in aaa, not twice.
        from += word.size();
    }
    return count;
}

const QStringList &MailWords()
{
    static const QStringList words = {
        QStringLiteral("@"),   QStringLiteral(".com"), QStringLiteral(".jp"), QStringLiteral(".co"),
        QStringLiteral(".org"), QStringLiteral(".ne"), QStringLiteral(".net"),
    };
    return words;
}

qsizetype mailMarkerCount(QStringView text)
{
    qsizetype count = 0;
    for (const QString &word : MailWords())
        count += CountOccurrences(text, word);
    return count;
}

} // namespace mivo
