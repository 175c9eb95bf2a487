/*
 * Writes a printed job into the start directory's journal while enabled; a failed write is kept in
 * lastError and told in a notice only once, since m_told is never reset.
 */
#include "session/JournalRecorder.h"

#include "journal/Journal.h"
#include "platform/MessageBox.h"

namespace mivo {

bool JournalRecorder::record(const QString &startDir, const PrintedJob &job, qint64 reprintOf)
{
    if (!m_enabled)
        return false;
    try {
        Journal::record(startDir, job, QStringLiteral("window"), reprintOf, m_whileWriting);
        m_lastError.clear();
        return true;
    } catch (const Exception &e) {
        m_lastError = e.message();
    }
    if (!m_told) {
        m_told = true;
        MessageBox::notice(QStringLiteral("印刷しましたが、履歴に残せませんでした。\n%1").arg(m_lastError));
    }
    return false;
}

} // namespace mivo
