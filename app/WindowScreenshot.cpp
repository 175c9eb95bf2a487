#include "app/WindowScreenshot.h"

#include "app/mivo_dprintUnit.h"

#include <QTimer>

#include <cstdio>

namespace mivo {

QString WindowScreenshot::requestedPath()
{
    return qEnvironmentVariable("MIVO_SCREENSHOT");
}

void WindowScreenshot::takeIfRequested(TForm_Main &window)
{
    const QString path = requestedPath();
    if (path.isEmpty())
        return;
    // Queued behind the start sequence, so that what it set is painted in the picture.
    QObject::connect(&window, &TForm_Main::startSequenceDone, &window, [&window, path] {
        QTimer::singleShot(0, &window, [&window, path] {
            const bool saved = window.grab().save(path, "PNG");
            std::fprintf(stderr, saved ? "window picture: %s\n" : "could not save the window picture to %s\n",
                         qPrintable(path));
            window.close();
        });
    });
}

} // namespace mivo
