/*
 * Tests LargeBuffer, a block of memory that comes zeroed, can be cut down with shrink and can be
 * moved. The parameterised test fills the whole buffer with a pattern, shrinks it and checks that
 * the kept head is unchanged and still writable. Sizes are set against HugePageBytes, so both
 * small and huge pages are covered, with cuts inside or below a huge page. Two more tests cover
 * moves and a buffer of no bytes.
 */
#include "platform/LargeBuffer.h"

#include "platform/MemoryHints.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace velmorant;

namespace {

struct BufferCase
{
    const char *name;
    std::size_t bytes;
    // Must be between 1 and bytes: the test reads data()[keep - 1] after shrinking.
    std::size_t keep; // what shrink keeps
};

class LargeBufferCases : public ::testing::TestWithParam<BufferCase>
{
};

// Depends on the position, so a byte lost or moved by shrink shows up; at / 4096 shifts the
// sequence each 4096 bytes, e.g. at = 4097 gives 28680, stored as 8.
unsigned char pattern(std::size_t at)
{
    return static_cast<unsigned char>(at * 7 + at / 4096);
}

// The memory comes zeroed, takes what is written everywhere in it, and keeps the first
// bytes, and their room, when the rest is given back.
TEST_P(LargeBufferCases, IsZeroedWritableAndKeepsItsHeadWhenShrunk)
{
    const BufferCase &param = GetParam();
    LargeBuffer buffer(param.bytes);
    ASSERT_NE(buffer.data(), nullptr);
    ASSERT_EQ(buffer.size(), param.bytes);
    // Samples every 997th byte rather than all of them; the odd stride lands at varied offsets
    // inside pages.
    for (std::size_t at = 0; at < param.bytes; at += 997)
        ASSERT_EQ(buffer.data()[at], 0) << at;
    for (std::size_t at = 0; at < param.bytes; ++at)
        buffer.data()[at] = static_cast<char>(pattern(at));

    buffer.shrink(param.keep);
    EXPECT_EQ(buffer.size(), param.keep);
    for (std::size_t at = 0; at < param.keep; ++at)
        ASSERT_EQ(static_cast<unsigned char>(buffer.data()[at]), pattern(at)) << at;
    // The kept bytes can still be written.
    for (std::size_t at = 0; at < param.keep; ++at)
        buffer.data()[at] = 1;
    EXPECT_EQ(buffer.data()[param.keep - 1], 1);
}

// Cuts: most of one huge page, just past the first of three huge pages with a partial tail, and
// down below a single huge page.
INSTANTIATE_TEST_SUITE_P(
    LargeBuffer, LargeBufferCases,
    ::testing::Values(BufferCase{"small_pages", 100'000, 5'000},
                      BufferCase{"one_huge_page", HugePageBytes, HugePageBytes - 1},
                      BufferCase{"huge_pages_cut_inside_one", 3 * HugePageBytes + 12'345,
                                 HugePageBytes + 1},
                      BufferCase{"huge_pages_cut_to_small_ones", 3 * HugePageBytes, 10'000}),
    [](const auto &info) { return std::string(info.param.name); });

// The moved-from buffer is left with a null pointer and size 0, and the target has the same
// pointer, so the memory changes hands without copying; move assignment also replaces a buffer
// that already held 100 bytes.
TEST(LargeBuffer, MovesItsMemoryAlong)
{
    LargeBuffer first(HugePageBytes * 2);
    first.data()[HugePageBytes] = 'x';
    char *const data = first.data();
    LargeBuffer second(std::move(first));
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(second.data(), data);
    EXPECT_EQ(second.data()[HugePageBytes], 'x');

    LargeBuffer third(100);
    third = std::move(second);
    EXPECT_EQ(second.data(), nullptr);
    EXPECT_EQ(third.data(), data);
    EXPECT_EQ(third.size(), HugePageBytes * 2);
}

// A buffer of no bytes reports size 0, and shrink(0) on it is accepted.
TEST(LargeBuffer, OfNoBytesHoldsNothing)
{
    LargeBuffer empty(0);
    EXPECT_EQ(empty.size(), 0u);
    empty.shrink(0);
    EXPECT_EQ(empty.size(), 0u);
}

} // namespace
