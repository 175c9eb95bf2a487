#include "session/FieldRules.h"

#include <array>

namespace mivo {

namespace {

using namespace Qt::StringLiterals;

const std::array<FieldRule, 20> &rules()
{
    static const std::array<FieldRule, 20> all = {{
        {"Edit_Zip"_L1, 16, InputMode::Off, u"お届け先の郵便番号を入力して下さい"_s, true, false, true, false},
        {"Edit_Add1"_L1, 0, InputMode::Hiragana, u"お届け先のおところ①を入力して下さい"_s, true, true, true, false},
        {"Edit_Add2"_L1, 0, InputMode::Hiragana, u"お届け先のおところ②を入力して下さい"_s, true, true, true, false},
        {"Edit_Custo1"_L1, 80, InputMode::Hiragana, u"お届け先のおなまえを入力して下さい"_s, true, true, true, false},
        {"Edit_tel"_L1, 0, InputMode::Off, u"お届け先のでんわを入力して下さい"_s, true, true, true, false},
        {"DateTimePicker_1"_L1, 0, InputMode::Off, {}, true, true, true, false},
        {"Edit_de_date1"_L1, 2, InputMode::Off, {}, true, true, true, true},
        {"Edit_de_date2"_L1, 2, InputMode::Off, {}, true, true, true, true},
        {"Edit_de_date3"_L1, 2, InputMode::Hiragana, {}, true, true, true, false},
        {"Edit_G1"_L1, 30, InputMode::Keep, u"品名を入力して下さい"_s, true, true, true, false},
        {"Edit_G2"_L1, 30, InputMode::Keep, u"品名を入力して下さい"_s, true, true, true, false},
        {"Edit_G3"_L1, 30, InputMode::Keep, u"品名を入力して下さい"_s, true, true, false, false},
        {"Edit_MyZip"_L1, 8, InputMode::Off, u"ご依頼主の郵便番号を入力して下さい"_s, true, true, true, false},
        {"Edit_MyADD1"_L1, 0, InputMode::Hiragana, u"ご依頼主のおところ①を入力して下さい"_s, true, true, true, false},
        {"Edit_MyADD2"_L1, 0, InputMode::Hiragana, u"ご依頼主のおところ②を入力して下さい"_s, true, true, true, false},
        {"Edit_My"_L1, 80, InputMode::Hiragana, u"ご依頼主のおなまえを入力して下さい"_s, true, true, true, false},
        {"Edit_MyTEL"_L1, 0, InputMode::Off, u"ご依頼主のでんわを入力して下さい"_s, true, true, true, false},
        {"Memo1"_L1, 0, InputMode::Keep, FieldRules::memoGuidance(), false, true, true, false},
        {"CheckBox_Date_1"_L1, 0, InputMode::Keep, {}, false, true, true, false},
        {"BitBtn_My"_L1, 0, InputMode::Keep, {}, false, true, true, false},
    }};
    return all;
}

} // namespace

QString FieldRules::memoGuidance()
{
    return QStringLiteral("テキストを貼り付けることができます　７行以内に収めてください");
}

const FieldRule *FieldRules::find(QStringView name)
{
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
    if (at < 0)
        at = step > 0 ? n - 1 : 0;
    for (qsizetype k = 1; k <= n; ++k) {
        const qsizetype i = ((at + step * k) % n + n) % n;
        if (canTakeFocus(QString(order[i])))
            return QString(order[i]);
    }
    return {};
}

bool FieldRules::passesDigitFilter(QStringView typed)
{
    if (typed.size() != 1)
        return typed.isEmpty();
    const QChar c = typed.front();
    return (c >= u'0' && c <= u'9') || c == u'\b';
}

} // namespace mivo
