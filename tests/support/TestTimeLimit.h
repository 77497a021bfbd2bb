// How long a test may wait inside itself for a program it started or a window to show: well
// within the time CTest gives the whole test, so a wait that runs out fails with its own
// message naming what it waited for, not with CTest's kill.
#pragma once

namespace velmorant::testsupport {

inline constexpr int TestTimeLimitMs = VELMORANT_TEST_TIMEOUT_SECONDS * 1000;
inline constexpr int InnerWaitMs = TestTimeLimitMs * 2 / 3;

} // namespace velmorant::testsupport
