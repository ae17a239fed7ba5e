// The ordered pipeline on its own: chunks finish in the order read whatever
// the threads, the chunks and bytes in flight stay within their bounds, and a
// step's exception reaches the caller.
#include "cases/orderedpipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using sluvara::cases::OrderedPipeline;

struct CountingSteps {
    struct Chunk {
        int number = 0;
        std::size_t bytes = 0;
        int computed = -1;
    };
    struct Workspace {};

    int chunks = 0;
    int throwAt = -1;
    int nextRead = 0;
    std::vector<int> finished;
    std::atomic<std::size_t> inFlight{0};
    std::atomic<std::size_t> mostInFlight{0};
    std::atomic<int> chunksInFlight{0};
    std::atomic<int> mostChunks{0};

    bool read(Chunk &chunk)
    {
        if (nextRead == chunks)
            return false;
        chunk.number = nextRead++;
        chunk.bytes = 100 + static_cast<std::size_t>(chunk.number % 7) * 100;
        return true;
    }
    static std::size_t reserve(const Chunk &chunk) { return chunk.bytes; }
    // A chunk computed has been let into the window.
    void compute(Chunk &chunk, Workspace &)
    {
        const std::size_t now = inFlight += chunk.bytes;
        for (std::size_t most = mostInFlight; now > most && !mostInFlight.compare_exchange_weak(most, now);) {
        }
        const int count = ++chunksInFlight;
        for (int most = mostChunks; count > most && !mostChunks.compare_exchange_weak(most, count);) {
        }
        if (chunk.number == throwAt)
            throw std::runtime_error("step failed");
        // Later chunks finish sooner, so that they complete out of order.
        std::this_thread::sleep_for(std::chrono::microseconds((chunks - chunk.number) % 5 * 50));
        chunk.computed = chunk.number;
    }
    static std::size_t held(const Chunk &chunk) { return chunk.bytes; }
    bool finish(Chunk &chunk)
    {
        finished.push_back(chunk.computed);
        inFlight -= chunk.bytes;
        --chunksInFlight;
        return true;
    }
};

}  // namespace

TEST(OrderedPipeline, FinishesInTheOrderReadWithinItsBounds)
{
    for (const unsigned jobs : {1u, 2u, 8u, 64u}) {
        SCOPED_TRACE(jobs);
        CountingSteps steps;
        steps.chunks = 500;
        OrderedPipeline<CountingSteps>(steps, {jobs, 6, 2000}).run();
        ASSERT_EQ(steps.finished.size(), 500u);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(steps.finished[static_cast<std::size_t>(i)], i);
        EXPECT_LE(steps.mostChunks.load(), 6);
        EXPECT_LE(steps.mostInFlight.load(), 2000u);
    }
}

TEST(OrderedPipeline, AStepsExceptionReachesTheCaller)
{
    CountingSteps steps;
    steps.chunks = 200;
    steps.throwAt = 37;
    OrderedPipeline<CountingSteps> pipeline(steps, {8, 16, 0});
    EXPECT_THROW(pipeline.run(), std::runtime_error);
    EXPECT_LT(steps.finished.size(), 200u);
}
