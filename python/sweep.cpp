/*
 * Computes many channel cases in one call from Python and returns the results as a dict of
 * columns. ReadColumns turns the Python values into input columns that borrow numeric arrays and
 * copy texts. RunChunks then drives a pipeline over chunks of cases with the GIL released, and the
 * threads share one Sweeper but write to different elements of arrays sized beforehand. Once the
 * run has ended, Sweep holds the GIL again and builds the control, error and station columns from
 * what the threads noted.
 */
#include "python/sweep.h"

#include "python/problems.h"

#include "engine/numerictext.h"
#include "engine/profile/shapes.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <unordered_map>
#include <vector>

namespace sluvara::python {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Cases per chunk. RunChunks and Sweep both divide the cases by it, and stationChunks is indexed
// by chunk, so the two divisions have to stay equal.
constexpr std::size_t kChunk = 256;

// One input column: numbers, or the texts of values a batch takes.
struct InputColumn {
    bool given = false;
    const double *numbers = nullptr;
    // Holds one entry per case, or a single one when same is set; nullopt stands for an empty
    // field. Unused when numbers is set.
    std::vector<std::optional<std::string>> texts;
    bool same = false;  // one text for every case

    // Case `i`'s text as typed: a number in its shortest round-trip form
    // (the value Python's repr gives), "" for NaN or an empty field.
    void text(std::size_t i, std::string &out) const
    {
        // The string is reused from case to case, so it is cleared first; the early returns then
        // leave "" instead of the previous case's text.
        out.clear();
        if (!given)
            return;
        if (numbers) {
            const double value = numbers[i];
            if (std::isnan(value))
                return;
            // The shortest form of a double takes at most 24 characters, so the conversion always
            // fits and its error code need not be looked at.
            char digits[32];
            out.assign(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        } else if (const std::optional<std::string> &typed = texts[same ? 0 : i]) {
            out = *typed;
        }
    }
};

// The stations of one case as numbers; every row kept when asked for. A row
// is begun by the first cell written to it.
class NumberCells final : public StationCells {
public:
    using Row = std::array<double, ProfileTable::kColumns>;

    // Not owned; null when stations are not wanted, and then only the count and the last row's two
    // values are tracked. It points to the vector of a whole chunk, so rows of successive cases
    // pile up in it.
    std::vector<Row> *kept = nullptr;
    std::size_t count = 0;
    double lastDistance = kNaN, lastDepth = kNaN;

    // Makes ready for the next case. Clearing m_row matters: after a case with one row, the next
    // case's row 1 would otherwise pass for the same row and go uncounted. Rows already kept are
    // left alone, since they may belong to earlier cases of the chunk.
    void reset()
    {
        count = 0;
        m_row = 0;
        lastDistance = lastDepth = kNaN;
    }
    void clearRows() override { reset(); }
    void writeCell(int row, int column, double value) override
    {
        begin(row);
        put(static_cast<std::size_t>(column), value);
    }
    void writeRow(int row, std::span<const double> values) override
    {
        begin(row);
        for (std::size_t column = 0; column < values.size(); ++column)
            put(column, values[column]);
    }

private:
    // Compares with the last row only, so the cells of a row must be written together: writes to
    // rows 1, 1, 2 count two rows, but 1, 2, 1 would count three. The last values go back to NaN
    // so that a row lacking a distance or depth does not show the one before it.
    void begin(int row)
    {
        if (row == m_row)
            return;
        m_row = row;
        ++count;
        lastDistance = lastDepth = kNaN;
        if (kept) {
            Row empty;
            empty.fill(kNaN);
            kept->push_back(empty);
        }
    }
    // Expects begin to have run for the row, so that back() is that row. The column is not
    // range-checked and must be below kColumns.
    void put(std::size_t column, double value)
    {
        if (column == 0)
            lastDistance = value;
        else if (column == 1)
            lastDepth = value;
        if (kept)
            kept->back()[column] = value;
    }

