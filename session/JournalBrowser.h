#pragma once

#include "journal/Journal.h"
#include "journal/JournalEntry.h"
#include "journal/Reprint.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace mivo {

class MainSession;

// The journal's list dialog without its window: the newest entries of the start directory's
// journal, narrowed as the user types, and the two things to do with a chosen entry. A journal
// that cannot be read leaves the list empty and says why in error(); nothing is raised but by
// the reprint, whose printer faults go to the window's error guard as any print's do.
class JournalBrowser {
public:
    // A list longer than this shows its newest rows only; a search finds the older ones.
    static constexpr int kShownRows = 1000;

    static QString caption() { return QStringLiteral("履歴"); }
    static QString useRecipientCaption() { return QStringLiteral("お届け先に入れる"); }
    static QString reprintCaption() { return QStringLiteral("もう一度印刷"); }
    static QStringList columnTitles();

    explicit JournalBrowser(MainSession &session);
    ~JournalBrowser();
    JournalBrowser(const JournalBrowser &) = delete;
    JournalBrowser &operator=(const JournalBrowser &) = delete;

    // Opens the journal and lists it; answers whether it could.
    bool open();
    const QString &error() const { return m_error; }

    void setSearch(const QString &text);
    const QString &search() const { return m_search; }
    const std::vector<JournalEntry> &rows() const { return m_rows; }
    // More entries match than the list shows.
    bool truncated() const { return m_truncated; }
    // A row's cells in the order of columnTitles(): date and time, name, postal code, address,
    // first item.
    static QStringList cells(const JournalEntry &entry);

    // Copies the recipient of row into the window's recipient fields.
    void useRecipient(int row);
    // Asks as the window's print does, then prints row's slip again by the reprint rule (by
    // default on the session's printer and current feed with the feed's offsets), and records
    // it as a reprint of that entry. Answers whether it printed.
    bool reprint(int row);
    Reprint::Rule reprintRule() const { return m_rule; }
    void setReprintRule(Reprint::Rule rule) { m_rule = rule; }

private:
    void refresh();
    // Whether the last list holds every entry the search finds: every match of the last search,
    // and a search that only narrows it, as one more character typed does.
    bool narrows(const QString &needle, const QString &digits) const;
    void keepKeysIfComplete();

    MainSession &m_session;
    std::unique_ptr<Journal> m_journal;
    QString m_search;
    QString m_error;
    std::vector<JournalEntry> m_rows;
    bool m_truncated = false;
    // The search the rows answer, as compared; when the rows are every match (m_complete), their
    // keys, so that a narrower search is answered from them without reading the file.
    QString m_needle;
    QString m_digits;
    bool m_complete = false;
    std::vector<Journal::SearchKeys> m_keys;
    Reprint::Rule m_rule = Reprint::Rule::OnCurrentFeed;
};

} // namespace mivo
