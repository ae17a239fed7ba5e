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

// The steps of the ordered pipeline for the cases of an iterable: a chunk of
// them read into case inputs with the GIL taken (on whichever thread reads
// next), then computed into stored results with it released, while the next
// chunk is read.
struct IterableSteps {
    static constexpr std::size_t kChunk = 64;
    struct Chunk {
        std::vector<std::pair<const CsvRecord *, StoredCase *>> cases;
    };
    struct Workspace {
        BatchWorkspace batch;
    };

    explicit IterableSteps(py::object of) : iterator(std::move(of)) {}

    py::object iterator;
    BatchInput batch;
    std::deque<StoredCase> stored;  // neither deque moves what it holds
    long long caseNumber = 0;

    bool read(Chunk &chunk)
    {
        chunk.cases.clear();
        py::gil_scoped_acquire acquire;
        while (chunk.cases.size() < kChunk) {
            PyObject *item = PyIter_Next(iterator.ptr());
            if (!item)
                break;
            const py::object owned = py::reinterpret_steal<py::object>(item);
            AddCase(batch, item, ++caseNumber);
            chunk.cases.emplace_back(&batch.records.back(), &stored.emplace_back());
        }
        // A wrong case, the iterable's own error or Ctrl-C stops the reading
        // and is raised by the caller.
        if (PyErr_Occurred() || PyErr_CheckSignals() != 0)
            throw py::error_already_set();
        return !chunk.cases.empty();
    }
    std::size_t reserve(const Chunk &) const { return 0; }
    std::size_t held(const Chunk &) const { return 0; }
    void compute(Chunk &chunk, Workspace &workspace)
    {
        for (const auto &[record, result] : chunk.cases) {
            ComputeBatchRowInto(batch.header, *record, workspace.batch);
            StoreCase(workspace.batch, *result);
        }
    }
    bool finish(Chunk &) { return true; }
};

}  // namespace

std::unique_ptr<BatchResults> BatchFromIterable(const py::handle &cases, unsigned jobs)
{
    IterableSteps steps(Steal(PyObject_GetIter(cases.ptr())));
    // A chunk in flight holds only pointers: reading may run well ahead.
    OrderedPipeline pipeline(steps, PipelineLimits{jobs, 16 * static_cast<std::size_t>(jobs), 0});
    {
        py::gil_scoped_release release;
        pipeline.run();
    }
    CheckColumnsNamed(steps.batch);
    return std::make_unique<BatchResults>(std::move(steps.stored));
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
