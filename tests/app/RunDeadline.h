// A deadline on real time for a piece of a test that could hang: a run that never ends,
// whether it keeps pumping or blocks outside any pump, ends the test program with a message
// that names the test, instead of waiting for the test's timeout or forever.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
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
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    std::thread m_watch; // last: started once the members above exist
};

} // namespace velmorant::testing
