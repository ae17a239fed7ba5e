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

// The steps of the case layer's ordered pipeline for cases already read:
// chunks of them computed on any thread, each handed to `consume` in input
// order with the GIL taken for that alone.
template <typename Consume>
struct BatchSteps {
    static constexpr std::size_t kChunk = 64;
    struct Chunk {
        std::size_t first = 0, count = 0;
        std::vector<BatchWorkspace> results;
    };
    struct Workspace {};

    const BatchInput &batch;
    Consume &consume;
    std::size_t next = 0;

    bool read(Chunk &chunk)
    {
        if (next >= batch.records.size())
            return false;
        chunk.first = next;
        chunk.count = std::min(kChunk, batch.records.size() - next);
        next += chunk.count;
        return true;
    }
    std::size_t reserve(const Chunk &) const { return 0; }
    std::size_t held(const Chunk &) const { return 0; }
    void compute(Chunk &chunk, Workspace &)
    {
        if (chunk.results.size() < chunk.count)
            chunk.results.resize(chunk.count);
        for (std::size_t i = 0; i < chunk.count; ++i)
            ComputeBatchRowInto(batch.header, batch.records[chunk.first + i], chunk.results[i]);
    }
    bool finish(Chunk &chunk)
    {
        py::gil_scoped_acquire acquire;
        for (std::size_t i = 0; i < chunk.count; ++i)
            consume(chunk.first + i, chunk.results[i]);
        if (PyErr_CheckSignals() != 0)
            throw py::error_already_set();  // Ctrl-C: the pipeline stops and rethrows it
        return true;
    }
};

// Computes the cases on `jobs` threads, the calling one included, with the
// GIL released but while `consume` turns each case's result into Python
// objects in input order. The chunks ahead of the conversion are bounded, so
// the C++ results in memory stay bounded.
template <typename Consume>
void RunBatch(const BatchInput &batch, unsigned jobs, Consume consume)
{
    const PauseCollector pauseCollector;
    BatchSteps<Consume> steps{batch, consume};
    const std::size_t chunks = (batch.records.size() + steps.kChunk - 1) / steps.kChunk;
    jobs = static_cast<unsigned>(std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(chunks, 1)));
    OrderedPipeline pipeline(steps, PipelineLimits{jobs, 4 * static_cast<std::size_t>(jobs), 0});
    py::gil_scoped_release release;
    pipeline.run();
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
