#include "session/PostalFlow.h"

#include "postal/PostalCode.h"
#include "postal/PostalImport.h"
#include "postal/PostalTable.h"
#include "platform/Convert.h"
#include "platform/MessageBox.h"
#include "shipment/Shipment.h"
#include "transfer/AddressDecision.h"

namespace mivo {

namespace {

bool isBlank(QChar c) { return c.unicode() <= 0x20 || c == u'\u3000'; }

// Blanks before the address as a person may leave them, the full-width one included.
QStringView withoutLeadingBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    return text;
}

// A character as typed and as the data writes it compare alike: full-width letters and digits
// as half-width ones, the small ヶ and ヵ as ケ and カ.
// The prefectures with their cities that the code's addresses begin with, each once, in the
// data's order; none when the address line begins with one of them.
QStringList missedStarts(const std::vector<PostalEntry> &entries, QStringView address)
{
    QStringList starts;
    for (const PostalEntry &entry : entries) {
        const QString start = entry.prefecture + entry.city;
        if (address.startsWith(start))
            return {};
        if (!starts.contains(start))
            starts.append(start);
    }
    return starts;
}

char16_t folded(QChar c)
{
    const char16_t u = halfWidthAscii(c).unicode();
    if (u == u'ヶ')
        return u'ケ';
    if (u == u'ヵ')
        return u'カ';
    return u;
}

// How many characters at the start of line spell text, blanks between its words passed over;
// -1 when the line does not begin with it.
qsizetype spelledLength(QStringView line, QStringView text)
{
    if (text.isEmpty())
        return -1;
    qsizetype at = 0;
    for (const QChar c : text) {
        while (at < line.size() && isBlank(line[at]) && !isBlank(c))
            ++at;
        if (at >= line.size() || folded(line[at]) != folded(c))
            return -1;
        ++at;
    }
    return at;
}

bool isKanjiNumeral(QChar c) { return QStringView(u"〇一二三四五六七八九十百").contains(c); }
// The katakana long vowel mark is no dash here: katakana town names hold it.
bool isDash(QChar c) { return QStringView(u"-－‐−–—").contains(c); }

// Where the block number begins after the place names of an address: at a digit, a dash or a
// blank, or at a kanji number of 丁目 (town names hold kanji numbers of their own: 一番町,
// 北一条西). The whole text when none of them comes.
qsizetype blockStart(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDecimalDigit(text[i]) || isDash(text[i]) || isBlank(text[i]))
            return i;
        if (isKanjiNumeral(text[i])) {
            qsizetype end = i;
            while (end < text.size() && isKanjiNumeral(text[end]))
                ++end;
            if (text.sliced(end).startsWith(u"丁目"))
                return i;
            i = end - 1;
        }
    }
    return text.size();
}

// The rest of an address line after the data's address. When the data gives the block too (a
// large office's), a block number the line had is the one it replaces, up to the first blank.
QString rest(QStringView text, bool blockGiven)
{
    if (blockGiven && blockStart(text) == 0) {
        qsizetype blank = 0;
        while (blank < text.size() && !isBlank(text[blank]))
            ++blank;
        text = text.sliced(blank);
    }
    return text.toString();
}

// The address line after F3: the data's address (fill) in place of the address the line begins
// with, and the rest of the line as it was. The line's address is one of this code's, written
// out or from its city or its town on; failing that, a prefecture, the code's city or a place
// with a city or ward word, up to the block number. A line that begins with none of these
// (a block number, a building) is kept whole after the data's address.
QString withAddress(const QString &line, const QString &fill, bool blockGiven, const std::vector<PostalEntry> &entries)
{
    const QStringView body = withoutLeadingBlanks(line);
    if (body.isEmpty())
        return fill;
    qsizetype known = -1;
    for (const PostalEntry &entry : entries) {
        const QString spellings[] = {entry.addressLine() + entry.officeStreet(), entry.addressLine(),
                                     entry.city + entry.town};
        for (const QString &spelling : spellings)
            known = std::max(known, spelledLength(body, spelling));
        // The town alone, unless the line goes on as a city or ward of that name (千代田区).
        const qsizetype town = spelledLength(body, entry.town);
        if (town > 0 && (town == body.size() || !QStringView(u"市区町村郡").contains(body[town])))
            known = std::max(known, town);
    }
    if (known > 0)
        return fill + rest(body.sliced(known), blockGiven);

    qsizetype at = 0;
    for (const QString &prefecture : PrefectureNames()) {
        const qsizetype length = spelledLength(body, prefecture);
        if (length > 0) {
            at = length;
            break;
        }
    }
    bool recognised = at > 0;
    for (const PostalEntry &entry : entries) {
        const qsizetype length = spelledLength(body.sliced(at), entry.city);
        if (length > 0) {
            at += length;
            recognised = true;
            break;
        }
    }
    const qsizetype place = at + blockStart(body.sliced(at));
    if (!recognised) {
        const QStringView words = body.first(place);
        recognised = words.contains(u'市') || words.contains(u'区') || words.contains(u'郡');
    }
    return fill + rest(recognised ? body.sliced(place) : body, blockGiven);
}

} // namespace

PostalFlow::PostalFlow(TShipment &shipment) : m_shipment(shipment) {}
PostalFlow::~PostalFlow() = default;

