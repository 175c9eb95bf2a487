#pragma once

#include <QString>

namespace mivo {

class TForm_Main;

// MIVO_SCREENSHOT=FILE: once the start sequence has run, the window is saved as a PNG picture
// there and closed as by its close box. For a look at the window on a machine without a screen:
// nobody is there to answer a box, so boxes go to standard error instead of the screen.
class WindowScreenshot {
public:
    // The file asked for, empty when none is.
    static QString requestedPath();
    // Arranges the picture and the close, when one is asked for.
    static void takeIfRequested(TForm_Main &window);
};

} // namespace mivo