    int m_row = 0;  // the row last begun; rows count from 1
};

// The output arrays of the cases, by column.
enum Out {
    // The order is also the order of the result's columns: SweepColumns and Sweep walk these
    // values from zero and slip control and station_count in before OutLastDistance.
    OutLength,
    OutDischarge,
    OutDiameter,
    OutN,
    OutSlope,
    OutControlDepth,
    OutSide,
    OutNormalDepth,
    OutNormalArea,
    OutCriticalDepth,
    OutCriticalArea,
    OutLastDistance,
    OutLastDepth,
    kFloatOutputs,
};
// The inputs' columns are the fields table's, Length to Side in its order.
constexpr std::array<const char *, kFloatOutputs> kFloatNames = [] {
    std::array<const char *, kFloatOutputs> names{};
    for (std::size_t c = OutLength; c <= OutSide; ++c)
        names[c] = kCaseFields[static_cast<std::size_t>(FieldColumn(c - OutLength))].column;
    names[OutNormalDepth] = "normal_depth";
    names[OutNormalArea] = "normal_area";
    names[OutCriticalDepth] = "critical_depth";
    names[OutCriticalArea] = "critical_area";
    names[OutLastDistance] = "last_distance";
    names[OutLastDepth] = "last_depth";
    return names;
}();
// Compares only the distance between the two ends, six steps for seven fields. It does not notice
// two fields swapped in between.
static_assert(static_cast<std::size_t>(BatchColumn::Side) - static_cast<std::size_t>(BatchColumn::Length) ==
              OutSide - OutLength);

// What a thread writes for each case besides the arrays.
struct CaseNotes {
    std::int8_t control = -1;  // 0 downstream, 1 upstream, -1 not reached
    std::optional<CaseProblem> problem;
};

// The value of a field as Compute reads it; NaN where it is empty or not a number.
double FieldValue(const std::string &text)
{
    if (!IsNumericText(text))
        return kNaN;
    const double value = ValueOfText(text);
    // Checked before the cast because converting a double outside float's range is undefined. So
    // 1e39 becomes infinity and -1e39 minus infinity.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return std::copysign(std::numeric_limits<double>::infinity(), value);
    // The trip through float rounds the value to single precision: 0.1 comes out as about
    // 0.1000000015.
    return static_cast<double>(static_cast<float>(value));
}

// Shared by all threads without a lock. The inputs are only read during the run, and each result
// goes to an element chosen by case or chunk index, so the vectors must have their full size
// before the run and must not be resized during it.
struct Sweeper {
    std::array<InputColumn, kBatchColumnCount> in;
    std::size_t count = 0;
    // Raw pointers into numpy arrays that Sweep owns and keeps alive through the run; writing
    // through them needs no GIL.
    std::array<double *, kFloatOutputs> out{};
    std::int64_t *stationCounts = nullptr;
    std::vector<CaseNotes> notes;
    bool keepStations = false;
    std::vector<std::vector<NumberCells::Row>> stationChunks;  // by chunk, when kept

    const InputColumn &column(BatchColumn c) const { return in[static_cast<std::size_t>(c)]; }

    void computeChunk(std::size_t chunk, CaseInput &input, CaseResult &result, NumberCells &cells,
                      std::string &text)
    {
        cells.kept = keepStations ? &stationChunks[chunk] : nullptr;
        // Cuts the last chunk short: with 600 cases, chunk 2 covers cases 512 to 599.
        const std::size_t end = std::min(count, (chunk + 1) * kChunk);
        for (std::size_t i = chunk * kChunk; i < end; ++i)
            computeCase(i, input, result, cells, text);
    }

