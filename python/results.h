// The results of compute and batch as Python objects: the dicts json.loads
// would make of the command's json (without the json in between), the
// columns of a batch's DataFrame, and a batch's results kept in C++ until
// each is asked for.
#pragma once

#include "python/conversions.h"
#include "python/problems.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sluvara::python {

// The keys, made once and interned.
struct Keys {
    PyObject *caseKey, *shape, *units, *channelName, *inputs, *outputs, *stations, *error;
    std::array<PyObject *, kFieldTextMembers.size()> inputKeys;  // inputs' members, kInputJsonKeys
    PyObject *normalDepth, *normalArea, *criticalDepth, *criticalArea, *control;
    PyObject *title, *text, *values;
    PyObject *controlDepth;  // of values
    // Dicts of these keys in order, to copy: a copy takes the keys at once,
    // where inserting them one by one would grow the dict twice.
    PyObject *resultShape, *caseResultShape, *inputsShape, *outputsShape, *errorShape, *valuesShape;
};

const Keys &TheKeys();

inline void SetItem(PyObject *dict, PyObject *key, py::object value)
{
    if (PyDict_SetItem(dict, key, value.ptr()) != 0)
        throw py::error_already_set();
}

inline void SetText(PyObject *dict, PyObject *key, std::string_view text, TextMaker make = {})
{
    SetItem(dict, key, Steal(make(text)));
}

// The station rows of a profile record, as a batch's station texts give them.
struct RecordRows {
    const ProfileRecord &profile;

    std::size_t rowCount() const { return profile.rows.size(); }
    std::string_view cell(std::size_t row, std::size_t column) const { return profile.rows[row][column]; }
};

// A list of `count` rows of seven new objects, cell(r, c) each (null on a
// Python error, which is thrown). Rows of texts or numbers can be in no
// reference cycle: the collector need not visit them (as it skips a dict of
// texts), nor the list of them.
template <typename Cell>
py::object UntrackedRows(std::size_t count, Cell cell)
{
    py::object rows = Steal(PyList_New(static_cast<Py_ssize_t>(count)));
    PyObject_GC_UnTrack(rows.ptr());
    for (std::size_t r = 0; r < count; ++r) {
        PyObject *row = PyList_New(ProfileTable::kColumns);
        if (!row)
            throw py::error_already_set();
        PyObject_GC_UnTrack(row);
        PyList_SET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(r), row);
        for (std::size_t c = 0; c < ProfileTable::kColumns; ++c) {
            PyObject *item = cell(r, c);
            if (!item)
                throw py::error_already_set();
            PyList_SET_ITEM(row, static_cast<Py_ssize_t>(c), item);
        }
    }
    return rows;
}

template <typename Rows>
py::object StationsList(const Rows &stations, TextMaker make)
{
    return UntrackedRows(stations.rowCount(),
                         [&](std::size_t r, std::size_t c) { return make(stations.cell(r, c)); });
}

// The stations of a case a batch computed into its workspace.
py::object StationsList(const BatchWorkspace &workspace, TextMaker make);

// The error's dict; "field" last when a refusal names its input, as the
// command's json has it.
py::object ErrorValue(const std::optional<Message> &error, std::optional<BatchColumn> refused = std::nullopt);

// A profile's single-precision values, kept small: NaN where the json has
// null (a value not computed, or a cell a failure left empty).
struct CompactValues {
    std::array<float, 7> inputs{};  // length ... side, as ProfileValues has them
    bool width = false;  // the third input is a trapezoid's width
    std::array<float, 5> labels{};  // normalDepth ... criticalArea, controlDepth
    std::vector<float> cells;  // ProfileTable::kColumns a station
};

CompactValues CompactValuesOf(const ProfileValues &values, ChannelShape shape);

// The "values" member: each number the double json.loads reads from the
// float's shortest text, so the dict equals the command's json.
py::object ValuesDict(const CompactValues &values);

// The object of compute --format json (a batch line's with "case" first),
// member for member in the same order.
py::object ResultDict(const ProfileRecord &profile, const std::optional<Message> &message,
                      std::optional<long long> caseNumber, TextMaker make, py::object stations,
                      py::object values, std::optional<BatchColumn> refused = std::nullopt);

// The columns of a batch's DataFrame: the members of the json object, those
// of inputs, outputs and error under dotted names, and the numbers of
// "values" but its stations (floats, NaN for null).
inline constexpr std::array<const char *, 24> kFrameColumns = {
    "case",
    "shape",
    "units",
    "channelName",
    // The seven fields, named as the fields table names them in json.
    kCaseFields[FieldTextRow(0)].json,
    kCaseFields[FieldTextRow(1)].json,
    kCaseFields[FieldTextRow(2)].json,
    kCaseFields[FieldTextRow(3)].json,
    kCaseFields[FieldTextRow(4)].json,
    kCaseFields[FieldTextRow(5)].json,
    kCaseFields[FieldTextRow(6)].json,
    "outputs.normalDepth",
    "outputs.normalArea",
    "outputs.criticalDepth",
    "outputs.criticalArea",
    "outputs.control",
    "stations",
    "error.title",
    "error.text",
    "values.normalDepth",
    "values.normalArea",
    "values.criticalDepth",
    "values.criticalArea",
    "values.controlDepth",
};

