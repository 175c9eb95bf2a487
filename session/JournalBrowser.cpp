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

void JournalBrowser::refresh()
{
    m_rows.clear();
    m_truncated = false;
    if (!m_journal)
        return;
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
    }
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
    // The slip as it was; the printer, the feed and its offsets as they are now, since the
    // offsets belong to the printer and feed they were calibrated on.
    TShipment slip = entry->shipment;
    const TShipment &now = m_session.shipment();
    slip.ComboBox_SEL = now.ComboBox_SEL;
    slip.Label_PrinterIndex = now.Label_PrinterIndex;
    slip.Label_Prn_Top = now.Label_Prn_Top;
    slip.Label_Prn_Left = now.Label_Prn_Left;
    slip.Label_CurrentDir = now.Label_CurrentDir;
    // The same question as F11.
    if (MessageBox::question(PrintCommand::question()) != MessageBox::Answer::Yes)
        return false;
    PrintCommand::run(slip, m_session.printer());
    m_session.shipment().Label_dpix = slip.Label_dpix;
    m_session.shipment().Label_dpiy = slip.Label_dpiy;
    m_session.journal().recordPrint(slip, m_session.printer(), id);
    // Read again: the journal may have been created by this very print.
    open();
    return true;
}

} // namespace mivo
