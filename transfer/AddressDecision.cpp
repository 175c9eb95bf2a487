/*
 * Holds the two word lists behind the address decisions and the tests built on them. isPrefecture
 * compares the whole text against the prefecture list, and addressScore counts keywords with
 * CountOccurrences.
 */
#include "transfer/AddressDecision.h"

#include "platform/Convert.h"
#include "transfer/CountOccurrences.h"

namespace mivo {

const QStringList &PrefectureNames()
{
    // Split on the ASCII blank. Each literal piece but the last ends in a blank, so the joined
    // text gives no empty name.
    static const QStringList names = QStringLiteral(
        "北海道 青森県 岩手県 宮城県 秋田県 山形県 福島県 茨城県 栃木県 群馬県 埼玉県 千葉県 "
        "東京都 神奈川県 新潟県 富山県 石川県 福井県 山梨県 長野県 岐阜県 静岡県 愛知県 三重県 "
        "滋賀県 京都府 大阪府 兵庫県 奈良県 和歌山県 鳥取県 島根県 岡山県 広島県 山口県 徳島県 "
        "香川県 愛媛県 高知県 福岡県 佐賀県 長崎県 熊本県 大分県 宮崎県 鹿児島県 沖縄県")
                                         .split(u' ');
    return names;
}

const QStringList &AddressWords()
{
    static const QStringList words = QStringLiteral(
        "0 1 2 3 4 5 6 7 8 9 - ０ １ ２ ３ ４ ５ ６ ７ ８ ９ － 北海道 都 県 府 市 区 町 村 "
        "字 番地 丁目 階 号 F Ｆ 郵便局 局留 局止 ビル ﾋﾞﾙ メゾン ﾒｿﾞﾝ マンション ﾏﾝｼｮﾝ "
        "ハイツ ﾊｲﾂ コーポ ｺｰﾎﾟ カーサ ｶｰｻ 小学校 中学 中学校 高校 高等学校")
                                         .split(u' ');
    return words;
}

bool isPrefecture(QStringView text)
{
    // Exact, case-sensitive comparison with each name in turn: a name with a blank around it or a
    // prefix left off does not match.
    for (const QString &name : PrefectureNames()) {
        if (text == name)
            return true;
    }
    return false;
}

qsizetype addressScore(QStringView text)
{
    const QStringView trimmed = trimAsciiView(text);
    qsizetype score = 0;
    // Example: 東京都港区1-2 scores 5, one each for 都, 区, 1, - and 2.
    for (const QString &word : AddressWords())
        score += CountOccurrences(trimmed, word);
    return score;
}

} // namespace mivo