// Fills row `row` of a batch's DataFrame columns (lists of the batch's length).
void FillFrameRow(const std::vector<py::object> &columns, std::size_t row, long long caseNumber,
                  const CaseResult &result, TextMaker make, py::object stations);

// Millions of new lists and dicts, none in a cycle: a collection on every
// few hundred of them would only slow a batch down. Paused within one call,
// never across the caller's own code.
struct PauseCollector {
    int wasEnabled = PyGC_Disable();
    PauseCollector() = default;
    PauseCollector(const PauseCollector &) = delete;
    PauseCollector &operator=(const PauseCollector &) = delete;
    ~PauseCollector()
    {
        if (wasEnabled)
            PyGC_Enable();
    }
};

// A case as a batch left it, kept until its dict is asked for: the record
// (stations aside) and its station texts back to back.
struct StoredCase {
    CaseOutcome outcome = CaseOutcome::Computed;
    ProfileRecord profile;
    std::optional<Message> message;
    std::string cells;
    std::vector<std::uint16_t> lengths;  // of each cell, row by row
    CompactValues values;
};

void StoreCase(BatchWorkspace &workspace, StoredCase &stored);

// The stations of a stored case, read in order.
struct StoredRows {
    const StoredCase &stored;
    mutable std::size_t offset = 0;

    std::size_t rowCount() const { return stored.lengths.size() / ProfileTable::kColumns; }
    std::string_view cell(std::size_t row, std::size_t column) const
    {
        const std::size_t length = stored.lengths[row * ProfileTable::kColumns + column];
        const std::string_view text(stored.cells.data() + offset, length);
        offset += length;
        return text;
    }
};

// A batch's results in input order, as a sequence: each the dict of its
// json line, made when first asked for and kept. Computing a batch then
// costs what the engine costs on as many threads as asked, and Python's
// objects, made one at a time under the GIL, only for the cases used.
class BatchResults {
public:
    explicit BatchResults(std::deque<StoredCase> cases) : m_cases(std::move(cases)), m_made(m_cases.size())
    {
        for (std::size_t i = 0; i < m_cases.size() && !m_problem; ++i) {
            const StoredCase &stored = m_cases[i];
            m_problem =
                ProblemOf(stored.outcome, stored.message, stored.profile, static_cast<long long>(i) + 1);
        }
    }

    // The first case that did not compute, as ProblemObject gives it.
    py::object problem() const { return ProblemObject(m_problem); }

    Py_ssize_t size() const { return static_cast<Py_ssize_t>(m_cases.size()); }

    py::object item(Py_ssize_t index)
    {
        if (index < 0)
            index += size();
        if (index < 0 || index >= size())
            throw py::index_error("batch result index out of range");
        return made(static_cast<std::size_t>(index));
    }

    // The results start..stop-1 (clamped to the results) as a list.
    py::list items(Py_ssize_t start, Py_ssize_t stop)
    {
        start = std::clamp<Py_ssize_t>(start, 0, size());
        stop = std::clamp<Py_ssize_t>(stop, start, size());
        const PauseCollector pauseCollector;
        py::list list(static_cast<std::size_t>(stop - start));
        for (Py_ssize_t i = start; i < stop; ++i)
            PyList_SET_ITEM(list.ptr(), i - start, made(static_cast<std::size_t>(i)).release().ptr());
        return list;
    }

private:
    py::object made(std::size_t index)
    {
        py::object &made = m_made[index];
        if (!made) {
            StoredCase &stored = m_cases[index];
            py::object stations = StationsList(StoredRows{stored}, {&m_cache});
            made = ResultDict(stored.profile, stored.message, static_cast<long long>(index) + 1, {&m_cache},
                              std::move(stations), ValuesDict(stored.values),
                              RefusedColumn(stored.outcome, stored.message, stored.profile));
            // Like its rows, it holds texts, numbers and containers of them only, in
            // no cycle: the collector need not visit it (a dict is tracked
            // again once something that could make one is put in it).
            PyObject_GC_UnTrack(made.ptr());
            stored = StoredCase{};  // its dict holds it now
        }
        return made;
    }

    std::deque<StoredCase> m_cases;
    std::vector<py::object> m_made;
    std::optional<CaseProblem> m_problem;
    TextCache m_cache;
};

}  // namespace sluvara::python
