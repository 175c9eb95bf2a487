#include "session/ExtendedHelp.h"

#include "postal/PostalTable.h"

#include <QDir>

namespace mivo {

QString ExtendedHelp::text(const QString &version, const QString &startDir, const QString &postalTable,
                           const QStringList &keys)
{
    QStringList lines;
    lines << QStringLiteral("mivo_Zelbra_Ne %1　拡張モード").arg(version) << QString();
    lines << QStringLiteral("■ キー");
    lines << QStringLiteral("F1　ヘルプ　この説明");
    lines << QStringLiteral("F2　中止　終了します");
    lines << keys;
    lines << QStringLiteral("F11　印刷　送り状を印刷します (お届け先の郵便番号とおところ①を先に確かめます)");
    lines << QStringLiteral("Enter　次の欄へ　／　↑　前の欄へ") << QString();
    lines << QStringLiteral("■ ファイルの置き場所");
    lines << QDir::toNativeSeparators(startDir);
    lines << QStringLiteral("　mivo_ZELBRA_Ne.ini　入力中の送り状と用紙選択");
    lines << QStringLiteral("　mivo_a500.ini　プリンタと余白の登録");
    lines << QStringLiteral("　my0.txt 〜 my9.txt　ご依頼主");
    lines << QStringLiteral("　%1　取り込んだ郵便番号データ (mivo_tool postal --import)").arg(PostalTable::fileName());
    lines << QStringLiteral("郵便番号データ: %1")
                 .arg(postalTable.isEmpty() ? QStringLiteral("見つかりません") : QDir::toNativeSeparators(postalTable));
    lines << QString();
    lines << QStringLiteral("■ ライセンス");
    lines << QStringLiteral("mivo_Zelbra: Proprietary, all rights reserved by the authors.");
    lines << QStringLiteral("郵便番号データ: 日本郵便株式会社「郵便番号データに限っては日本郵便株式会社は著作権を主張しません。"
                            "自由に配布していただいて結構です。」");
    return lines.join(u'\n');
}

} // namespace mivo
