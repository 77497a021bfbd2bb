#include "export/StepWriterThread.h"

namespace velmorant {

StepWriterThread::StepWriterThread(PlottedStepCsv &csv) : m_csv(csv), m_thread([this] { run(); }) {}

StepWriterThread::~StepWriterThread()
{
    try {
        finish();
    } catch (...) {
        // The writer's failure was the caller's to take from finish().
    }
}

void StepWriterThread::handOver()
{
    std::unique_lock lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_full.push_back(std::move(m_filling));
    m_changed.notify_all();
    if (m_free.empty() && m_made < Batches) {
        ++m_made;
        lock.unlock();
        m_filling = std::make_unique<PlottedSteps>();
        return;
    }
    m_changed.wait(lock, [this] { return !m_free.empty() || m_failure; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_filling = std::move(m_free.back());
    m_free.pop_back();
}

void StepWriterThread::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    {
        std::lock_guard lock(m_mutex);
        if (m_filling && !m_filling->empty())
            m_full.push_back(std::move(m_filling));
        m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void StepWriterThread::run()
{
    for (;;) {
        std::unique_ptr<PlottedSteps> batch;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_full.empty() || m_closing; });
            if (m_full.empty())
                return; // closing, and everything written
            batch = std::move(m_full.front());
            m_full.pop_front();
        }
        try {
            m_csv.write(*batch);
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_full.clear();
            m_changed.notify_all();
            return;
        }
        batch->clear();
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(batch));
        }
        m_changed.notify_all();
    }
}

} // namespace velmorant
