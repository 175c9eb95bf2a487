#include "session/PostalFlow.h"

#include "postal/PostalCode.h"
#include "postal/PostalImport.h"
#include "postal/PostalTable.h"
#include "platform/MessageBox.h"
#include "shipment/Shipment.h"

namespace mivo {

namespace {

// Blanks before the address as a person may leave them, the full-width one included.
QStringView withoutLeadingBlanks(QStringView text)
{
    while (!text.isEmpty() && (text.front().unicode() <= 0x20 || text.front() == u'\u3000'))
        text = text.mid(1);
    return text;
}

} // namespace

PostalFlow::PostalFlow(TShipment &shipment) : m_shipment(shipment) {}
PostalFlow::~PostalFlow() = default;

QString PostalFlow::unknownGuidance(const QString &code)
{
    return QStringLiteral("郵便番号 %1 は郵便番号データにありません").arg(code);
}

QString PostalFlow::noDataGuidance()
{
    return QStringLiteral("郵便番号データ (%1) がないため、住所を検索できません").arg(PostalTable::fileName());
}

QString PostalFlow::unknownQuestion(const QString &code)
{
    return QStringLiteral("お届け先の郵便番号 %1 は郵便番号データにありません。\n印刷しますか?").arg(code);
}

QString PostalFlow::emptyCodeQuestion()
{
    return QStringLiteral("お届け先の郵便番号が入っていません。\n印刷しますか?");
}

QString PostalFlow::mismatchQuestion(const QString &code, const QStringList &starts)
{
    return QStringLiteral("お届け先のおところ①が、郵便番号 %1 の「%2」で始まっていません。\n印刷しますか?")
        .arg(code, starts.join(QStringLiteral("」または「")));
}

PostalFlow::Block PostalFlow::blockOf(const QString &fieldName)
{
    static const QStringList sender = {
        QStringLiteral("Edit_MyZip"), QStringLiteral("Edit_MyADD1"),    QStringLiteral("Edit_MyADD2"),
        QStringLiteral("Edit_My"),    QStringLiteral("Edit_MyTEL"),     QStringLiteral("PageControl_My"),
        QStringLiteral("CheckBox_My"), QStringLiteral("BitBtn_My"),
    };
    return sender.contains(fieldName) ? Block::Sender : Block::Recipient;
}

const PostalTable *PostalFlow::table()
{
    // Only a table found is kept: one imported later is found at the next use.
    if (!m_table) {
        const QStringList paths = PostalImport::searchPath(m_shipment.Label_CurrentDir, m_programDir);
        m_tablePath.clear();
        m_table = PostalImport::openFirst(paths, nullptr, &m_tablePath);
    }
    return m_table.get();
}

PostalFlow::Search PostalFlow::addressSearch(Block block, const Chooser &choose)
{
    const bool recipient = block == Block::Recipient;
    const QString codeText = recipient ? m_shipment.Edit_Zip.text() : m_shipment.Edit_MyZip;
    const std::optional<quint32> code = PostalCode::parse(codeText);
    if (!code)
        return {false, notACodeGuidance()};
    const PostalTable *data = table();
    if (!data)
        return {false, noDataGuidance()};
    QStringList lines;
    for (const PostalEntry &entry : data->lookup(*code)) {
        // Rows that differ only in their note are one address.
        if (!lines.contains(entry.addressLine()))
            lines.append(entry.addressLine());
    }
    if (lines.isEmpty())
        return {false, unknownGuidance(PostalCode::format(*code))};
    int chosen = 0;
    if (lines.size() > 1) {
        chosen = choose ? choose(lines) : -1;
        if (chosen < 0 || chosen >= lines.size())
            return {};
    }
    if (recipient) {
        m_shipment.Edit_Add1 = lines[chosen];
        m_shipment.Edit_Warning();
    } else {
        m_shipment.Edit_MyADD1 = lines[chosen];
    }
    return {true, filledGuidance()};
}

bool PostalFlow::confirmPrint()
{
    const PostalTable *data = table();
    if (!data)
        return true;
    const QString codeText = m_shipment.Edit_Zip.text();
    const std::optional<quint32> code = PostalCode::parse(codeText);
    const auto ask = [](const QString &question) {
        return MessageBox::questionDefaultNo(question) == MessageBox::Answer::Yes;
    };
    if (!code) {
        if (withoutLeadingBlanks(codeText).isEmpty())
            return ask(emptyCodeQuestion());
        return ask(unknownQuestion(codeText));
    }
    const std::vector<PostalEntry> entries = data->lookup(*code);
    if (entries.empty())
        return ask(unknownQuestion(PostalCode::format(*code)));
    const QStringView address = withoutLeadingBlanks(m_shipment.Edit_Add1);
    QStringList starts;
    for (const PostalEntry &entry : entries) {
        const QString start = entry.prefecture + entry.city;
        if (address.startsWith(start))
            return true;
        if (!starts.contains(start))
            starts.append(start);
    }
    return ask(mismatchQuestion(PostalCode::format(*code), starts));
}

} // namespace mivo
