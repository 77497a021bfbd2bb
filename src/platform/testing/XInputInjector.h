// Input as a user makes it on an X display: the X server itself (XTest) moves the pointer,
// clicks and types, and a close request arrives as a window manager sends it. The events
// reach the application through its platform connection like real input.
#pragma once

#include <cstdint>
#include <memory>

namespace velmorant::testsystem {

class XInputInjector
{
public:
    // Opens the display named by DISPLAY; isOpen() is false when there is none.
    XInputInjector();
    ~XInputInjector();
    XInputInjector(const XInputInjector &) = delete;
    XInputInjector &operator=(const XInputInjector &) = delete;

    bool isOpen() const;

    // Each returns once the X server has processed the request (and sent out its events).
    void click(int globalX, int globalY);
    void pressEscape();
    void requestClose(std::uintptr_t window); // WM_DELETE_WINDOW for a top-level X window

private:
    struct Display;
    std::unique_ptr<Display> m_display;
};

} // namespace velmorant::testsystem
