// The program: one main window per user, on the files of the folder it was started in.

#include "app/CupsPrinterSetupDialog.h"
#include "app/DesktopOpener.h"
#include "app/ExtendedMode.h"
#include "app/MessageBoxPresenter.h"
#include "app/QtTranslations.h"
#include "app/SignalClose.h"
#include "app/SingleInstance.h"
#include "app/WindowScreenshot.h"
#include "app/WindowIcon.h"
#include "app/mivo_dprintUnit.h"
#include "session/ShellOpen.h"
#include "platform/printers/CupsPrinter.h"
#include "platform/printers/HelperPrintService.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include "mivo_version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace mivo;

namespace {

// The window is Japanese only; its help is too, unless the terminal's messages are in another
// language, where Japanese may not even show.
bool japaneseMessages()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}

const char kHelpJa[] = "使い方: mivo_Zelbra_Ne [--extended] | --help | --version\n"
                       "カレントフォルダのファイルで送り状印刷のウィンドウを開きます:\n"
                       "mivo_ZELBRA_Ne.ini、mivo_a500.ini、ご依頼主の my0.txt ～ my9.txt。\n"
                       "\n"
                       "--extended  拡張モード (ステータスバーに「拡張モード」) で、次が加わります:\n"
                       "  F1 ヘルプ     キーの一覧、バージョン、ライセンス、ファイルの置き場所\n"
                       "  F3 住所検索   郵便番号から住所を入れます (日本郵便のデータ、オフライン)\n"
                       "  F5 印刷確認   次の印刷を実寸で表示、位置合わせ用紙\n"
                       "  F7 一括印刷   ネットショップの注文一覧をまとめて印刷します\n"
                       "  F9 履歴       印刷した送り状を探す、お届け先に入れる、もう一度印刷する\n"
                       "  F11           印刷の前に、郵便番号と住所の都道府県・市区町村を確かめます\n"
                       "郵便番号データはカレントフォルダの mivo_postal.tbl (mivo_tool postal --import\n"
                       "で作ります)、なければプログラムと一緒に入ったものを使います。\n"
                       "--extended なしでは、どれも働かず、ファイルの書き方も変わりません。\n"
                       "詳しくは man mivo_Zelbra_Ne をご覧ください。\n";
const char kHelpEn[] = "usage: mivo_Zelbra_Ne [--extended] | --help | --version\n"
                       "Opens the slip printer's window on the files of the current folder:\n"
                       "mivo_ZELBRA_Ne.ini, mivo_a500.ini and the sender profiles my0.txt ... my9.txt.\n"
                       "\n"
                       "--extended  the extended mode (the status bar says 拡張モード); it adds:\n"
                       "  F1 ヘルプ     the keys, the version, the licences and where the files are kept\n"
                       "  F3 住所検索   the address line from the postal code, offline, from Japan Post's\n"
                       "                data (several addresses: choose with the arrow keys and Enter)\n"
                       "  F5 印刷確認   the slip at true size as F11 would print it; the calibration sheet\n"
                       "  F7 一括印刷   a shop's order list, checked and printed as one job\n"
                       "  F9 履歴       the journal of printed slips: search, reuse a recipient, reprint\n"
                       "  F11           first checks that the recipient's postal code is known and that\n"
                       "                its prefecture and city begin the address line, and asks if not\n"
                       "The postal data is mivo_postal.tbl in the current folder (written by\n"
                       "mivo_tool postal --import), else the one installed with the program.\n"
                       "Without --extended none of this is active, and no file is written differently.\n"
                       "See man mivo_Zelbra_Ne for more.\n";

// MIVO_FIRST_PAINT=FILE: the window as it first painted itself, before its start sequence, as a
// PNG picture there. The start-up benchmark times the picture's modification time, which is set
// back to the moment the paint was on the screen: taking and encoding the picture is the
// benchmark's own work, not the launch's.
void pictureFirstPaint(TForm_Main &window, const QString &path)
{
    // Queued, and so ahead of the start sequence, which the same paint queues after this.
    QObject::connect(
        &window, &TForm_Main::firstPainted, &window,
        [&window, path] {
            const QDateTime shown = QDateTime::currentDateTimeUtc();
            QFile picture(path);
            if (!window.grab().save(&picture, "PNG") || !picture.setFileTime(shown, QFileDevice::FileModificationTime))
                std::fprintf(stderr, "could not save the window picture to %s\n", qPrintable(path));
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace

int main(int argc, char *argv[])
{
    // These two answer without a display and touch no file.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("mivo_Zelbra_Ne %s\n", MIVO_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(japaneseMessages() ? kHelpJa : kHelpEn, stdout);
        return 0;
    }
    // Anything else on the command line is ignored, as it always was.
    bool extended = false;
    for (int i = 1; i < argc; ++i)
        extended = extended || std::strcmp(argv[i], "--extended") == 0;
    QApplication app(argc, argv);
    // Docks pair the window with its menu entry by this name (and by the class in StartupWMClass,
    // which Qt takes from the program's name).
    QGuiApplication::setDesktopFileName(QStringLiteral("local.mivo.Zelbra"));
    QApplication::setWindowIcon(WindowIcon::icon());
    // Before anything else: a running program is asked to come to the front, and this one ends
    // having read and written nothing.
    SingleInstance instance;
    switch (instance.claim()) {
    case SingleInstance::Claim::Ours: break;
    case SingleInstance::Claim::AnotherRuns: return 0;
    case SingleInstance::Claim::Unguarded:
        std::fprintf(stderr, "mivo_Zelbra_Ne: 二重起動を確かめられないまま起動します (%s)\n",
                     qPrintable(instance.problem()));
        break;
    }

    installFontSubstitutes();
    QtTranslations::install();
    if (WindowScreenshot::requestedPath().isEmpty())
        MessageBoxPresenter::install();
    ShellOpen::setOpener([](const QString &address) { return DesktopOpener::open(address); });

    // The print service is asked by a helper program: the window loads no libcups (nor what
    // libcups loads), and a service that hangs or a driver that crashes libcups cannot take the
    // window and its unsaved typing with it.
    CupsPrinter printer(std::make_unique<HelperPrintService>(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/mivo-zelbra/mivo_print_helper")));
    TForm_Main window(printer);
    CupsPrinterSetupDialog setupDialog(&window);
    window.setPrinterSetupDialog(&setupDialog);
    if (extended)
        ExtendedMode::install(window, QStringLiteral(MIVO_VERSION), QCoreApplication::applicationDirPath());
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });

    if (const QString firstPaint = qEnvironmentVariable("MIVO_FIRST_PAINT"); !firstPaint.isEmpty())
        pictureFirstPaint(window, firstPaint);
    // Logout, shutdown and kill save as a close does; the desktop may ask for the save first.
    SignalClose signalClose(window);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &TForm_Main::saveSettingsNow);
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &window, &TForm_Main::saveSettingsNow);

    window.show();
    WindowScreenshot::takeIfRequested(window);
    return QApplication::exec();
}
