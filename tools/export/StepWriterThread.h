#pragma once

#include "export/PlottedStepCsv.h"
#include "export/PlottedSteps.h"
#include "replay/BatchQueue.h"

#include <memory>
#include <thread>

namespace velmorant {

// Makes the CSV rows of plotted steps on a thread of its own, in the order the steps
// were added: the replay stays on its thread and in its order, and the rows' making
// runs beside it on the second core. The steps go over in batches, of which only a few
// exist at once, so memory stays small whichever side is faster.
class StepWriterThread
{
public:
    // `csv` is used by the thread alone until finish() returns.
    explicit StepWriterThread(PlottedStepCsv &csv);
    // Waits until every step added has been written.
    ~StepWriterThread();
    StepWriterThread(const StepWriterThread &) = delete;
    StepWriterThread &operator=(const StepWriterThread &) = delete;

    // Copies the chart's latest step (PlottedSteps::add) to be written. Rethrows what
    // stopped the thread from writing, if anything did.
    void add(qsizetype stockOrder, QStringView stock, const StepChart &chart)
    {
        m_filling->add(stockOrder, stock, chart);
        if (m_filling->size() >= BatchSteps)
            handOver();
    }

    // Hands over the steps added and waits until they are written. Rethrows what stopped
    // the thread from writing, if anything did.
    void finish();

private:
    static constexpr std::size_t BatchSteps = 2048;

    void handOver();
    void run();

    PlottedStepCsv &m_csv;
    BatchQueue<PlottedSteps> m_batches;
    std::unique_ptr<PlottedSteps> m_filling = m_batches.takeFree();
    bool m_finished = false;
    std::thread m_thread; // last: started once everything it uses is there
};

} // namespace velmorant
