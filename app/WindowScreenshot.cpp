#include "app/WindowScreenshot.h"

#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace mivo {

QString WindowScreenshot::requestedPath()
{
    return qEnvironmentVariable("MIVO_SCREENSHOT");
}

void WindowScreenshot::takeIfRequested(QWidget &window)
{
    const QString path = requestedPath();
    if (path.isEmpty())
        return;
    // Queued behind the start sequence, which the first show queues.
    QTimer::singleShot(0, &window, [&window, path] {
        const bool saved = window.grab().save(path, "PNG");
        std::fprintf(stderr, saved ? "window picture: %s\n" : "could not save the window picture to %s\n",
                     qPrintable(path));
        window.close();
    });
}

} // namespace mivo