    void computeCase(std::size_t i, CaseInput &input, CaseResult &result, NumberCells &cells,
                     std::string &text)
    {
        FieldTexts &f = input.fields;
        for (std::size_t field = 0; field < kFieldTextMembers.size(); ++field)
            column(FieldColumn(field)).text(i, f.*kFieldTextMembers[field]);
        input.name.reset();  // the name is in no number

        cells.reset();
        // Where this case's rows start; those below belong to earlier cases of the chunk.
        const std::size_t keptBefore = cells.kept ? cells.kept->size() : 0;
        column(BatchColumn::Shape).text(i, text);
        const std::optional<ChannelShape> shape = ShapeFromName(text);
        std::optional<UnitSystem> units;
        // Units are read only once the shape is known, because both share text: on a refusal it
        // still holds the name the message quotes. A case wrong in both therefore reports the
        // shape alone.
        if (shape) {
            column(BatchColumn::Units).text(i, text);
            // Empty or absent units mean English, while an empty shape gets no default here and
            // goes to ShapeFromName as it is.
            units = text.empty() ? UnitSystem::English : UnitsFromName(text);
        }
        if (!shape || !units) {
            // The result object is reused, so the previous case's values are wiped first. The
            // field texts are then put in for record, which falls back on them when no parsed
            // inputs exist.
            result = CaseResult{};
            result.outcome = CaseOutcome::Refused;
            result.profile.inputs = f;
            result.message = !shape ? messages::BatchUnknownShape(text) : messages::BatchUnknownUnits(text);
        } else {
            input.shape = *shape;
            input.units = *units;
            if (!ComputeCaseInto(input, cells, result) && cells.kept) {
                // Kept rows and count must agree, because Sweep later tells the cases apart by
                // their counts alone.
                cells.kept->resize(keptBefore);  // stations of no one: refused before Compute cleared
                cells.reset();
            }
        }
        record(i, result, cells);
    }

    // Writes every float column for every case, whichever branch is taken, because the arrays
    // start out uninitialised; what does not apply becomes NaN.
    void record(std::size_t i, const CaseResult &result, const NumberCells &cells)
    {
        const FieldTexts &f = result.profile.inputs;
        const ProfileTrace &trace = result.trace;
        const auto put = [&](Out column, double value) { out[column][i] = value; };
        if (result.inputs) {
            const ProfileInputs &read = *result.inputs;
            put(OutLength, read.length);
            put(OutDischarge, read.discharge);
            put(OutDiameter, read.diameterOrWidth);
            put(OutN, read.manningsN);
            put(OutSlope, read.invertSlope);
            // Once the profile is planned, the depth it started from is reported in place of the
            // one read.
            put(OutControlDepth, trace.planned ? trace.y0 : read.controlDepth);
            put(OutSide, HasSideField(result.profile.shape) ? read.side : kNaN);
        } else {
            put(OutLength, FieldValue(f.length));
            put(OutDischarge, FieldValue(f.discharge));
            put(OutDiameter, FieldValue(f.diameterOrWidth));
            put(OutN, FieldValue(f.manningsN));
            put(OutSlope, FieldValue(f.invertSlope));
            put(OutControlDepth, FieldValue(f.controlDepth));
            put(OutSide, FieldValue(f.side));
        }
        // Uniform flow has no depth on a level or rising bed, so a slope of zero or less gives NaN
        // here, while the critical values are still reported.
        const bool normal = trace.planned && result.inputs && result.inputs->invertSlope > 0;
        put(OutNormalDepth, normal ? trace.yn : kNaN);
        put(OutNormalArea, normal ? trace.normalArea : kNaN);
        put(OutCriticalDepth, trace.planned ? trace.yc : kNaN);
        put(OutCriticalArea, trace.planned ? trace.criticalArea : kNaN);
        put(OutLastDistance, cells.lastDistance);
        put(OutLastDepth, cells.lastDepth);
        stationCounts[i] = static_cast<std::int64_t>(cells.count);

        CaseNotes &note = notes[i];
        note.control = trace.planned ? static_cast<std::int8_t>(trace.upstream) : -1;
        // Cases are numbered from 1 for the user: index 0 is case 1.
        note.problem =
            ProblemOf(result.outcome, result.message, result.profile, static_cast<long long>(i) + 1);
    }
};

// The steps of the ordered pipeline for a sweep: chunks of cases by their
// index, computed with the GIL released straight into the output arrays, so
// finishing one has nothing left to do. The calling thread, the one Python
// delivers signals to, looks for Ctrl-C now and then as it reads: the sweep
// then stops and KeyboardInterrupt is raised.
struct SweepSteps {
    struct Chunk {
        std::size_t index = 0;
    };
    struct Workspace {
        CaseInput input;
        CaseResult result;
        NumberCells cells;
        std::string text;
    };

