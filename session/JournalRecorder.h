#pragma once

#include <QString>

#include <functional>

namespace mivo {

struct PrintedJob;

// The window's way with the journal: every job it printed (F11, F7, F9) goes into the journal of
// the start directory, through the one writer the tools use too. A journal that cannot be
// written never stops a print: its fault is told once in a run, in a notice, and every later
// print goes on without a word.
class JournalRecorder {
public:
    // Off until the window turns it on (its extended mode).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    // Runs every so many entries while a long job is written: the window handles its paints and
    // a signal's close there, so a batch of thousands neither freezes it nor keeps a logout
    // waiting for the settings to be saved.
    void setWhileWriting(std::function<void()> handle) { m_whileWriting = std::move(handle); }

    // Records the slips of a job just printed; reprintOf is the entry it printed again, 0 for
    // a first print. Answers whether the entries were written.
    bool record(const QString &startDir, const PrintedJob &job, qint64 reprintOf = 0);

    // The last fault, empty after a good write.
    const QString &lastError() const { return m_lastError; }

private:
    bool m_enabled = false;
    bool m_told = false;
    std::function<void()> m_whileWriting;
    QString m_lastError;
};

} // namespace mivo
