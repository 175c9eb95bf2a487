/*
 * Opens one X connection for the object's lifetime and sends it input through the XTest calls: key
 * names become keysyms and then keycodes, presses and releases go out in the order a person holds
 * them, and each action ends with a flush. The two window queries walk only the root window's
 * direct children, so they count and measure top-level windows only.
 */
#include "XInput.h"

#include <X11/Xlib.h>

// libXtst comes with the X server packages; its header does not, so the three calls are
// declared here as the library exports them.
extern "C" {
int XTestFakeKeyEvent(Display *, unsigned int keycode, Bool isPress, unsigned long delay);
int XTestFakeButtonEvent(Display *, unsigned int button, Bool isPress, unsigned long delay);
int XTestFakeMotionEvent(Display *, int screen, int x, int y, unsigned long delay);
}

namespace {
Display *dpy(void *d)
{
    return static_cast<Display *>(d);
}
} // namespace

// XOpenDisplay(nullptr) takes the display from DISPLAY and returns null when it cannot connect;
// ok() reports that, and the other methods assume an open display, so callers check ok() first.
XInput::XInput() : m_display(XOpenDisplay(nullptr)) {}

XInput::~XInput()
{
    if (m_display)
        XCloseDisplay(dpy(m_display));
}

void XInput::key(const char *name, const char *modifier)
{
    Display *d = dpy(m_display);
    // A name with no keysym gives keycode 0, and a modifier of 0 is then never pressed.
    const unsigned int mod = modifier ? XKeysymToKeycode(d, XStringToKeysym(modifier)) : 0;
    const unsigned int code = XKeysymToKeycode(d, XStringToKeysym(name));
    // The modifier goes down before the key and comes up after it, so the key is seen as a chord
    // such as Control_L with v.
    if (mod)
        XTestFakeKeyEvent(d, mod, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (mod)
        XTestFakeKeyEvent(d, mod, False, 0);
    // XFlush sends the buffered requests to the server without waiting for a reply.
    XFlush(d);
}

void XInput::click(int x, int y)
{
    Display *d = dpy(m_display);
    // Screen -1 stands for the current screen; the pointer moves first so that the press and
    // release of button 1 land at (x, y).
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
}

QList<QRect> XInput::windowsOfSize(int width, int height)
{
    Display *d = dpy(m_display);
    QList<QRect> found;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    // On a failed query the list stays empty; XQueryTree also writes the tree's root back into
    // root.
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == width
            && a.height == height)
            found.append(QRect(a.x, a.y, a.width, a.height));
    }
    // The children array comes from Xlib and is freed with XFree; it can be null when the root has
    // no children.
    if (children)
        XFree(children);
    return found;
}

int XInput::viewableWindows()
{
    Display *d = dpy(m_display);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return 0;
    int viewable = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            ++viewable;
    }
    if (children)
        XFree(children);
    return viewable;
}
