/*
 * Holds the main form's per-field input rules in a fixed table, plus the focus order, and answers
 * lookups by field name. find scans the table; neighbour walks the focus order cyclically,
 * skipping fields the caller says cannot take focus. Both memo captions share one line-limit
 * phrase built from kWorkingLines. passesDigitFilter judges one piece of typed input.
 */
#include "session/FieldRules.h"

#include "transfer/LabelStripping.h"

#include <array>

namespace mivo {

namespace {

using namespace Qt::StringLiterals;

// Of the pasted lines that are neither empty nor a mail or web address, the transfer works on
// the first seven; the guidance and the extended mode's note say so in the same words.
QString lineLimit()
{
    // The count is written as one full-width digit by offsetting from full-width zero, which only
    // holds for 0 to 9; 7 gives the full-width seven.
    static_assert(kWorkingLines < 10, "one full-width digit");
    return QChar(char16_t(u'０' + kWorkingLines)) + QStringLiteral("行以内に収めてください");
}

const std::array<FieldRule, 20> &rules()
{
    // Members an entry does not name take FieldRule's defaults. A name missing from this table has
    // no rule, and find answers null for it.
    static const std::array<FieldRule, 20> all = {{
        {.name = "Edit_Zip"_L1, .typingLimit = 16, .inputMode = InputMode::Off,
         .guidance = u"お届け先の郵便番号を入力して下さい"_s, .keys = true, .upMoves = false},
        {.name = "Edit_Add1"_L1, .inputMode = InputMode::Hiragana,
         .guidance = u"お届け先のおところ①を入力して下さい"_s, .keys = true},
        {.name = "Edit_Add2"_L1, .inputMode = InputMode::Hiragana,
         .guidance = u"お届け先のおところ②を入力して下さい"_s, .keys = true},
        {.name = "Edit_Custo1"_L1, .typingLimit = 80, .inputMode = InputMode::Hiragana,
         .guidance = u"お届け先のおなまえを入力して下さい"_s, .keys = true},
        {.name = "Edit_tel"_L1, .inputMode = InputMode::Off,
         .guidance = u"お届け先のでんわを入力して下さい"_s, .keys = true},
        {.name = "DateTimePicker_1"_L1, .inputMode = InputMode::Off, .keys = true},
        {.name = "Edit_de_date1"_L1, .typingLimit = 2, .inputMode = InputMode::Off, .keys = true, .digitsOnly = true},
        {.name = "Edit_de_date2"_L1, .typingLimit = 2, .inputMode = InputMode::Off, .keys = true, .digitsOnly = true},
        {.name = "Edit_de_date3"_L1, .typingLimit = 2, .inputMode = InputMode::Hiragana, .keys = true},
        {.name = "Edit_G1"_L1, .typingLimit = 30, .guidance = u"品名を入力して下さい"_s, .keys = true},
        {.name = "Edit_G2"_L1, .typingLimit = 30, .guidance = u"品名を入力して下さい"_s, .keys = true},
        {.name = "Edit_G3"_L1, .typingLimit = 30,
         .guidance = u"品名を入力して下さい"_s, .keys = true, .enterMoves = false},
        {.name = "Edit_MyZip"_L1, .typingLimit = 8, .inputMode = InputMode::Off,
         .guidance = u"ご依頼主の郵便番号を入力して下さい"_s, .keys = true},
        {.name = "Edit_MyADD1"_L1, .inputMode = InputMode::Hiragana,
         .guidance = u"ご依頼主のおところ①を入力して下さい"_s, .keys = true},
        {.name = "Edit_MyADD2"_L1, .inputMode = InputMode::Hiragana,
         .guidance = u"ご依頼主のおところ②を入力して下さい"_s, .keys = true},
        {.name = "Edit_My"_L1, .typingLimit = 80, .inputMode = InputMode::Hiragana,
         .guidance = u"ご依頼主のおなまえを入力して下さい"_s, .keys = true},
        {.name = "Edit_MyTEL"_L1, .inputMode = InputMode::Off,
         .guidance = u"ご依頼主のでんわを入力して下さい"_s, .keys = true},
        {.name = "Memo1"_L1, .guidance = FieldRules::memoGuidance()},
        {.name = "CheckBox_Date_1"_L1},
        {.name = "BitBtn_My"_L1},
    }};
    return all;
}

} // namespace

QString FieldRules::memoGuidance()
{
    return QStringLiteral("テキストを貼り付けることができます　") + lineLimit();
}

QString FieldRules::extendedMemoCaption()
{
    return QStringLiteral("↑↑ここクリップボードから貼り付けが、可能です　(　") + lineLimit() + QStringLiteral("　)↑↑");
}

const FieldRule *FieldRules::find(QStringView name)
{
    // A linear search over 20 entries. The pointer returned points into a function-local static,
    // so it stays valid for the life of the program.
    for (const FieldRule &rule : rules()) {
        if (name == rule.name)
            return &rule;
    }
    return nullptr;
}

const QList<QLatin1StringView> &FieldRules::focusOrder()
{
    static const QList<QLatin1StringView> order = {
        "Edit_Zip"_L1,       "Edit_Add1"_L1,     "Edit_Add2"_L1,     "Edit_Custo1"_L1,   "Edit_tel"_L1,
        "CheckBox_Date_1"_L1, "DateTimePicker_1"_L1, "Edit_de_date1"_L1, "Edit_de_date2"_L1, "Edit_de_date3"_L1,
        "Edit_G1"_L1,        "Edit_G2"_L1,       "Edit_G3"_L1,       "ComboBox_SEL"_L1,  "CheckBox_t1"_L1,
        "CheckBox_t2"_L1,    "CheckBox_t3"_L1,   "CheckBox_t4"_L1,   "CheckBox_t5"_L1,   "BitBtn_SendMail"_L1,
        "PageControl_My"_L1, "CheckBox_My"_L1,   "Edit_MyZip"_L1,    "Edit_MyADD1"_L1,   "Edit_MyADD2"_L1,
        "Edit_My"_L1,        "Edit_MyTEL"_L1,    "BitBtn_My"_L1,
    };
    return order;
}

QString FieldRules::neighbour(QStringView from, int step, const std::function<bool(const QString &)> &canTakeFocus)
{
    const QList<QLatin1StringView> &order = focusOrder();
    const qsizetype n = order.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (from == order[i])
            at = i;
    }
    // A name not in the order starts from an end: a forward step first tries index 0, and a
    // backward step first tries n - 1.
    if (at < 0)
        at = step > 0 ? n - 1 : 0;
    // Up to n candidates are tried; when none can take focus, the answer is an empty string.
    for (qsizetype k = 1; k <= n; ++k) {
        // The double modulo keeps the index non-negative for backward steps: with n = 28, at = 0
        // and step = -1 it gives ((-1 % 28) + 28) % 28 = 27.
        const qsizetype i = ((at + step * k) % n + n) % n;
        if (canTakeFocus(QString(order[i])))
            return QString(order[i]);
    }
    return {};
}

bool FieldRules::passesDigitFilter(QStringView typed)
{
    // Only single characters are judged: empty input passes, and longer input, such as a paste,
    // fails.
    if (typed.size() != 1)
        return typed.isEmpty();
    const QChar c = typed.front();
    // Backspace passes too, so deleting is never blocked.
    return (c >= u'0' && c <= u'9') || c == u'\b';
}

} // namespace mivo