    Sweeper &sweeper;
    std::size_t chunks = 0;
    std::size_t next = 0;
    // Taken when the struct is built, so it has to be built on the thread that called from Python.
    std::thread::id caller = std::this_thread::get_id();
    std::chrono::steady_clock::time_point lastCheck = std::chrono::steady_clock::now();

    // Hands out chunk indexes in ascending order and returns false when none are left. The counter
    // is a plain one, so two threads must not be in here at once.
    bool read(Chunk &chunk)
    {
        if (std::this_thread::get_id() == caller) {
            const auto now = std::chrono::steady_clock::now();
            // Taking the GIL has a cost, so signals are looked for at most once in 20 ms, however
            // short the chunks are.
            if (now - lastCheck > std::chrono::milliseconds(20)) {
                lastCheck = now;
                // RunChunks has released the GIL, and both the signal check and the exception
                // built from Python's error need it.
                py::gil_scoped_acquire acquire;
                if (PyErr_CheckSignals() != 0)
                    throw py::error_already_set();
            }
        }
        if (next >= chunks)
            return false;
        chunk.index = next++;
        return true;
    }
    std::size_t reserve(const Chunk &) const { return 0; }
    std::size_t held(const Chunk &) const { return 0; }
    void compute(Chunk &chunk, Workspace &w)
    {
        sweeper.computeChunk(chunk.index, w.input, w.result, w.cells, w.text);
    }
    bool finish(Chunk &) { return true; }
};

void RunChunks(Sweeper &sweeper, unsigned jobs)
{
    // Rounds up: 600 cases give (600 + 255) / 256 = 3 chunks, and no cases give none.
    SweepSteps steps{sweeper, (sweeper.count + kChunk - 1) / kChunk};
    // No more threads than chunks: 16 jobs for 3 chunks become 3, and 0 jobs become 1. The inner
    // max keeps the upper bound at 1 when there are no cases, since clamp needs its bounds in
    // order.
    jobs = static_cast<unsigned>(std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(steps.chunks, 1)));
    // Every chunk may be in flight: a chunk holds only its index, and a
    // thread the machine stalls then holds up no other.
    OrderedPipeline pipeline(steps, PipelineLimits{jobs, std::max<std::size_t>(steps.chunks, 1), 0});
    // Declared after the pipeline, so the GIL is taken back before the pipeline is destroyed, also
    // when run throws.
    py::gil_scoped_release release;
    pipeline.run();
}

// The elements are uninitialised, so the caller has to write each of them.
py::array_t<double> FloatArray(std::size_t size)
{
    return py::array_t<double>(static_cast<py::ssize_t>(size));
}

// Checks the columns and fills sweeper.in, raising ValueError before any case is computed. Needs
// the GIL.
void ReadColumns(const py::dict &columns, Py_ssize_t count, Sweeper &sweeper)
{
    std::array<std::string, kBatchColumnCount> givenAs;
    for (const auto &[key, values] : columns) {
        const std::string name = py::str(key);
        const auto found = BatchColumnFromName(name);
        if (!found)
            throw py::value_error("unknown column '" + name + "'");
        // Skipped before the checks below, so neither the type nor the length of a name column is
        // looked at.
        if (*found == static_cast<std::size_t>(BatchColumn::Name))
            continue;  // a name changes no number
        InputColumn &column = sweeper.in[*found];
        // Different keys may resolve to one column; givenAs keeps the first spelling so that the
        // message can quote both.
        if (column.given)
            throw py::value_error(SameInputProblem(givenAs[*found], name));
        column.given = true;
        givenAs[*found] = name;
        if (py::isinstance<py::array_t<double>>(values)) {
            const auto array = py::reinterpret_borrow<py::array_t<double>>(values);
            // The threads index the raw pointer by case, which works only for one contiguous
            // dimension; a strided view such as a[::2] is refused.
            if (array.ndim() != 1 || array.shape(0) != count || !(array.flags() & py::array::c_style))
                throw py::value_error("column '" + name + "' must hold one value per case");
            column.numbers = array.data();  // the caller keeps the array
        } else if (PyTuple_Check(values.ptr()) && PyTuple_GET_SIZE(values.ptr()) == 1) {
            // A tuple of one value stands for all cases, whereas a list must have one value per
            // case.
            column.same = true;
            column.texts.push_back(TextOf(PyTuple_GET_ITEM(values.ptr(), 0), true, name.c_str()));
        } else {
            if (!PyList_Check(values.ptr()) || PyList_GET_SIZE(values.ptr()) != count)
                throw py::value_error("column '" + name + "' must hold one value per case");
            column.texts.reserve(static_cast<std::size_t>(count));
            for (Py_ssize_t i = 0; i < count; ++i)
                column.texts.push_back(TextOf(PyList_GET_ITEM(values.ptr(), i), true, name.c_str()));
        }
    }
    // Optional columns that were not given stay unset, and their text reads as "" for every case.
    for (std::size_t c = 0; c < kBatchColumnCount; ++c)
        if (!sweeper.in[c].given && IsRequiredColumn(static_cast<BatchColumn>(c)))
            throw py::value_error(std::string("missing column '") +
                                  BatchColumnName(static_cast<BatchColumn>(c)) + "'");
}

}  // namespace

