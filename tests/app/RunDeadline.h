// A deadline on real time for a piece of a test that could hang: a run that never ends,
// whether it keeps pumping or blocks outside any pump, ends the test program with a message
// that names the test, instead of waiting for the test's timeout or forever.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace velmorant::testing {

class RunDeadline
{
public:
    // what: what has to end in time ("the chart run").
    RunDeadline(std::chrono::seconds limit, std::string what);
    ~RunDeadline();
    RunDeadline(const RunDeadline &) = delete;
    RunDeadline &operator=(const RunDeadline &) = delete;

private:
    std::atomic<bool> m_ended{false};
    std::thread m_watch; // last: started once the flag exists
};

} // namespace velmorant::testing
