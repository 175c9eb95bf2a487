// The program: one main window per user, on the files of the folder it was started in.

#include "app/CupsPrinterSetupDialog.h"
#include "app/MessageBoxPresenter.h"
#include "app/SignalClose.h"
#include "app/SingleInstance.h"
#include "app/mivo_dprintUnit.h"
#include "session/ShellOpen.h"
#include "platform/CupsPrinter.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include "mivo_version.h"

#include <cstdio>
#include <cstring>

using namespace mivo;

namespace {

// MIVO_SCREENSHOT=FILE: once the start sequence has run, the window is saved as a PNG picture
// there and closed as by its close box. For a look at the window on a machine without a screen:
// nobody is there to answer a box, so boxes go to standard error instead.
void takeScreenshotAndClose(TForm_Main &window, const QString &path)
{
    // Queued behind the start sequence, which the first show queues.
    QTimer::singleShot(0, &window, [&window, path] {
        const bool saved = window.grab().save(path, "PNG");
        std::fprintf(stderr, saved ? "window picture: %s\n" : "could not save the window picture to %s\n",
                     qPrintable(path));
        window.close();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // The window takes no arguments; these two answer without a display and touch no file.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("mivo_Zelbra_Ne %s\n", MIVO_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: mivo_Zelbra_Ne [--help | --version]\n"
                    "Opens the slip printer's window on the files of the current folder:\n"
                    "mivo_ZELBRA_Ne.ini, mivo_a500.ini and the sender profiles my0.txt ... my9.txt.\n");
        return 0;
    }
    QApplication app(argc, argv);
    // Before anything else, and before the title is ours: a running program is asked to come
    // to the front, and this one ends having read and written nothing.
    if (SingleInstance::notifyRunning())
        return 0;
    SingleInstance instance;
    instance.listen();

    installFontSubstitutes();
    const QString screenshot = qEnvironmentVariable("MIVO_SCREENSHOT");
    if (screenshot.isEmpty())
        MessageBoxPresenter::install();
    ShellOpen::setOpener([](const QString &address) { QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)); });

    CupsPrinter printer;
    TForm_Main window(printer);
    CupsPrinterSetupDialog setupDialog(&window);
    window.setPrinterSetupDialog(&setupDialog);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });

    // Logout, shutdown and kill save as a close does; the desktop may ask for the save first.
    SignalClose signalClose(window);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &TForm_Main::saveSettingsNow);
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &window, &TForm_Main::saveSettingsNow);

    window.show();
    if (!screenshot.isEmpty())
        takeScreenshotAndClose(window, screenshot);
    return QApplication::exec();
}
