// Desktops without synthetic keyboard input of ours: nothing is sent.
#include "platform/SyntheticKeys.h"

namespace velmorant {

namespace {

class NoKeyboard final : public SyntheticKeyboard
{
public:
    std::uint32_t scanCode(std::uint8_t) override { return 0; }
    void send(std::span<const SyntheticKey>) override {}
};

} // namespace

std::unique_ptr<SyntheticKeyboard> SystemKeyboard()
{
    return std::make_unique<NoKeyboard>();
}

} // namespace velmorant
