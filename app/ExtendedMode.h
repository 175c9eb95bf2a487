#pragma once

#include <QString>

#include <functional>

namespace mivo {

class TForm_Main;

// The window's extended mode, switched on by --extended: the session's flag, 「拡張モード」 in
// the status bar, and the additions on their function keys (F1 「ヘルプ」, F3 「住所検索」,
// F5 「印刷確認」, F7 「一括印刷」, F9 「履歴」, and the journal of every slip printed). Later additions take theirs with TForm_Main::setFunctionKey.
class ExtendedMode {
public:
    static QString option() { return QStringLiteral("--extended"); }
    static QString statusText() { return QStringLiteral("拡張モード"); }
    static QString addressSearchCaption() { return QStringLiteral("住所検索"); }
    static QString previewCaption() { return QStringLiteral("印刷確認"); }
    static QString batchCaption() { return QStringLiteral("一括印刷"); }
    static QString journalCaption() { return QStringLiteral("履歴"); }

    // How the several addresses of one code are offered; tests put their own choice here.
    using Chooser = std::function<int(const QStringList &lines)>;

    // programDir: where the installed postal table is looked for (beside it).
    static void install(TForm_Main &window, const QString &version, const QString &programDir,
                        Chooser chooser = {});

    // F3 on the window: the block of the focused field, its address line from its postal code,
    // and the caret at the end of the line.
    static void addressSearch(TForm_Main &window, const Chooser &chooser);
};

} // namespace mivo
