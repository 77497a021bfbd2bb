// Input injection on X11: XTest and a client message.
#include "platform/testing/XInputInjector.h"

// The X headers last: they define macros (None, Bool, KeyPress) that clash with others.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velmorant::testsystem {

// Wraps Xlib's Display pointer so that the header needs no X headers and their macros.
struct XInputInjector::Display
{
    ::Display *handle = nullptr;
};

XInputInjector::XInputInjector() : m_display(std::make_unique<Display>())
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_display->handle = XOpenDisplay(nullptr);
    // A server without XTest is handled like no display at all, so isOpen turns false.
    if (m_display->handle &&
        !XTestQueryExtension(m_display->handle, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(m_display->handle);
        m_display->handle = nullptr;
    }
}

XInputInjector::~XInputInjector()
{
    if (m_display->handle)
        XCloseDisplay(m_display->handle);
}

bool XInputInjector::isOpen() const
{
    return m_display->handle != nullptr;
}

void XInputInjector::click(int globalX, int globalY)
{
    ::Display *display = m_display->handle;
    // Screen -1 means the pointer's current screen; the coordinates are absolute on it.
    XTestFakeMotionEvent(display, -1, globalX, globalY, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    // Xlib buffers requests, and XSync waits until the server has processed them, which gives the
    // header's promise that each call returns after the server has handled it.
    XSync(display, False);
}

void XInputInjector::pressEscape()
{
    ::Display *display = m_display->handle;
    // The keycode comes from the server's current keymap, so Escape is found whatever the layout.
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    XSync(display, False);
}

void XInputInjector::requestClose(std::uintptr_t window)
{
    ::Display *display = m_display->handle;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is the form in which a window
    // manager asks a top-level window to close.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window, which is the
    // application.
    XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
    XSync(display, False);
}

} // namespace velmorant::testsystem
