#include "python/batch.h"

#include "python/conversions.h"
#include "python/results.h"

#include <algorithm>
#include <deque>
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

namespace {

// The steps of the ordered pipeline for a block of an iterable's cases
// already read: chunks of it computed into their stored results.
struct BlockSteps {
    static constexpr std::size_t kChunk = 64;
    struct Chunk {
        std::size_t first = 0, count = 0;
    };
    struct Workspace {
        BatchWorkspace batch;
    };

    const BatchInput &batch;
    std::deque<StoredCase> &stored;
    std::size_t next, end;

    bool read(Chunk &chunk)
    {
        if (next >= end)
            return false;
        chunk.first = next;
        chunk.count = std::min(kChunk, end - next);
        next += chunk.count;
        return true;
    }
    std::size_t reserve(const Chunk &) const { return 0; }
    std::size_t held(const Chunk &) const { return 0; }
    void compute(Chunk &chunk, Workspace &workspace)
    {
        for (std::size_t i = chunk.first; i < chunk.first + chunk.count; ++i) {
            ComputeBatchRowInto(batch.header, batch.records[i], workspace.batch);
            StoreCase(workspace.batch, stored[i]);
        }
    }
    bool finish(Chunk &) { return true; }
};

}  // namespace

// Reads the iterable block by block with the GIL held, each block then
// computed through the ordered pipeline with the GIL released; reading on the
// one thread that holds the GIL keeps the Python objects off the others.
std::unique_ptr<BatchResults> BatchFromIterable(const py::handle &cases, unsigned jobs)
{
    constexpr std::size_t kBlock = 16384;
    constexpr std::size_t kSignalCheck = 64;
    const py::object iterator = Steal(PyObject_GetIter(cases.ptr()));
    BatchInput batch;
    std::deque<StoredCase> stored;  // neither deque moves what it holds
    long long caseNumber = 0;
    for (bool more = true; more;) {
        const std::size_t first = batch.records.size();
        while (batch.records.size() - first < kBlock) {
            PyObject *item = PyIter_Next(iterator.ptr());
            if (!item) {
                more = false;
                break;
            }
            const py::object owned = py::reinterpret_steal<py::object>(item);
            AddCase(batch, item, ++caseNumber);
            stored.emplace_back();
            if (caseNumber % kSignalCheck == 0 && PyErr_CheckSignals() != 0)
                throw py::error_already_set();  // Ctrl-C
        }
        if (PyErr_Occurred())
            throw py::error_already_set();
        BlockSteps steps{batch, stored, first, batch.records.size()};
        const std::size_t chunks = (steps.end - first + steps.kChunk - 1) / steps.kChunk;
        if (chunks == 0)
            break;
        const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(jobs, 1, chunks));
        OrderedPipeline pipeline(steps, PipelineLimits{threads, chunks, 0});
        py::gil_scoped_release release;
        pipeline.run();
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
