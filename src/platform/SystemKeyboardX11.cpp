// Synthetic keys on an X11 display, through the XTest extension. The display is the one the
// application's windows live on; without one (offscreen, Wayland) nothing is sent.
#include "platform/SyntheticKeys.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <qguiapplication_platform.h>

namespace velmorant {

namespace {

// Only the three chord keys have a keysym here; any other virtual key gives NoSymbol, which
// scanCode turns into 0.
KeySym keySymOf(std::uint8_t virtualKey)
{
    switch (virtualKey) {
    case LeftWindowsKey:
        return XK_Super_L;
    case LeftAltKey:
        return XK_Alt_L;
    case PrintScreenKey:
        return XK_Print;
    default:
        return NoSymbol;
    }
}

class X11Keyboard final : public SyntheticKeyboard
{
public:
    // The display belongs to the application and is never closed here.
    explicit X11Keyboard(Display *display) : m_display(display) {}

    std::uint32_t scanCode(std::uint8_t virtualKey) override
    {
        const KeySym symbol = keySymOf(virtualKey);
        // The scan code on X11 is the display's keycode for the keysym; XKeysymToKeycode gives 0
        // when no key carries the symbol.
        return symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
    }

    void send(std::span<const SyntheticKey> keys) override
    {
        for (const SyntheticKey &key : keys) {
            if (key.scanCode == 0)
                continue; // this keyboard has no such key
            // An event with KeyUpFlag is sent as a release, any other as a press; CurrentTime
            // sends it with no delay.
            XTestFakeKeyEvent(m_display, key.scanCode, (key.flags & KeyUpFlag) ? False : True,
                              CurrentTime);
        }
        // The requests wait in Xlib's output buffer until flushed; without this the keys could
        // reach the server only with some later request.
        XFlush(m_display);
    }

private:
    Display *m_display;
};

class NoKeyboard final : public SyntheticKeyboard
{
public:
    std::uint32_t scanCode(std::uint8_t) override { return 0; }
    void send(std::span<const SyntheticKey>) override {}
};

// Asks the server whether it offers XTest; without it SystemKeyboard falls back to NoKeyboard.
bool hasXTest(Display *display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

} // namespace

std::unique_ptr<SyntheticKeyboard> SystemKeyboard()
{
    // The X11 native interface is there only when the application runs on an X11 display; without
    // an application, offscreen or on Wayland it is null and NoKeyboard is returned.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (display && hasXTest(display))
        return std::make_unique<X11Keyboard>(display);
    return std::make_unique<NoKeyboard>();
}

} // namespace velmorant
