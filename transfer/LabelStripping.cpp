/*
 * Removes form labels such as name, address and phone captions from memo lines. stripLabels cleans
 * one line against LabelWords in their order and trims blanks of both widths. A line starting with
 * a long number is then converted to half-width. stripMemoLabels applies this to exactly the first
 * kWorkingLines lines.
 */
#include "transfer/LabelStripping.h"

#include "controls/NumTextModel.h"
#include "platform/Convert.h"
#include "shipment/ZenToHan.h"

namespace mivo {

namespace {

// What the program's hidden number box reads back when the line is assigned to it: the line's
// leading number, full-width digits converted and leading zeros gone.
QString leadingNumber(const QString &line)
{
    NumTextModel model;
    model.setText(line);
    return model.text();
}

} // namespace

const QStringList &LabelWords()
{
    static const QStringList words = {
        QStringLiteral("："),        QStringLiteral(":"),         QStringLiteral("様"),
        QStringLiteral("〒"),        QStringLiteral("郵便番号"),  QStringLiteral("ゆうびんばんごう"),
        QStringLiteral("℡"),         QStringLiteral("TEL"),       QStringLiteral("Tel"),
        QStringLiteral("tel"),       QStringLiteral("Ｔｅｌ"),    QStringLiteral("ｔｅｌ"),
        QStringLiteral("TEL"),       QStringLiteral("ＴＥＬ"),    QStringLiteral("お電話番号"),
        QStringLiteral("電話番号"),  QStringLiteral("お電話"),    QStringLiteral("電話"),
        QStringLiteral("おでんわ"),  QStringLiteral("でんわ"),    QStringLiteral("おなまえ"),
        QStringLiteral("お名前"),    QStringLiteral("御名前"),    QStringLiteral("名前"),
        QStringLiteral("御氏名"),    QStringLiteral("ご氏名"),    QStringLiteral("氏名"),
        QStringLiteral("おところ１"), QStringLiteral("おところ２"), QStringLiteral("おところ1"),
        QStringLiteral("おところ2"), QStringLiteral("おところ"),  QStringLiteral("ところ"),
        QStringLiteral("都道府県"),  QStringLiteral("ご住所"),    QStringLiteral("住所１"),
        QStringLiteral("住所２"),    QStringLiteral("住所1"),     QStringLiteral("住所2"),
        QStringLiteral("住所"),      QStringLiteral("ご送付先"),  QStringLiteral("送付先"),
        QStringLiteral("お送り先"),  QStringLiteral("送り先"),    QStringLiteral("お届け先"),
        QStringLiteral("届け先"),
    };
    return words;
}

QString TrimZenSpace(const QString &text)
{
    const QString trimmed = trimAscii(text);
    qsizetype begin = 0;
    qsizetype end = trimmed.size();
    const auto isBlank = [&trimmed](qsizetype at) {
        return trimmed.at(at) == u' ' || trimmed.at(at) == u'\u3000';
    };
    while (begin < end && isBlank(begin))
        ++begin;
    while (end > begin && isBlank(end - 1))
        --end;
    return trimmed.sliced(begin, end - begin);
}

QString stripLabels(const QString &line)
{
    QString text = trimAscii(line);
    for (const QString &word : LabelWords()) {
        // Every occurrence is removed, not only a leading one: 山田様 becomes 山田, and a label word
        // standing inside the address text goes as well.
        text.remove(word, Qt::CaseSensitive);
        // A label at the start leaves the blank that followed it in front. Trailing blanks are
        // left for TrimZenSpace.
        text = trimLeftAscii(text);
    }
    text = TrimZenSpace(text);
    // A leading number of three or more characters converts the line; a shorter one leaves its
    // widths as they are.
    if (leadingNumber(text).size() > 2)
        text = ZenToHan(text);
    return text;
}

QStringList stripMemoLabels(const QStringList &memo)
{
    QStringList lines;
    lines.reserve(kWorkingLines);
    for (qsizetype k = 0; k < kWorkingLines; ++k)
        lines.append(stripLabels(memo.value(k)));
    return lines;
}

} // namespace mivo
