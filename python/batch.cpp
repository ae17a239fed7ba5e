#include "python/batch.h"

#include "python/conversions.h"
#include "python/results.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sluvara::python {

namespace {

// Computes the cases in chunks on `jobs` threads while the calling thread,
// holding the GIL only for that, turns each chunk's results into Python
// objects in input order. Workers stay within a window of chunks ahead of the
// conversion, so the C++ results in memory stay bounded.
template <typename Consume>
void RunBatch(const BatchInput &batch, unsigned jobs, Consume consume)
{
    const PauseCollector pauseCollector;

    constexpr std::size_t kChunk = 64;
    const std::size_t cases = batch.records.size();
    const std::size_t chunks = (cases + kChunk - 1) / kChunk;
    const auto chunkSize = [&](std::size_t chunk) {
        return std::min(cases, (chunk + 1) * kChunk) - chunk * kChunk;
    };
    const auto computeChunk = [&](std::size_t chunk, std::vector<BatchWorkspace> &workspaces) {
        const std::size_t first = chunk * kChunk;
        const std::size_t count = chunkSize(chunk);
        if (workspaces.size() < count)
            workspaces.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            ComputeBatchRowInto(batch.header, batch.records[first + i], workspaces[i]);
    };
    const auto consumeChunk = [&](std::size_t chunk, const std::vector<BatchWorkspace> &workspaces) {
        for (std::size_t i = 0; i < chunkSize(chunk); ++i)
            consume(chunk * kChunk + i, workspaces[i]);
        if (PyErr_CheckSignals() != 0)
            throw py::error_already_set();
    };

    jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(chunks, 1)));
    if (jobs <= 1) {
        std::vector<BatchWorkspace> results;
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            {
                py::gil_scoped_release release;
                computeChunk(chunk, results);
            }
            consumeChunk(chunk, results);
        }
        return;
    }

    const std::size_t window = 4 * static_cast<std::size_t>(jobs);
    std::vector<std::vector<BatchWorkspace>> slots(window);
    std::vector<char> done(window, 0);
    std::mutex mutex;
    std::condition_variable computed, consumed;
    std::size_t next = 0;  // the next chunk a worker takes
    std::size_t converted = 0;  // chunks the caller has finished with
    bool stop = false;
    std::exception_ptr failure;  // the first a worker met

    const auto work = [&] {
        for (;;) {
            std::size_t chunk;
            {
                std::unique_lock lock(mutex);
                consumed.wait(lock, [&] { return stop || next >= chunks || next < converted + window; });
                if (stop || next >= chunks)
                    return;
                chunk = next++;
            }
            std::vector<BatchWorkspace> &results = slots[chunk % window];
            std::exception_ptr failed;
            try {
                computeChunk(chunk, results);
            } catch (...) {
                failed = std::current_exception();  // out of memory: raised by the caller
            }
            std::lock_guard lock(mutex);
            done[chunk % window] = 1;
            if (failed && !failure)
                failure = failed;
            computed.notify_all();
            if (failure)
                return;
        }
    };

    std::vector<std::thread> workers;
    const auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        consumed.notify_all();
        py::gil_scoped_release release;
        for (std::thread &worker : workers)
            worker.join();
    };
    try {
        workers.reserve(jobs);
        for (unsigned i = 0; i < jobs; ++i)
            workers.emplace_back(work);
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            const std::size_t slot = chunk % window;
            {
                py::gil_scoped_release release;
                std::unique_lock lock(mutex);
                computed.wait(lock, [&] { return done[slot] != 0 || failure; });
                if (failure)
                    std::rethrow_exception(failure);
            }
            consumeChunk(chunk, slots[slot]);
            {
                std::lock_guard lock(mutex);
                done[slot] = 0;
                converted = chunk + 1;
            }
            consumed.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

}  // namespace

unsigned CheckedJobs(long jobs)
{
    if (jobs < 1 || jobs > 256)
        throw py::value_error("jobs takes a whole number from 1 to 256, not " + std::to_string(jobs));
    return static_cast<unsigned>(jobs);
}

