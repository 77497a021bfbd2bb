#include "replay/BatchQueue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace velmorant;

namespace {

// A batch that counts how many of its kind exist at once.
struct CountedBatch
{
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> mostAlive{0};

    CountedBatch()
    {
        const int now = ++alive;
        int most = mostAlive.load();
        while (now > most && !mostAlive.compare_exchange_weak(most, now)) {
        }
    }
    ~CountedBatch() { --alive; }
    CountedBatch(const CountedBatch &) = delete;
    CountedBatch &operator=(const CountedBatch &) = delete;

    std::vector<int> values;
};

class BatchQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CountedBatch::alive = 0;
        CountedBatch::mostAlive = 0;
    }
};

// Everything handed over arrives in order, while no more than four batches ever exist,
// however far the producer would run ahead.
TEST_F(BatchQueueTest, HandsBatchesOverInOrderWithAtMostFourInExistence)
{
    constexpr int Batches = 200;
    constexpr int PerBatch = 50;
    std::vector<int> received;
    {
        BatchQueue<CountedBatch> queue;
        std::thread producer([&queue] {
            int next = 0;
            for (int b = 0; b < Batches; ++b) {
                std::unique_ptr<CountedBatch> batch = queue.takeFree();
                for (int k = 0; k < PerBatch; ++k)
                    batch->values.push_back(next++);
                queue.handOver(std::move(batch));
            }
            queue.close();
        });
        while (std::unique_ptr<CountedBatch> batch = queue.takeFull()) {
            received.insert(received.end(), batch->values.begin(), batch->values.end());
            batch->values.clear();
            queue.giveBack(std::move(batch));
        }
        producer.join();
    }
    ASSERT_EQ(received.size(), static_cast<std::size_t>(Batches * PerBatch));
    for (std::size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ(received[i], static_cast<int>(i));
    EXPECT_LE(CountedBatch::mostAlive.load(), static_cast<int>(BatchQueue<CountedBatch>::Batches));
    EXPECT_EQ(CountedBatch::alive.load(), 0);
}

// A producer that fails has its batches before the failure taken first, then the failure.
TEST_F(BatchQueueTest, ProducersFailureReachesTheConsumerAfterItsBatches)
{
    BatchQueue<CountedBatch> queue;
    std::thread producer([&queue] {
        for (int b = 0; b < 3; ++b) {
            std::unique_ptr<CountedBatch> batch = queue.takeFree();
            batch->values.push_back(b);
            queue.handOver(std::move(batch));
        }
        queue.fail(std::make_exception_ptr(std::runtime_error("decoding failed")));
    });
    producer.join();
    for (int b = 0; b < 3; ++b) {
        const std::unique_ptr<CountedBatch> batch = queue.takeFull();
        ASSERT_NE(batch, nullptr);
        EXPECT_EQ(batch->values.front(), b);
    }
    EXPECT_THROW(queue.takeFull(), std::runtime_error);
}

// A consumer that fails stops a producer waiting for room: the producer gets the failure.
TEST_F(BatchQueueTest, ConsumersFailureReachesAWaitingProducer)
{
    BatchQueue<CountedBatch> queue;
    std::atomic<bool> producerGotFailure = false;
    std::thread producer([&] {
        try {
            for (;;)
                queue.handOver(queue.takeFree()); // four, then it waits for one back
        } catch (const std::runtime_error &) {
            producerGotFailure = true;
        }
    });
    const std::unique_ptr<CountedBatch> first = queue.takeFull();
    ASSERT_NE(first, nullptr);
    queue.fail(std::make_exception_ptr(std::runtime_error("writing failed")));
    producer.join();
    EXPECT_TRUE(producerGotFailure);
}

// A consumer that stops early releases a producer waiting for room, which then ends.
TEST_F(BatchQueueTest, StoppingReleasesAWaitingProducer)
{
    BatchQueue<CountedBatch> queue;
    int handedOver = 0;
    std::thread producer([&] {
        while (std::unique_ptr<CountedBatch> batch = queue.takeFree()) {
            queue.handOver(std::move(batch));
            ++handedOver;
        }
    });
    ASSERT_NE(queue.takeFull(), nullptr);
    queue.stop();
    producer.join();
    EXPECT_GE(handedOver, 1);
    EXPECT_LE(handedOver, static_cast<int>(BatchQueue<CountedBatch>::Batches));
}

} // namespace