// Names 17 columns: the case, eleven floats, control, station_count, two more floats and the
// error. The problem entry and the station columns that Sweep also returns are not among them.
py::tuple SweepColumns()
{
    // The case, the floats with the control and the stations' count before
    // the last station, and the error: the order Sweep fills them in.
    py::list names;
    names.append("case");
    for (std::size_t c = 0; c < kFloatOutputs; ++c) {
        if (c == OutLastDistance) {
            names.append("control");
            names.append("station_count");
        }
        names.append(kFloatNames[c]);
    }
    names.append("error");
    return py::tuple(names);
}

py::dict Sweep(const py::dict &columns, Py_ssize_t count, unsigned jobs, bool stations)
{
    Sweeper sweeper;
    ReadColumns(columns, count, sweeper);
    const std::size_t n = static_cast<std::size_t>(count);
    sweeper.count = n;
    sweeper.keepStations = stations;
    // Sized before the threads start, since they write by index.
    sweeper.notes.resize(n);
    sweeper.stationChunks.resize(stations ? (n + kChunk - 1) / kChunk : 0);

    py::dict result;
    py::array_t<std::int64_t> cases(static_cast<py::ssize_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        cases.mutable_data()[i] = static_cast<std::int64_t>(i) + 1;
    result["case"] = cases;
    std::array<py::array_t<double>, kFloatOutputs> floats;
    for (std::size_t c = 0; c < kFloatOutputs; ++c) {
        floats[c] = FloatArray(n);
        // The pointer stays valid because floats holds the array until the end of the function.
        sweeper.out[c] = floats[c].mutable_data();
    }
    py::array_t<std::int64_t> stationCounts(static_cast<py::ssize_t>(n));
    sweeper.stationCounts = stationCounts.mutable_data();

    RunChunks(sweeper, jobs);

    for (std::size_t c = 0; c < kFloatOutputs; ++c) {
        if (c == OutLastDistance) {
            py::list control(n);
            const py::object upstream = py::str("upstream"), downstream = py::str("downstream");
            for (std::size_t i = 0; i < n; ++i) {
                const std::int8_t code = sweeper.notes[i].control;
                control[i] = code < 0 ? py::object(py::none()) : code ? upstream : downstream;
            }
            result["control"] = control;
            result["station_count"] = stationCounts;
        }
        result[kFloatNames[c]] = floats[c];
    }

    py::list errors(n);
    std::unordered_map<std::string, py::str> made;  // most messages repeat
    py::object problem = py::none();
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<CaseProblem> &p = sweeper.notes[i].problem;
        if (!p) {
            errors[i] = py::none();
            continue;
        }
        const char *field = p->column ? ColumnKeyword(*p->column) : nullptr;
        std::string line = ProblemLine(p->message, "column", field);
        // The line is moved into the map as the key, so the Python string is made from the key,
        // and only for a new one. Cases with equal messages then share one string object.
        auto [at, added] = made.try_emplace(std::move(line));
        if (added)
            at->second = py::str(at->first);
        errors[i] = at->second;
        // Only the first problem in case order becomes an object, whichever thread came upon its
        // problem first; later ones appear just as lines in error.
        if (problem.is_none())
            problem = ProblemObject(p);
    }
    result["error"] = errors;  // the last of SweepColumns()
    result["problem"] = problem;

    if (stations) {
        std::size_t rows = 0;
        for (const auto &chunk : sweeper.stationChunks)
            rows += chunk.size();
        py::array_t<std::int64_t> caseOf(static_cast<py::ssize_t>(rows)),
            station(static_cast<py::ssize_t>(rows));
        std::array<py::array_t<double>, ProfileTable::kColumns> values;
        std::array<double *, ProfileTable::kColumns> to;
        for (std::size_t c = 0; c < values.size(); ++c) {
            values[c] = FloatArray(rows);
            to[c] = values[c].mutable_data();
        }
        std::int64_t *caseTo = caseOf.mutable_data();
        std::int64_t *stationTo = station.mutable_data();
        {
            // The loop touches only C++ memory and the raw pointers taken above, so it can run
            // without the GIL.
            py::gil_scoped_release release;
            // The chunks hold whole cases in order: row r is station inCase
            // of case caseIndex.
            std::size_t r = 0;
            std::size_t caseIndex = 0;
            std::size_t inCase = 0;
            for (const auto &chunk : sweeper.stationChunks) {
                for (const NumberCells::Row &row : chunk) {
                    // A loop, not a single step, because cases without stations must be passed
                    // over. With counts 2, 0, 3, rows 0 and 1 are case 1; at row 2 the index moves
                    // past case 2, and the row becomes station 1 of case 3. It ends in range
                    // because the counts add up to the number of rows.
                    while (inCase >= static_cast<std::size_t>(sweeper.stationCounts[caseIndex])) {
                        ++caseIndex;
                        inCase = 0;
                    }
                    caseTo[r] = static_cast<std::int64_t>(caseIndex) + 1;
                    stationTo[r] = static_cast<std::int64_t>(++inCase);
                    for (std::size_t c = 0; c < row.size(); ++c)
                        to[c][r] = row[c];
                    ++r;
                }
            }
        }
        // In the order of the cell columns: NumberCells takes column 0 as the distance and column
        // 1 as the depth.
        constexpr std::array<const char *, ProfileTable::kColumns> kStationNames = {
            "distance", "depth", "energy", "area", "velocity", "top", "fm"};
        result["stations.case"] = caseOf;
        result["stations.station"] = station;
        for (std::size_t c = 0; c < values.size(); ++c)
            result[(std::string("stations.") + kStationNames[c]).c_str()] = values[c];
    }
    return result;
}

}  // namespace sluvara::python
