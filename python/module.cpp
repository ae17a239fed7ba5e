// sluvara._sluvara: the compute, analyze and batch commands for Python, on the
// same code as sluvara-cli. The conversions of values and the result objects
// are in conversions.h and results.h, the threads of a batch in batch.h.
#include "python/batch.h"
#include "python/conversions.h"
#include "python/design.h"
#include "python/problems.h"
#include "python/results.h"
#include "python/section.h"
#include "python/sweep.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace py = pybind11;
using namespace sluvara;
using namespace sluvara::python;

namespace {

// compute's result and its problem (as ProblemObject gives it).
py::tuple Compute(const py::kwargs &kwargs)
{
    const CaseInput input = CaseFromKeywords(kwargs, "compute");
    CaseResult result;
    {
        py::gil_scoped_release release;
        result = ComputeCase(input);
    }
    py::object dict =
        ResultDict(result.profile, result.message, std::nullopt, {},
                   StationsList(RecordRows{result.profile}, {}), ValuesDict(CompactValuesOf(result.values, result.profile.shape)),
                   RefusedColumn(result.outcome, result.message, result.profile));
    return py::make_tuple(dict, ProblemObject(ProblemOf(result.outcome, result.message, result.profile, {})));
}

// analyze's json of the case of analyze's keywords, with "error" last.
std::string AnalyzeJson(const py::kwargs &kwargs)
{
    AnalysisOptions options;
    const CaseInput input = CaseFromKeywords(kwargs, "analyze", &options);
    py::gil_scoped_release release;
    return AnalysisResultJson(input, options);
}

// The engine's own time for one case, for the benchmark of compute's
// overhead: seconds per ComputeCase of the case given as to compute.
double EngineSeconds(long repeat, const py::kwargs &kwargs)
{
    CaseOptions options;
    for (const auto &[key, value] : kwargs) {
        const auto option = CaseOptionFromName(py::str(key).cast<std::string>(), '_');
        if (!option)
            throw py::type_error("unknown option");
        options[static_cast<std::size_t>(*option)] = TextOf(value.ptr(), false, "value");
    }
    auto input = CaseInputFromOptions(std::move(options));
    if (!std::holds_alternative<CaseInput>(input))
        throw py::value_error("not a case");
    const CaseInput &caseInput = std::get<CaseInput>(input);
    py::gil_scoped_release release;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < repeat; ++i) {
        CaseResult result = ComputeCase(caseInput);
        asm volatile("" : : "g"(&result) : "memory");
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(std::max(repeat, 1L));
}

}  // namespace

PYBIND11_MODULE(_sluvara, m)
{
    m.doc() = "The engine of Sluvara: the compute and batch commands of sluvara-cli.";
    m.attr("__version__") = SLUVARA_VERSION;

    py::tuple headers(ProfileTable::kColumns);
    for (std::size_t c = 0; c < ProfileTable::kColumns; ++c)
        headers[c] = ProfileTable::kHeaders[c];
    m.attr("STATION_COLUMNS") = headers;

    py::tuple batchColumns(kBatchColumnCount);
    for (std::size_t c = 0; c < kBatchColumnCount; ++c)
        batchColumns[c] = BatchColumnName(static_cast<BatchColumn>(c));
    m.attr("BATCH_COLUMNS") = batchColumns;

    py::tuple frameColumns(kFrameColumns.size());
    for (std::size_t c = 0; c < kFrameColumns.size(); ++c)
        frameColumns[c] = kFrameColumns[c];
    m.attr("FRAME_COLUMNS") = frameColumns;
    m.attr("SWEEP_COLUMNS") = SweepColumns();

    m.def("compute_case", &Compute,
          "compute's keywords -> (the dict of `sluvara-cli compute --format json`, problem):\n"
          "problem is None or (None, title, text, keyword or None, failed).");
    m.def("analyze_json", &AnalyzeJson,
          "The json object of `sluvara-cli analyze --format json` for compute's keywords and\n"
          "at_depth, upstream_depth, with \"error\" last.");
    m.def("_engine_seconds", &EngineSeconds, py::arg("repeat"),
          "Seconds per computation of the case, in C++ alone (for benchmarks).");
    py::class_<BatchResults>(m, "BatchResults",
                             "The results of a batch, in order; each the dict of its json line, made "
                             "when first asked for.")
        .def("__len__", &BatchResults::size)
        .def("item", &BatchResults::item, py::arg("index"), "The result of case index + 1.")
        .def("items", &BatchResults::items, py::arg("start"), py::arg("stop"),
             "The results start..stop-1, as a list.")
        .def("problem", &BatchResults::problem,
             "None, or the first case that did not compute: (case, title, text, column or None, failed).");
    m.def(
        "batch_results",
        [](const py::handle &cases, long jobs) {
            const unsigned threads = CheckedJobs(jobs);
            return BatchFromIterable(cases, threads);
        },
        py::arg("cases"), py::arg("jobs"), "The results of an iterable of dicts of batch columns, in order.");
    m.def(
        "batch_columns",
        [](const py::dict &columns, Py_ssize_t count, long jobs) {
            const unsigned threads = CheckedJobs(jobs);
            return BatchColumns(CasesFromColumns(columns, count), threads);
        },
        py::arg("columns"), py::arg("count"), py::arg("jobs"),
        "The results of cases given column by column, as columns named FRAME_COLUMNS.");
    m.def(
        "sweep_columns",
        [](const py::dict &columns, Py_ssize_t count, long jobs, bool stations) {
            const unsigned threads = CheckedJobs(jobs);
            return Sweep(columns, count, threads, stations);
        },
        py::arg("columns"), py::arg("count"), py::arg("jobs"), py::arg("stations"),
        "The cases of columns (float64 arrays or lists) as arrays of numbers.");
    m.def(
        "names",
        [](const py::handle &shape, const py::handle &units) {
            const auto shapeText = TextOf(shape.ptr(), false, "shape");
            const auto unitsText = TextOf(units.ptr(), false, "units");
            const auto known = shapeText ? ShapeFromName(*shapeText) : std::nullopt;
            const auto system = unitsText ? UnitsFromName(*unitsText) : UnitSystem::English;
            if (!known || !system)
                throw py::value_error("unknown shape or units");
            return py::make_tuple(ShapeName(*known), UnitsName(*system));
        },
        py::arg("shape"), py::arg("units"), "The shape's and the units' names as the json writes them.");
    m.def("design_json", &DesignJson, py::arg("quantities"), py::arg("shape"), py::arg("units"),
          py::arg("solve"), py::arg("max_depth_ratio"),
          "(the json of `sluvara-cli design --format json` or None, problem).");
    m.def("rating_json", &RatingJson, py::arg("geometry"), py::arg("shape"), py::arg("units"),
          py::arg("discharges"), py::arg("from_"), py::arg("to"), py::arg("steps"),
          "(the json of `sluvara-cli rating --format json` or None, problem).");
    m.def("culvert_json", &CulvertAnswer, py::arg("inputs"),
          "(the json of `sluvara-cli culvert --format json` or None, problem).");
    m.def("section_json", &SectionJson, py::arg("section"), py::arg("slope"),
          py::arg("discharge") = py::none(), py::arg("depth") = py::none(),
          "The json object of `sluvara-cli section --format json` for a section file's json text,\n"
          "or {\"error\": text}.");
}
