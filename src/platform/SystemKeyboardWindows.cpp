// Synthetic keys on Windows: SendInput with the scan codes MapVirtualKey gives.
#include "platform/SyntheticKeys.h"

#include <vector>
#include <windows.h>

namespace velmorant {

namespace {

class WindowsKeyboard final : public SyntheticKeyboard
{
public:
    std::uint32_t scanCode(std::uint8_t virtualKey) override
    {
        // Map type 0 turns a virtual key into its scan code, and gives 0 for a key with no
        // mapping.
        return MapVirtualKeyW(virtualKey, 0);
    }

    void send(std::span<const SyntheticKey> keys) override
    {
        std::vector<INPUT> inputs(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = keys[i].virtualKey;
            // Codes from SendScreenshotChord are at most 255, so the cast to WORD keeps them
            // whole.
            inputs[i].ki.wScan = static_cast<WORD>(keys[i].scanCode);
            // KeyUpFlag has the value of KEYEVENTF_KEYUP, so the flags pass straight through.
            inputs[i].ki.dwFlags = keys[i].flags;
            inputs[i].ki.time = 0;
            inputs[i].ki.dwExtraInfo = 0;
        }
        // One SendInput call puts all the events into the input stream together, with no other
        // input between them.
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }
};

} // namespace

std::unique_ptr<SyntheticKeyboard> SystemKeyboard()
{
    return std::make_unique<WindowsKeyboard>();
}

} // namespace velmorant
