#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mivo {

namespace {

// The words of Qt's print dialog that Qt's Japanese catalogue lacks (Qt 6.4): found by opening
// the dialog in Japanese and reading what stayed English. Matched on the print dialog's own
// contexts only, so a word as plain as "Off" is changed nowhere else.
class PrintDialogWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> words = {
            {"Double Sided Printing", QStringLiteral("両面印刷")},
            {"Off", QStringLiteral("しない")},
            {"Long side binding", QStringLiteral("長辺とじ")},
            {"Short side binding", QStringLiteral("短辺とじ")},
            {"Pages", QStringLiteral("ページ指定")},
            {"Advanced", QStringLiteral("詳細設定")},
            {"There are conflicts in some options. Please fix them.",
             QStringLiteral("両立しない設定があります。設定を直して下さい。")},
            {"Advanced Option Conflicts", QStringLiteral("詳細設定の矛盾")},
            {"Duplex Settings Conflicts", QStringLiteral("両面印刷の設定の矛盾")},
            {"Page Setup Conflicts", QStringLiteral("ページ設定の矛盾")},
            {"Please turn one of those options off.", QStringLiteral("どちらかの設定を外して下さい。")},
            {"Banner page at start", QStringLiteral("最初のバナーページ")},
            {"Banner page at end", QStringLiteral("最後のバナーページ")},
            {"CUPS Banner page", QStringLiteral("バナーページ")},
            {"Print Device Input Slot", QStringLiteral("給紙装置")},
            {"Print Device Output Bin", QStringLiteral("排紙トレイ")},
            {"Invalid Pages Definition", QStringLiteral("ページの指定が正しくありません")},
            {"Please choose a different file name.", QStringLiteral("別のファイル名を選んで下さい。")},
        };
        const QByteArrayView ctx(context ? context : "");
        if (!(ctx.startsWith("QPrint") || ctx.startsWith("QPageSetup") || ctx.startsWith("QUnixPrint")
              || ctx.startsWith("QCupsJob") || ctx.startsWith("QPPD") || ctx.startsWith("QCUPS")))
            return {};
        return words.value(QByteArray(sourceText ? sourceText : ""));
    }
};

} // namespace

bool QtTranslations::install()
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    auto *translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the widgets, the dialogs and the print dialog.
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Installed after the catalogue, so it is asked first; what it lacks goes on to Qt's.
    QCoreApplication::installTranslator(new PrintDialogWords(QCoreApplication::instance()));
    return true;
}

} // namespace mivo
