/*
 * Builds the extended mode's help as one newline-joined text: the title with its version, the
 * keys, the start directory and the files kept there, the postal table found, how to delete files,
 * and the licence lines. File names are taken from the classes that own those files, so the text
 * names the same files the program uses.
 */
#include "session/ExtendedHelp.h"

#include "journal/Journal.h"
#include "postal/PostalTable.h"
#include "print/PreviewBackground.h"
#include "session/BatchSession.h"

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
    // The caller's key lines are spliced in here, between F2 and F11, one output line each.
    lines << keys;
    lines << QStringLiteral("F11　印刷　送り状を印刷します (お届け先の郵便番号とおところ①を先に確かめます)");
    lines << QStringLiteral("Enter　次の欄へ　／　↑　前の欄へ") << QString();
    lines << QStringLiteral("■ ファイルの置き場所");
    // Native separators show the path the way the system's own file tools write it.
    lines << QDir::toNativeSeparators(startDir);
    lines << QStringLiteral("　mivo_ZELBRA_Ne.ini　入力中の送り状と用紙選択");
    lines << QStringLiteral("　mivo_a500.ini　プリンタと余白の登録");
    lines << QStringLiteral("　my0.txt 〜 my9.txt　ご依頼主");
    lines << QStringLiteral("　%1　印刷した送り状の履歴 (F9): お客様の住所・おなまえ・でんわを含みます")
                 .arg(Journal::fileName());
    lines << QStringLiteral("　%1　印刷確認 (F5) に重ねる用紙のスキャン").arg(PreviewBackground::fileName());
    lines << QStringLiteral("　%1　一括印刷 (F7) で最後に開いた注文一覧").arg(BatchSession::memoryFileName());
    lines << QStringLiteral("　%1　取り込んだ郵便番号データ (mivo_tool postal --import)").arg(PostalTable::fileName());
    // An empty postalTable shows a not-found note in place of a path.
    lines << QStringLiteral("郵便番号データ: %1")
                 .arg(postalTable.isEmpty() ? QStringLiteral("見つかりません") : QDir::toNativeSeparators(postalTable));
    // Empty strings become blank lines that separate the sections once joined.
    lines << QString();
    lines << QStringLiteral("■ ファイルを消すには");
    lines << QStringLiteral("プログラムを終えてから、上のフォルダのファイルを消して下さい。次に起動したとき、"
                            "なくなった登録 (ご依頼主、プリンタ、余白) は登録し直すよう案内します。");
    lines << QStringLiteral("履歴をすべて消すには %1 と、名前に -wal・-shm の付いた同じ名前のファイルを消します。"
                            "古い分だけ消すには mivo_tool journal --forget-before 2026-01-01 のように日付を指定します。")
                 .arg(Journal::fileName());
    lines << QString();
    lines << QStringLiteral("■ ライセンス");
    lines << QStringLiteral("mivo_Zelbra: Proprietary, all rights reserved by the authors.");
    lines << QStringLiteral("郵便番号データ: 日本郵便株式会社「郵便番号データに限っては日本郵便株式会社は著作権を主張しません。"
                            "自由に配布していただいて結構です。」");
    return lines.join(u'\n');
}

} // namespace mivo