QString PostalFlow::unknownGuidance(const QString &code)
{
    return QStringLiteral("郵便番号 %1 は郵便番号データにありません").arg(code);
}

QString PostalFlow::officeGuidance(const QString &office)
{
    return QStringLiteral("事業所「%1」の住所を入れました").arg(office);
}

QString PostalFlow::noDataGuidance()
{
    return QStringLiteral("郵便番号データ (%1) がないため、住所を検索できません").arg(PostalTable::fileName());
}

QString PostalFlow::unusableGuidance()
{
    return QStringLiteral("郵便番号データ (%1) を使えないため、住所を検索できません").arg(PostalTable::fileName());
}

QString PostalFlow::passedOverText(const QStringList &reasons, const QString &usedPath)
{
    const QString instead = usedPath.isEmpty()
        ? QStringLiteral("郵便番号からの住所の検索と印刷前の確認はできません。")
        : QStringLiteral("代わりに %1 を使います。").arg(usedPath);
    return QStringLiteral("郵便番号データを使えません。\n") + reasons.join(u'\n') + u'\n' + instead;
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

QString PostalFlow::checkGuidance(const QStringList &problems)
{
    return QStringLiteral("確認してください: ") + problems.join(u'、');
}

QString PostalFlow::addressStartProblem(const QString &code, const QStringList &starts)
{
    return QStringLiteral("郵便番号 %1 の住所は「%2」で始まります").arg(code, starts.join(QStringLiteral("」か「")));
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
    // A few stats a use: a table imported, replaced or cut since is read again, never used
    // stale, and without a change nothing is read or told twice.
    const QStringList paths = PostalImport::searchPath(m_shipment.Label_CurrentDir, m_programDir);
    QByteArray state = PostalImport::stateOf(paths);
    if (paths == m_searched && state == m_searchedState)
        return m_table.get();
    m_table.reset();
    PostalImport::Found found = PostalImport::openFirst(paths);
    m_table = std::move(found.table);
    m_tablePath = found.path;
    m_passedOver = found.passedOver;
    m_searched = paths;
    m_searchedState = std::move(state);
    if (!m_passedOver.isEmpty())
        MessageBox::error(passedOverText(m_passedOver, m_tablePath));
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
        return {false, m_passedOver.isEmpty() ? noDataGuidance() : unusableGuidance()};
    const std::vector<PostalEntry> entries = data->lookup(*code);
    QStringList lines;
    std::vector<const PostalEntry *> offered;
    for (const PostalEntry &entry : entries) {
        // Rows that differ only in their note are one address.
        const QString line = entry.addressLine() + entry.officeStreet();
        if (!lines.contains(line)) {
            lines.append(line);
            offered.push_back(&entry);
        }
    }
    if (lines.isEmpty())
        return {false, unknownGuidance(PostalCode::format(*code))};
    int chosen = 0;
    if (lines.size() > 1) {
        chosen = choose ? choose(lines) : -1;
        if (chosen < 0 || chosen >= lines.size())
            return {};
    }
    const PostalEntry &entry = *offered[size_t(chosen)];
    QString &address = recipient ? m_shipment.Edit_Add1 : m_shipment.Edit_MyADD1;
    address = withAddress(address, lines[chosen], !entry.officeStreet().isEmpty(), entries);
    const bool kept = address.size() > lines[chosen].size();
    // The slip prints the code's two parts from either side of the hyphen.
    if (recipient) {
        m_shipment.Edit_Zip = PostalCode::format(*code);
        m_shipment.Edit_Warning();
    } else {
        m_shipment.Edit_MyZip = PostalCode::format(*code);
    }
    if (!entry.office.isEmpty()) {
        // A name typed already is the person at the office; it stays.
        QString &name = recipient ? m_shipment.Edit_Custo1 : m_shipment.Edit_My;
        if (withoutLeadingBlanks(name).isEmpty())
            name = entry.officeName();
        return {true, officeGuidance(entry.officeName())};
    }
    return {true, kept ? keptGuidance() : filledGuidance()};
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
    const QStringList starts = missedStarts(entries, withoutLeadingBlanks(m_shipment.Edit_Add1));
    return starts.isEmpty() || ask(mismatchQuestion(PostalCode::format(*code), starts));
}

QString PostalFlow::transferCheck()
{
    QStringList problems;
    const QString codeText = m_shipment.Edit_Zip.text();
    const QStringView address = withoutLeadingBlanks(m_shipment.Edit_Add1);
    if (withoutLeadingBlanks(codeText).isEmpty()) {
        problems << noCodeProblem();
    } else if (const PostalTable *data = table()) {
        const std::optional<quint32> code = PostalCode::parse(codeText);
        const std::vector<PostalEntry> entries = code ? data->lookup(*code) : std::vector<PostalEntry>();
        if (entries.empty()) {
            problems << unknownGuidance(code ? PostalCode::format(*code) : codeText);
        } else if (!address.isEmpty()) {
            if (const QStringList starts = missedStarts(entries, address); !starts.isEmpty())
                problems << addressStartProblem(PostalCode::format(*code), starts);
        }
    }
    if (address.isEmpty())
        problems << noAddressProblem();
    if (withoutLeadingBlanks(m_shipment.Edit_Custo1).isEmpty())
        problems << noNameProblem();
    return problems.isEmpty() ? QString() : checkGuidance(problems);
}

} // namespace mivo
