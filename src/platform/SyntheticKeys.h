// Synthetic keyboard input of the operating system, and the screenshot chord sent with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace velmorant {

// One key event as the system's keyboard input takes it: the virtual key, the scan code the
// system maps it to, and the flags (KeyUpFlag for a release, the extended-key flag never).
struct SyntheticKey
{
    std::uint8_t virtualKey;
    std::uint32_t scanCode;
    std::uint32_t flags;
    friend bool operator==(const SyntheticKey &, const SyntheticKey &) = default;
};

inline constexpr std::uint32_t KeyUpFlag = 2;

inline constexpr std::uint8_t LeftWindowsKey = 0x5B;
inline constexpr std::uint8_t LeftAltKey = 0xA4;
inline constexpr std::uint8_t PrintScreenKey = 0x2C;

// The system's own shortcut for a screenshot of the active window: left Windows key, left
// Alt and Print Screen down, then up in reverse order.
struct ChordStep
{
    std::uint8_t virtualKey;
    bool keyUp;
};
inline constexpr std::array<ChordStep, 6> ScreenshotChord = {{
    {LeftWindowsKey, false},
    {LeftAltKey, false},
    {PrintScreenKey, false},
    {PrintScreenKey, true},
    {LeftAltKey, true},
    {LeftWindowsKey, true},
}};

// The keyboard of the desktop the program runs on.
class SyntheticKeyboard
{
public:
    virtual ~SyntheticKeyboard() = default;
    // The scan code the system maps a virtual key to (0 when it maps it to none).
    virtual std::uint32_t scanCode(std::uint8_t virtualKey) = 0;
    // Sends the events in order, as one input sequence.
    virtual void send(std::span<const SyntheticKey> keys) = 0;
};

// A mapped scan code that does not fit a key event's byte.
class ScanCodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Sends ScreenshotChord through the keyboard, every scan code mapped first. Throws
// ScanCodeError, before anything is sent, when a scan code is above 255.
void SendScreenshotChord(SyntheticKeyboard &keyboard);

// The keyboard of this desktop: SendInput on Windows, XTest on an X11 display; on any other
// (offscreen, Wayland) nothing is sent.
std::unique_ptr<SyntheticKeyboard> SystemKeyboard();

} // namespace velmorant
