/*
 * Gives every printer failure its one user-facing Japanese wording, each static function returning
 * a fixed text with its values filled in by QString::arg. The functions keep no state and may be
 * called in any order. The only shared step is shownPath, which the PDF target message uses to
 * show a path in full.
 */
#include "platform/printers/PrinterErrors.h"

#include <QDir>
#include <QFileInfo>

namespace mivo {

namespace {

// Makes a relative name absolute against the current directory and gives it the platform's
// separators, so "out.pdf" run in /home/u is shown as /home/u/out.pdf.
QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString PrinterErrors::noPrinter()
{
    return QStringLiteral("プリンタがインストールされていません");
}

QString PrinterErrors::serviceUnreachable(const QString &server)
{
    // The service stands in %1 as the caller names it: the text only says it could not be reached,
    // not that no printer exists.
    return QStringLiteral("印刷サービス (%1) に接続できません").arg(server);
}

QString PrinterErrors::indexOutOfRange(int index)
{
    return QStringLiteral("プリンタ番号 %1 は範囲外です").arg(index);
}

QString PrinterErrors::notFound(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」が見つかりません").arg(printer);
}

QString PrinterErrors::removed(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」は削除されました").arg(printer);
}

QString PrinterErrors::noSetupDialog()
{
    return QStringLiteral("このプリンタには設定画面がありません");
}

QString PrinterErrors::helperNotStarted(const QString &program, const QString &reason)
{
    // The two-argument arg fills %1 and %2 in one pass, so a program name that itself holds "%2"
    // is shown as it is rather than replaced by the reason.
    return QStringLiteral("印刷の補助プログラム「%1」を起動できません (%2)").arg(program, reason);
}

QString PrinterErrors::helperFailed(const QString &program, const QString &reason)
{
    return QStringLiteral("印刷の補助プログラム「%1」が正しく終了しませんでした (%2)").arg(program, reason);
}

QString PrinterErrors::helperVersion(const QString &program, const QString &version, int ownVersion)
{
    // The multi-argument arg takes only strings, hence ownVersion through QString::number; helper
    // "3" against own 2 fills %1, %2 and %3 in one pass.
    return QStringLiteral("印刷の補助プログラム「%1」の版 %2 がこのプログラムの版 %3 と合いません。"
                          "このプログラムをインストールし直してください")
        .arg(program, version, QString::number(ownVersion));
}

QString PrinterErrors::infoUnavailable(const QString &printer, const QString &reason)
{
    return QStringLiteral("プリンタ「%1」の情報を取得できません (%2)").arg(printer, reason);
}

QString PrinterErrors::paperSizesUnavailable(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」の用紙サイズを取得できません").arg(printer);
}

QString PrinterErrors::binsUnavailable(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」の給紙方法を取得できません").arg(printer);
}

QString PrinterErrors::pdfHasNoBins()
{
    return QStringLiteral("PDF ファイルには給紙方法がありません");
}

QString PrinterErrors::badResolution(int xDpi, int yDpi)
{
    // Each chained arg fills the lowest marker still left: 300 and 600 give "(300 × 600)".
    return QStringLiteral("プリンタの解像度 (%1 × %2) が不正です").arg(xDpi).arg(yDpi);
}

QString PrinterErrors::badPageLayout(const QString &pageSize)
{
    return QStringLiteral("用紙の設定 (%1) を使えません").arg(pageSize);
}

QString PrinterErrors::docAlreadyStarted()
{
    return QStringLiteral("印刷はすでに開始されています");
}

QString PrinterErrors::docNotStarted()
{
    return QStringLiteral("印刷が開始されていません");
}

QString PrinterErrors::cannotBeginDoc()
{
    return QStringLiteral("印刷を開始できません");
}

QString PrinterErrors::cannotEndDoc()
{
    return QStringLiteral("印刷を終了できません");
}

QString PrinterErrors::drawingFailed()
{
    return QStringLiteral("描画に失敗しました");
}

QString PrinterErrors::pageNotCreated()
{
    return QStringLiteral("印刷ページを作成できません");
}

QString PrinterErrors::spoolUnavailable(const QString &reason)
{
    return QStringLiteral("印刷用の一時ファイルを作成できません (%1)").arg(reason);
}

QString PrinterErrors::jobRefused(const QString &printer, const QString &reason)
{
    return QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした (%2)").arg(printer, reason);
}

QString PrinterErrors::jobAborted(const QString &printer, int jobId, const QString &reasons)
{
    // Printer, job id and reasons fill %1, %2 and %3 in that order, one arg call each.
    return QStringLiteral("プリンタ「%1」が印刷ジョブ %2 を中止しました (%3)").arg(printer).arg(jobId).arg(reasons);
}

QString PrinterErrors::printerStopped(const QString &printer, int jobId)
{
    // Unlike jobAborted, this does not report a lost job: the wording says the job waits until the
    // printer is resumed.
    return QStringLiteral("プリンタ「%1」は停止しています。印刷ジョブ %2 はプリンタが再開されるまで待機します")
        .arg(printer)
        .arg(jobId);
}

QString PrinterErrors::noPdfFileName()
{
    return QStringLiteral("PDF ファイル名がありません");
}

QString PrinterErrors::pdfNotARegularFile(const QString &path)
{
    // The path goes through shownPath, so a relative PDF name is reported in full.
    return QStringLiteral("PDF ファイル「%1」は通常のファイルではないため、書き込めません").arg(shownPath(path));
}

} // namespace mivo
