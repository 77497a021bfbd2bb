/*
 * add() fills a batch on the caller's thread, and handOver() queues it and takes a free one. run()
 * writes full batches and returns them cleared. finish() sends the partial batch, closes the
 * queue, joins, then rethrows the writer's failure.
 */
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
    m_batches.handOver(std::move(m_filling));
    m_filling = m_batches.takeFree();
}

void StepWriterThread::finish()
{
    if (m_finished)
        return;
    // Set first so a second call, including the destructor's, returns at once even if this one
    // throws.
    m_finished = true;
    if (m_filling && !m_filling->empty())
        m_batches.handOver(std::move(m_filling));
    // Closing lets takeFull() return null, so run() ends and join() returns.
    m_batches.close();
    m_thread.join();
    if (const std::exception_ptr failure = m_batches.failure())
        std::rethrow_exception(failure);
}

void StepWriterThread::run()
{
    while (std::unique_ptr<PlottedSteps> batch = m_batches.takeFull()) {
        try {
            m_csv.write(*batch);
        } catch (...) {
            m_batches.fail(std::current_exception());
            return;
        }
        batch->clear();
        m_batches.giveBack(std::move(batch));
    }
}

} // namespace velmorant
