#pragma once

// Keys and clicks as a person would give them, through the X server's test extension, for the
// real window under Xvfb. Xlib's macros clash with Qt's names, so only the source sees Xlib.

#include <QList>
#include <QRect>

class XInput {
public:
    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    bool ok() const { return m_display != nullptr; }
    // Keys by their X names ("Return", "F11", "v"), with an optional held modifier ("Control_L").
    void key(const char *name, const char *modifier = nullptr);
    void click(int x, int y);
    // The viewable top-level windows of exactly this size, in root coordinates.
    QList<QRect> windowsOfSize(int width, int height);
    // How many top-level windows are viewable: a box that opens adds one.
    int viewableWindows();

private:
    void *m_display;
};