// Reads the cases of an iterable and computes them on `jobs` threads, the
// GIL released there: a chunk of cases is handed to the threads as soon as
// it is read, so reading (which needs the GIL) and computing overlap. A
// wrong case raises at once; Ctrl-C stops it all and raises
// KeyboardInterrupt.
std::unique_ptr<BatchResults> BatchFromIterable(const py::handle &cases, unsigned jobs)
{
    constexpr std::size_t kChunk = 64;
    using Work = std::vector<std::pair<const CsvRecord *, StoredCase *>>;
    BatchInput batch;
    std::deque<StoredCase> stored;  // neither deque moves what it holds
    std::mutex mutex;
    std::condition_variable ready, ended;
    std::deque<Work> queue;
    bool inputEnded = false;
    bool stop = false;
    unsigned running = 0;
    std::exception_ptr failure;

    const auto work = [&] {
        std::exception_ptr failed;
        try {
            BatchWorkspace workspace;
            for (;;) {
                Work chunk;
                {
                    std::unique_lock lock(mutex);
                    ready.wait(lock, [&] { return stop || inputEnded || !queue.empty(); });
                    if (stop || queue.empty())
                        break;
                    chunk = std::move(queue.front());
                    queue.pop_front();
                }
                for (const auto &[record, result] : chunk) {
                    ComputeBatchRowInto(batch.header, *record, workspace);
                    StoreCase(workspace, *result);
                }
            }
        } catch (...) {
            failed = std::current_exception();  // out of memory: raised by the caller
        }
        std::lock_guard lock(mutex);
        if (failed && !failure) {
            failure = failed;
            stop = true;
            ready.notify_all();
        }
        --running;
        ended.notify_all();
    };

    std::vector<std::thread> workers;
    // Waits, the GIL released, for every thread to end; with `abandon` they
    // stop at their next chunk.
    const auto finish = [&](bool abandon) {
        {
            std::lock_guard lock(mutex);
            inputEnded = true;
            stop = stop || abandon;
        }
        ready.notify_all();
        py::gil_scoped_release release;
        std::unique_lock lock(mutex);
        while (running > 0) {
            if (ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; }))
                break;
            lock.unlock();
            bool interrupted;
            {
                py::gil_scoped_acquire acquire;
                interrupted = PyErr_CheckSignals() != 0;
            }
            lock.lock();
            if (interrupted) {
                stop = true;
                ready.notify_all();
            }
        }
        lock.unlock();
        for (std::thread &worker : workers)
            worker.join();
    };

    try {
        py::object iterator = Steal(PyObject_GetIter(cases.ptr()));
        workers.reserve(jobs);
        for (unsigned i = 0; i < jobs; ++i) {
            std::lock_guard lock(mutex);  // counted as it starts, before it can end
            workers.emplace_back(work);
            ++running;
        }
        Work chunk;
        long long caseNumber = 0;
        const auto hand = [&] {
            if (chunk.empty())
                return;
            {
                std::lock_guard lock(mutex);
                queue.push_back(std::move(chunk));
            }
            ready.notify_one();
            chunk = Work();
        };
        while (PyObject *item = PyIter_Next(iterator.ptr())) {
            const py::object owned = py::reinterpret_steal<py::object>(item);
            AddCase(batch, item, ++caseNumber);
            chunk.emplace_back(&batch.records.back(), &stored.emplace_back());
            if (chunk.size() == kChunk) {
                hand();
                if (PyErr_CheckSignals() != 0)
                    throw py::error_already_set();
            }
        }
        if (PyErr_Occurred())
            throw py::error_already_set();
        hand();
    } catch (...) {
        {
            // The error raised stays set while the threads are waited for.
            py::error_scope keep;
            finish(true);
        }
        throw;
    }
    finish(false);
    if (PyErr_Occurred())
        throw py::error_already_set();
    {
        std::lock_guard lock(mutex);
        if (failure)
            std::rethrow_exception(failure);
    }
    CheckColumnsNamed(batch);
    return std::make_unique<BatchResults>(std::move(stored));
}

py::dict BatchColumns(const BatchInput &batch, unsigned jobs)
{
    std::vector<py::object> columns;
    for (std::size_t c = 0; c < kFrameColumns.size(); ++c)
        columns.push_back(Steal(PyList_New(static_cast<Py_ssize_t>(batch.records.size()))));
    TextCache cache;
    std::optional<CaseProblem> problem;
    RunBatch(batch, jobs, [&](std::size_t i, const BatchWorkspace &workspace) {
        const CaseResult &result = workspace.result;
        FillFrameRow(columns, i, static_cast<long long>(i) + 1, result, {&cache},
                     StationsList(workspace, {&cache}));
        if (!problem)
            problem =
                ProblemOf(result.outcome, result.message, result.profile, static_cast<long long>(i) + 1);
    });
    py::dict frame;
    for (std::size_t c = 0; c < kFrameColumns.size(); ++c)
        frame[kFrameColumns[c]] = columns[c];
    frame["problem"] = ProblemObject(problem);
    return frame;
}

}  // namespace sluvara::python
