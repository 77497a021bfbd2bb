#include "RunDeadline.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace velmorant::testing {

namespace {

std::string currentTestName()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return "(no test)";
    return std::string(test->test_suite_name()) + '.' + test->name();
}

} // namespace

RunDeadline::RunDeadline(std::chrono::seconds limit, std::string what)
    : m_watch([this, limit, what = std::move(what), test = currentTestName()] {
          std::unique_lock lock(m_mutex);
          if (m_changed.wait_for(lock, limit, [this] { return m_ended; }))
              return;
          // Standard output: a test may have standard error caught in a file.
          std::fprintf(stdout, "\n%s: %s has not ended after %lld s; the test program stops.\n",
                       test.c_str(), what.c_str(), static_cast<long long>(limit.count()));
          std::fflush(stdout);
          std::_Exit(EXIT_FAILURE);
      })
{
}

RunDeadline::~RunDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_one();
    m_watch.join();
}

} // namespace velmorant::testing
