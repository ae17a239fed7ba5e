// An ordered parallel pipeline: work read in chunks, computed on several
// threads, and finished (written) in the order it was read, with a bounded
// number of chunks and bytes in flight however long the input.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sluvara::cases {

// What a pipeline is told to do with its chunks. Each thread keeps one
// `Workspace` from chunk to chunk.
//   bool read(Chunk &)                 the next chunk in order; false at the end
//                                      (one thread at a time, in order)
//   std::size_t reserve(const Chunk &) the bytes a chunk read may come to, counted
//                                      while it is in flight
//   void compute(Chunk &, Workspace &) on any thread, several at once
//   std::size_t held(const Chunk &)    the bytes a computed chunk holds
//   bool finish(Chunk &)               in the order read, one at a time, on
//                                      whichever thread holds the turn; false
//                                      stops the reading (a failed write)
// A caller that must finish on a thread of its own kind (Python's, holding
// its interpreter's lock) takes that lock inside finish.
template <class Steps>
concept PipelineSteps = requires
{
    typename Steps::Chunk;
    typename Steps::Workspace;
};

struct PipelineLimits {
    unsigned jobs = 1;  // threads, the calling one included
    std::size_t maxChunks = 1;  // chunks read and not yet finished
    std::size_t maxBytes = 0;  // their reserved bytes; 0: no bound
};

// Runs `steps` to the end of its input. Every thread reads, computes and
// finishes: a thread that computed the next chunk in order takes the
// finisher's turn and finishes every chunk that is next. Three locks: one for
// reading, one for the window of chunks in flight, and the finisher's turn,
// held by one thread at a time.
template <PipelineSteps Steps>
class OrderedPipeline {
public:
    using Chunk = typename Steps::Chunk;
    using Workspace = typename Steps::Workspace;

    OrderedPipeline(Steps &steps, PipelineLimits limits)
        : m_steps(steps), m_jobs(std::max(1u, limits.jobs)),
          m_maxChunks(std::max<std::size_t>(1, limits.maxChunks)), m_maxBytes(limits.maxBytes),
          m_done(m_maxChunks, nullptr)
    {
    }

    // Returns once every chunk read is finished, or rethrows the first
    // exception a step threw on any thread (the reading stops at once).
    void run()
    {
        std::vector<std::thread> threads;
        threads.reserve(m_jobs - 1);
        for (unsigned i = 1; i < m_jobs; ++i)
            threads.emplace_back([this] { work(); });
        work();
        for (std::thread &thread : threads)
            thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    struct Slot {
        Chunk chunk;
        long long seq = 0;
        std::size_t reserved = 0;
    };

    bool roomFor(std::size_t bytes) const
    {
        return m_maxBytes == 0 || m_bytesInFlight == 0 || m_bytesInFlight + bytes <= m_maxBytes;
    }

    void work()
    {
        try {
            Workspace workspace;
            while (Slot *slot = take()) {
                m_steps.compute(slot->chunk, workspace);
                finish(slot);
            }
        } catch (...) {
            std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
            m_stop = true;
            m_room.notify_all();
        }
    }

    // The next chunk read, or null at the end of the input (or once stopped).
    Slot *take()
    {
        std::lock_guard readLock(m_readMutex);
        Slot *slot;
        {
            std::unique_lock lock(m_mutex);
            m_room.wait(lock, [&] {
                const bool empty = m_nextSeq == m_nextFinish;
                return m_ended || m_stop || empty ||
                       (m_nextSeq - m_nextFinish < static_cast<long long>(m_maxChunks) &&
                        (m_maxBytes == 0 || m_bytesInFlight < m_maxBytes));
            });
            if (m_ended || m_stop)
                return nullptr;
            if (m_free.empty()) {
                m_slots.push_back(std::make_unique<Slot>());
                m_free.push_back(m_slots.back().get());
            }
            slot = m_free.back();
            m_free.pop_back();
        }
        const bool any = m_steps.read(slot->chunk);
        std::unique_lock lock(m_mutex);
        if (!any) {
            m_ended = true;
            m_free.push_back(slot);
            m_room.notify_all();
            return nullptr;
        }
        // Now that its size is known, the chunk waits until its worst case
        // fits beside what is in flight (or nothing is).
        slot->reserved = m_steps.reserve(slot->chunk);
        m_room.wait(lock, [&] { return m_stop || roomFor(slot->reserved); });
        slot->seq = m_nextSeq++;
        m_bytesInFlight += slot->reserved;
        return slot;
    }

    // Hands a computed chunk to the finisher's turn; takes the turn when no
    // thread has it and finishes every chunk that is next in order.
    void finish(Slot *slot)
    {
        const std::size_t held = std::min(m_steps.held(slot->chunk), slot->reserved);
        std::unique_lock lock(m_mutex);
        m_bytesInFlight -= slot->reserved - held;
        slot->reserved = held;
        m_room.notify_all();
        m_done[static_cast<std::size_t>(slot->seq) % m_maxChunks] = slot;
        if (m_finishing)
            return;
        m_finishing = true;
        for (;;) {
            Slot *&next = m_done[static_cast<std::size_t>(m_nextFinish) % m_maxChunks];
            if (!next || next->seq != m_nextFinish)
                break;
            Slot *finishing = next;
            next = nullptr;
            lock.unlock();
            const bool goOn = m_steps.finish(finishing->chunk);
            lock.lock();
            if (!goOn)
                m_stop = true;  // the readers stop; what is in flight is still finished
            ++m_nextFinish;
            m_bytesInFlight -= finishing->reserved;
            m_free.push_back(finishing);
            m_room.notify_all();
        }
        m_finishing = false;
    }

    Steps &m_steps;
    const unsigned m_jobs;
    const std::size_t m_maxChunks;
    const std::size_t m_maxBytes;

    std::mutex m_readMutex;  // reading

    std::mutex m_mutex;  // everything below
    std::condition_variable m_room;  // a reader waits for room in the window
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<Slot *> m_free;
    std::vector<Slot *> m_done;  // computed, by seq modulo the window
    long long m_nextSeq = 0;
    long long m_nextFinish = 0;
    std::size_t m_bytesInFlight = 0;
    bool m_finishing = false;
    bool m_ended = false;
    bool m_stop = false;
    std::exception_ptr m_failure;  // the first a step threw
};

}  // namespace sluvara::cases
