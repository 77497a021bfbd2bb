#include "RunDeadline.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace velmorant::testing {

namespace {

// How often the watch looks at the flag: what the end of a run may wait for its watch.
constexpr auto LookInterval = std::chrono::milliseconds(10);

std::string currentTestName()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return "(no test)";
    return std::string(test->test_suite_name()) + '.' + test->name();
}

} // namespace

// The watch looks at an atomic flag now and then rather than waiting on a condition: once a
// test program has started a process through QProcess (its FTP server), ThreadSanitizer no
// longer sees the main thread's locks, and would report a mutex-guarded flag as a race.
RunDeadline::RunDeadline(std::chrono::seconds limit, std::string what)
    : m_watch([this, limit, what = std::move(what), test = currentTestName()] {
          const auto deadline = std::chrono::steady_clock::now() + limit;
          while (!m_ended.load()) {
              if (std::chrono::steady_clock::now() >= deadline) {
                  // Standard output: a test may have standard error caught in a file.
                  std::fprintf(stdout,
                               "\n%s: %s has not ended after %lld s; the test program stops.\n",
                               test.c_str(), what.c_str(), static_cast<long long>(limit.count()));
                  std::fflush(stdout);
                  std::_Exit(EXIT_FAILURE);
              }
              std::this_thread::sleep_for(LookInterval);
          }
      })
{
}

RunDeadline::~RunDeadline()
{
    m_ended = true;
    m_watch.join();
}

} // namespace velmorant::testing
