/*
 * SendScreenshotChord maps every step of the chord to a scan code before sending any, so a code
 * above 255 throws ScanCodeError with no key pressed. The six events then go to the keyboard in
 * one send call.
 */
#include "platform/SyntheticKeys.h"

#include <string>

namespace velmorant {

void SendScreenshotChord(SyntheticKeyboard &keyboard)
{
    std::array<SyntheticKey, ScreenshotChord.size()> keys{};
    for (std::size_t i = 0; i < ScreenshotChord.size(); ++i) {
        const ChordStep step = ScreenshotChord[i];
        const std::uint32_t scanCode = keyboard.scanCode(step.virtualKey);
        if (scanCode > 255) {
            throw ScanCodeError("virtual key " + std::to_string(step.virtualKey) +
                                " maps to scan code " + std::to_string(scanCode));
        }
        keys[i] = {step.virtualKey, scanCode, step.keyUp ? KeyUpFlag : 0u};
    }
    keyboard.send(keys);
}

} // namespace velmorant
