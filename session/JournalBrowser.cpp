#include "session/JournalBrowser.h"

#include "journal/Journal.h"
#include "print/PrintCommand.h"
#include "session/MainSession.h"
#include "platform/MessageBox.h"

namespace mivo {

JournalBrowser::JournalBrowser(MainSession &session) : m_session(session) {}

JournalBrowser::~JournalBrowser() = default;

QStringList JournalBrowser::columnTitles()
{
    return {QStringLiteral("日時"), QStringLiteral("お名前"), QStringLiteral("郵便番号"), QStringLiteral("おところ"),
            QStringLiteral("品名")};
}

bool JournalBrowser::open()
{
    m_rows.clear();
    m_keys.clear();
    m_complete = false;
    m_journal.reset();
    m_error.clear();
    try {
        m_journal = std::make_unique<Journal>(Journal::path(m_session.shipment().Label_CurrentDir),
                                              Journal::Access::Read);
    } catch (const Exception &e) {
        m_error = e.message();
        return false;
    }
    refresh();
    return m_error.isEmpty();
}

void JournalBrowser::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    refresh();
}

bool JournalBrowser::narrows(const QString &needle, const QString &digits) const
{
    // A longer needle finds a subset of what its part found; the digits alternative only while
    // the last search had one that the new digits hold.
    return m_complete && needle.contains(m_needle)
        && (digits.isEmpty() || (!m_digits.isEmpty() && digits.contains(m_digits)));
}

void JournalBrowser::refresh()
{
    if (!m_journal) {
        m_rows.clear();
        m_keys.clear();
        m_complete = false;
        m_truncated = false;
        return;
    }
    const QString needle = JournalEntry::searchNeedle(m_search);
    const QString digits = JournalEntry::digitsNeedle(m_search);
    if (narrows(needle, digits)) {
        // Typing on in a search that found a few hundred entries among a hundred thousand would
        // otherwise read every key of the file again for each character.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (!Journal::found(m_keys[i], needle, digits))
                continue;
            if (kept != i) {
                m_rows[kept] = std::move(m_rows[i]);
                m_keys[kept] = std::move(m_keys[i]);
            }
            ++kept;
        }
        m_rows.resize(kept);
        m_keys.resize(kept);
        m_needle = needle;
        m_digits = digits;
        return;
    }
    m_rows.clear();
    m_keys.clear();
    m_complete = false;
    m_truncated = false;
    m_needle = needle;
    m_digits = digits;
    Journal::Query query;
    query.search = m_search;
    // One more than shown tells whether there are more.
    query.limit = kShownRows + 1;
    try {
        m_rows = m_journal->list(query);
        m_error.clear();
    } catch (const Exception &e) {
        m_error = e.message();
    }
    if (m_rows.size() > std::size_t(kShownRows)) {
        m_rows.resize(kShownRows);
        m_truncated = true;
    } else {
        keepKeysIfComplete();
    }
}

void JournalBrowser::keepKeysIfComplete()
{
    if (!m_error.isEmpty())
        return;
    std::vector<qint64> ids;
    ids.reserve(m_rows.size());
    for (const JournalEntry &row : m_rows)
        ids.push_back(row.id);
    QHash<qint64, Journal::SearchKeys> keys;
    try {
        keys = m_journal->searchKeys(ids);
    } catch (const Exception &) {
        return;  // the list stands; the next search reads the file again
    }
    // A row whose keys are gone was deleted meanwhile; without its keys no narrowing is exact.
    if (keys.size() != qsizetype(m_rows.size()))
        return;
    m_keys.reserve(m_rows.size());
    for (const JournalEntry &row : m_rows)
        m_keys.push_back(keys.value(row.id));
    m_complete = true;
}

QStringList JournalBrowser::cells(const JournalEntry &entry)
{
    return {entry.printedAt.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")), entry.shipment.Edit_Custo1,
            entry.shipment.Edit_Zip.text(), entry.addressText(), entry.shipment.Edit_G1};
}

void JournalBrowser::useRecipient(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const TShipment &from = m_rows[std::size_t(row)].shipment;
    TShipment &to = m_session.shipment();
    to.Edit_Zip = from.Edit_Zip.text();
    to.Edit_Add1 = from.Edit_Add1;
    to.Edit_Add2 = from.Edit_Add2;
    to.Edit_Custo1 = from.Edit_Custo1;
    to.Edit_tel = from.Edit_tel.text();
    to.Edit_Warning();
}

bool JournalBrowser::reprint(int row)
{
    if (!m_journal || row < 0 || row >= int(m_rows.size()))
        return false;
    const qint64 id = m_rows[std::size_t(row)].id;
    std::optional<JournalEntry> entry;
    try {
        entry = m_journal->find(id);
    } catch (const Exception &e) {
        m_error = e.message();
        return false;
    }
    if (!entry)
        return false;
    // The same question as F11.
    if (MessageBox::question(PrintCommand::question()) != MessageBox::Answer::Yes)
        return false;
    const PrintedJob printed = Reprint::print(*entry, m_rule, m_session.shipment(), m_session.printer());
    m_session.shipment().Label_dpix = printed.slips.front().Label_dpix;
    m_session.shipment().Label_dpiy = printed.slips.front().Label_dpiy;
    m_session.journal().record(m_session.shipment().Label_CurrentDir, printed, id);
    // Read again: the journal may have been created by this very print.
    open();
    return true;
}

} // namespace mivo
