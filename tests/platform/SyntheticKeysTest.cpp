/*
 * Tests SendScreenshotChord against a recording keyboard that turns each virtual key into a scan
 * code by adding a fixed offset and keeps the one batch it is sent. One test checks the six keys
 * and their order in a single send. The other checks that scan codes must fit in one byte and that
 * a code over that throws ScanCodeError before anything is sent.
 */
#include "platform/SyntheticKeys.h"

#include <gtest/gtest.h>
#include <vector>

using namespace velmorant;

namespace {

// Maps every virtual key to itself plus an offset and keeps what it is asked to send.
class RecordingKeyboard final : public SyntheticKeyboard
{
public:
    explicit RecordingKeyboard(std::uint32_t offset) : m_offset(offset) {}
    // Notes each key asked for in mapped before answering, so tests can see which keys were looked
    // up.
    std::uint32_t scanCode(std::uint8_t virtualKey) override
    {
        mapped.push_back(virtualKey);
        return virtualKey + m_offset;
    }
    void send(std::span<const SyntheticKey> keys) override
    {
        ++sends;
        sent.assign(keys.begin(), keys.end());
    }

    std::vector<std::uint8_t> mapped;
    std::vector<SyntheticKey> sent;
    int sends = 0;

private:
    std::uint32_t m_offset;
};

TEST(ScreenshotChord, SendsWindowsAltPrintDownThenUpInReverseAsOneSequence)
{
    RecordingKeyboard keyboard(0);
    SendScreenshotChord(keyboard);
    // With offset 0 each scan code equals its virtual key; the last field is 0 for the three
    // presses and 2 for the same keys released in reverse.
    const std::vector<SyntheticKey> expected = {{0x5B, 0x5B, 0}, {0xA4, 0xA4, 0}, {0x2C, 0x2C, 0},
                                                {0x2C, 0x2C, 2}, {0xA4, 0xA4, 2}, {0x5B, 0x5B, 2}};
    EXPECT_EQ(keyboard.sends, 1);
    EXPECT_EQ(keyboard.sent, expected);
}

TEST(ScreenshotChord, AScanCodeAboveOneByteIsAnErrorBeforeAnythingIsSent)
{
    RecordingKeyboard fits(255 - 0xA4); // the largest mapped code is exactly 255
    EXPECT_NO_THROW(SendScreenshotChord(fits));

    // One more than the fitting offset takes the largest code to 256; sends staying 0 shows that
    // every code is checked before the batch goes out.
    RecordingKeyboard tooLarge(256 - 0xA4);
    EXPECT_THROW(SendScreenshotChord(tooLarge), ScanCodeError);
    EXPECT_EQ(tooLarge.sends, 0);
}

} // namespace
