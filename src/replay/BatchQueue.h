// Work handed from one thread to another in batches.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace velmorant {

// Batches handed from a producing thread to a consuming one in order, and given back for
// reuse. At most four exist at once, so the producer runs at most that far ahead and
// memory stays small whichever side is faster. What stops one side is handed to the other.
template <typename Batch> class BatchQueue
{
public:
    static constexpr std::size_t Batches = 4;

    // The producer's side.

    // A batch to fill: one given back, a new one while fewer than Batches exist, or else
    // the next one given back. Nothing once the consumer has stopped. Rethrows what
    // stopped the consumer.
    std::unique_ptr<Batch> takeFree()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(
            lock, [this] { return !m_free.empty() || m_made < Batches || m_stopped || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (m_stopped)
            return nullptr;
        if (m_free.empty()) {
            ++m_made;
            lock.unlock();
            return std::make_unique<Batch>();
        }
        std::unique_ptr<Batch> batch = std::move(m_free.back());
        m_free.pop_back();
        return batch;
    }

    // Hands a filled batch over; returns how many wait for the consumer now. A batch for
    // a consumer that has stopped or failed is dropped.
    std::size_t handOver(std::unique_ptr<Batch> batch)
    {
        std::size_t waiting = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped || m_failure)
                return 0;
            m_full.push_back(std::move(batch));
            waiting = m_full.size();
        }
        m_changed.notify_all();
        return waiting;
    }

    // No batch follows the ones handed over.
    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }

    // The consumer's side.

    // The next batch handed over, once there is one. Nothing once the producer has closed
    // and every batch is taken. Rethrows what stopped the producer, once the batches it
    // handed over before are taken.
    std::unique_ptr<Batch> takeFull()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty() || m_closed || m_failure; });
        if (m_full.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return nullptr;
        }
        std::unique_ptr<Batch> batch = std::move(m_full.front());
        m_full.pop_front();
        return batch;
    }

    // Gives a batch back for the producer to fill again (emptied by the caller).
    void giveBack(std::unique_ptr<Batch> batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(batch));
        }
        m_changed.notify_all();
    }

    // No more batches are wanted: the producer's takeFree gives nothing from now on.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }

    // Either side: what stopped it, for the other side to rethrow.
    void fail(std::exception_ptr failure)
    {
        {
            std::lock_guard lock(m_mutex);
            m_failure = std::move(failure);
        }
        m_changed.notify_all();
    }

    // What stopped a side, if anything did.
    std::exception_ptr failure()
    {
        std::lock_guard lock(m_mutex);
        return m_failure;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_full;  // handed over, in order
    std::vector<std::unique_ptr<Batch>> m_free; // given back, for reuse
    std::size_t m_made = 0;                     // batches in existence
    bool m_closed = false;
    bool m_stopped = false;
    std::exception_ptr m_failure;
};

} // namespace velmorant
