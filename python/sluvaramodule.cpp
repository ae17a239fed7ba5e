// sluvara._sluvara: the compute and batch commands for Python, on the same
// code as sluvara-cli. Results are built as the dictionaries that json.loads
// would make of the command's json, without the json in between.
#include "cases/cases.h"
#include "files/profileformats.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace py = pybind11;
using namespace sluvara;
using namespace sluvara::cases;

namespace {

// A new reference, or the Python error that made it fail.
py::object Steal(PyObject *object)
{
    if (!object)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

// Numbers are ASCII, and a compact ASCII string is the cheapest to make; any
// other text is UTF-8 (a byte that is not becomes U+FFFD, as in the json).
PyObject *NewText(std::string_view text)
{
    bool ascii = true;
    for (const char c : text)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (!ascii)
        return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    PyObject *object = PyUnicode_New(static_cast<Py_ssize_t>(text.size()), 127);
    if (object)
        std::memcpy(PyUnicode_DATA(object), text.data(), text.size());
    return object;
}

// A batch's recent texts of up to 15 ASCII bytes: most cells of a batch
// repeat ("0.00", the lengths, the depths), and sharing them saves most of
// the allocations and memory of the results (a third of it for the mixed
// cases of bench/python.sh). Direct-mapped; holds a reference to each text
// it has handed out until it is destroyed (with the GIL held).
class TextCache {
public:
    TextCache() : m_slots(kSlots) {}
    TextCache(const TextCache &) = delete;
    TextCache &operator=(const TextCache &) = delete;
    ~TextCache()
    {
        for (const Slot &slot : m_slots)
            Py_XDECREF(slot.text);
        for (PyObject *text : m_replaced)
            Py_DECREF(text);
    }

    // A new reference to `text` as a str.
    PyObject *text(std::string_view text)
    {
        if (text.size() > 15)
            return NewText(text);
        std::uint64_t words[2];
        Pack(text, words);
        if (((words[0] | words[1]) & 0x8080808080808080ULL) != 0)
            return NewText(text);
        words[1] |= static_cast<std::uint64_t>(text.size()) << 56;
        Slot &slot = m_slots[Hash(words) & (kSlots - 1)];
        if (slot.text && slot.words[0] == words[0] && slot.words[1] == words[1]) {
            Py_INCREF(slot.text);
            return slot.text;
        }
        PyObject *object = NewText(text);
        if (object) {
            // The text replaced is let go only at the end: touching it now
            // would cost a miss of the processor's cache.
            if (slot.text)
                m_replaced.push_back(slot.text);
            Py_INCREF(object);
            slot = Slot{{words[0], words[1]}, object};
        }
        return object;
    }

private:
    struct Slot {
        std::uint64_t words[2];
        PyObject *text;
    };
    static constexpr std::size_t kSlots = 1 << 15;

    // The bytes of a text of at most 15 in two words, with fixed-size loads
    // (a copy of a variable length would stall the loads that follow it).
    static void Pack(std::string_view text, std::uint64_t (&words)[2])
    {
        const char *p = text.data();
        const std::size_t n = text.size();
        words[0] = words[1] = 0;
        if (n >= 8) {
            std::uint64_t tail;
            std::memcpy(&words[0], p, 8);
            std::memcpy(&tail, p + n - 8, 8);
            if (n > 8)
                words[1] = tail >> (8 * (16 - n));
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            words[0] = head | static_cast<std::uint64_t>(tail) << (8 * (n - 4));
        } else if (n > 0) {
            const auto byte = [p](std::size_t i) {
                return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]));
            };
            words[0] = byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
        }
    }

    // Every byte of the text reaches the low bits, which pick the slot.
    static std::uint64_t Hash(const std::uint64_t (&words)[2])
    {
        std::uint64_t h = (words[0] ^ 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 31) ^ words[1]) * 0x94D049BB133111EBULL;
        return h ^ (h >> 29) ^ (h >> 47);
    }

    std::vector<Slot> m_slots;
    std::vector<PyObject *> m_replaced;
};

// Makes the texts of one result: through a batch's cache, or each anew.
struct TextMaker {
    TextCache *cache = nullptr;

    PyObject *operator()(std::string_view text) const { return cache ? cache->text(text) : NewText(text); }
};

// The keys, made once and interned.
struct Keys {
    PyObject *caseKey, *shape, *units, *channelName, *inputs, *outputs, *stations, *error;
    PyObject *length, *discharge, *diameter, *manningsN, *invertSlope, *controlDepth, *side;
    PyObject *normalDepth, *normalArea, *criticalDepth, *criticalArea, *control;
    PyObject *title, *text;
    // Dicts of these keys in order, to copy: a copy takes the keys at once,
    // where inserting them one by one would grow the dict twice.
    PyObject *resultShape, *caseResultShape, *inputsShape, *outputsShape, *errorShape;
};

PyObject *DictOfKeys(std::initializer_list<PyObject *> keys)
{
    PyObject *dict = PyDict_New();
    if (!dict)
        throw py::error_already_set();
    for (PyObject *key : keys)
        if (PyDict_SetItem(dict, key, Py_None) != 0)
            throw py::error_already_set();
    return dict;
}

const Keys &TheKeys()
{
    static const Keys keys = [] {
        const auto key = [](const char *name) {
            PyObject *object = PyUnicode_InternFromString(name);
            if (!object)
                throw py::error_already_set();
            return object;  // kept for the life of the interpreter
        };
        Keys k{key("case"),
               key("shape"),
               key("units"),
               key("channelName"),
               key("inputs"),
               key("outputs"),
               key("stations"),
               key("error"),
               key("length"),
               key("discharge"),
               key("diameter"),
               key("manningsN"),
               key("invertSlope"),
               key("controlDepth"),
               key("side"),
               key("normalDepth"),
               key("normalArea"),
               key("criticalDepth"),
               key("criticalArea"),
               key("control"),
               key("title"),
               key("text"),
               nullptr,
               nullptr,
               nullptr,
               nullptr,
               nullptr};
        k.resultShape =
            DictOfKeys({k.shape, k.units, k.channelName, k.inputs, k.outputs, k.stations, k.error});
        k.caseResultShape = DictOfKeys(
            {k.caseKey, k.shape, k.units, k.channelName, k.inputs, k.outputs, k.stations, k.error});
        k.inputsShape = DictOfKeys(
            {k.length, k.discharge, k.diameter, k.manningsN, k.invertSlope, k.controlDepth, k.side});
        k.outputsShape =
            DictOfKeys({k.normalDepth, k.normalArea, k.criticalDepth, k.criticalArea, k.control});
        k.errorShape = DictOfKeys({k.title, k.text});
        return k;
    }();
    return keys;
}

void SetItem(PyObject *dict, PyObject *key, py::object value)
{
    if (PyDict_SetItem(dict, key, value.ptr()) != 0)
        throw py::error_already_set();
}

void SetText(PyObject *dict, PyObject *key, std::string_view text, TextMaker make = {})
{
    SetItem(dict, key, Steal(make(text)));
}

// The station rows of a profile record, as a batch's station texts give them.
struct RecordRows {
    const ProfileRecord &profile;

    std::size_t rowCount() const { return profile.rows.size(); }
    std::string_view cell(std::size_t row, std::size_t column) const { return profile.rows[row][column]; }
};

template <typename Rows>
py::object StationsList(const Rows &stations, TextMaker make)
{
    const std::size_t count = stations.rowCount();
    py::object rows = Steal(PyList_New(static_cast<Py_ssize_t>(count)));
    PyObject_GC_UnTrack(rows.ptr());  // lists of texts only, as each row below
    for (std::size_t r = 0; r < count; ++r) {
        PyObject *row = PyList_New(ProfileTable::kColumns);
        if (!row)
            throw py::error_already_set();
        // A row holds texts only and can be in no reference cycle: the
        // collector need not visit it (as it skips a dict of texts).
        PyObject_GC_UnTrack(row);
        PyList_SET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(r), row);
        for (std::size_t c = 0; c < ProfileTable::kColumns; ++c) {
            PyObject *cell = make(stations.cell(r, c));
            if (!cell)
                throw py::error_already_set();
            PyList_SET_ITEM(row, static_cast<Py_ssize_t>(c), cell);
        }
    }
    return rows;
}

// The stations of a case a batch computed into its workspace.
py::object StationsList(const BatchWorkspace &workspace, TextMaker make)
{
    if (workspace.hasStations)
        return StationsList(workspace.stations, make);
    return StationsList(RecordRows{workspace.result.profile}, make);
}

py::object ErrorValue(const std::optional<Message> &error)
{
    if (!error)
        return py::none();
    const Keys &k = TheKeys();
    py::object dict = Steal(PyDict_Copy(k.errorShape));
    SetText(dict.ptr(), k.title, error->title);
    SetText(dict.ptr(), k.text, error->text);
    return dict;
}

// The object of compute --format json (a batch line's with "case" first),
// member for member in the same order.
py::object ResultDict(const ProfileRecord &profile, const std::optional<Message> &message,
                      std::optional<long long> caseNumber, TextMaker make, py::object stations)
{
    const Keys &k = TheKeys();
    const FieldTexts &in = profile.inputs;
    const ProfileOutputs &o = profile.outputs;

    py::object dict = Steal(PyDict_Copy(caseNumber ? k.caseResultShape : k.resultShape));
    PyObject *d = dict.ptr();
    if (caseNumber)
        SetItem(d, k.caseKey, Steal(PyLong_FromLongLong(*caseNumber)));
    SetText(d, k.shape, ShapeName(profile.shape), make);
    SetText(d, k.units, UnitsName(profile.units), make);
    SetText(d, k.channelName, profile.channelName, make);

    py::object inputs = Steal(PyDict_Copy(k.inputsShape));
    SetText(inputs.ptr(), k.length, in.length, make);
    SetText(inputs.ptr(), k.discharge, in.discharge, make);
    SetText(inputs.ptr(), k.diameter, in.diameterOrWidth, make);
    SetText(inputs.ptr(), k.manningsN, in.manningsN, make);
    SetText(inputs.ptr(), k.invertSlope, in.invertSlope, make);
    SetText(inputs.ptr(), k.controlDepth, in.controlDepth, make);
    SetText(inputs.ptr(), k.side, in.side, make);
    SetItem(d, k.inputs, std::move(inputs));

    py::object outputs = Steal(PyDict_Copy(k.outputsShape));
    SetText(outputs.ptr(), k.normalDepth, o.normalDepth, make);
    SetText(outputs.ptr(), k.normalArea, o.normalArea, make);
    SetText(outputs.ptr(), k.criticalDepth, o.criticalDepth, make);
    SetText(outputs.ptr(), k.criticalArea, o.criticalArea, make);
    SetText(outputs.ptr(), k.control, o.control, make);
    SetItem(d, k.outputs, std::move(outputs));

    SetItem(d, k.stations, std::move(stations));
    SetItem(d, k.error, ErrorValue(message));
    return dict;
}

// The columns of a batch's DataFrame: the members of the json object, those
// of inputs, outputs and error under dotted names.
constexpr std::array<const char *, 19> kFrameColumns = {
    "case",
    "shape",
    "units",
    "channelName",
    "inputs.length",
    "inputs.discharge",
    "inputs.diameter",
    "inputs.manningsN",
    "inputs.invertSlope",
    "inputs.controlDepth",
    "inputs.side",
    "outputs.normalDepth",
    "outputs.normalArea",
    "outputs.criticalDepth",
    "outputs.criticalArea",
    "outputs.control",
    "stations",
    "error.title",
    "error.text",
};

// Sets column `column`'s item `row` (a list made with its length) to `value`.
void SetCell(const std::vector<py::object> &columns, std::size_t column, std::size_t row, py::object value)
{
    PyList_SET_ITEM(columns[column].ptr(), static_cast<Py_ssize_t>(row), value.release().ptr());
}

void SetTextCell(const std::vector<py::object> &columns, std::size_t column, std::size_t row,
                 std::string_view text, TextMaker make)
{
    SetCell(columns, column, row, Steal(make(text)));
}

void FillFrameRow(const std::vector<py::object> &columns, std::size_t row, long long caseNumber,
                  const CaseResult &result, TextMaker make, py::object stations)
{
    const ProfileRecord &profile = result.profile;
    const FieldTexts &in = profile.inputs;
    const ProfileOutputs &o = profile.outputs;
    std::size_t c = 0;
    SetCell(columns, c++, row, Steal(PyLong_FromLongLong(caseNumber)));
    SetTextCell(columns, c++, row, ShapeName(profile.shape), make);
    SetTextCell(columns, c++, row, UnitsName(profile.units), make);
    SetTextCell(columns, c++, row, profile.channelName, make);
    for (const std::string *text :
         {&in.length, &in.discharge, &in.diameterOrWidth, &in.manningsN, &in.invertSlope, &in.controlDepth,
          &in.side, &o.normalDepth, &o.normalArea, &o.criticalDepth, &o.criticalArea, &o.control})
        SetTextCell(columns, c++, row, *text, make);
    SetCell(columns, c++, row, std::move(stations));
    if (result.message) {
        SetTextCell(columns, c++, row, result.message->title, make);
        SetTextCell(columns, c++, row, result.message->text, make);
    } else {
        SetCell(columns, c++, row, py::none());
        SetCell(columns, c++, row, py::none());
    }
}

// A Python value as the text typed into a field: a str as it is, an int or
// a float as Python's repr writes it. nullopt for None (and, where
// `noneForNan`, for a float NaN: a DataFrame's missing value).
std::optional<std::string> TextOf(PyObject *value, bool noneForNan, const char *what)
{
    if (value == Py_None)
        return std::nullopt;
    if (PyUnicode_Check(value)) {
        Py_ssize_t size = 0;
        const char *utf8 = PyUnicode_AsUTF8AndSize(value, &size);
        if (!utf8)
            throw py::error_already_set();
        return std::string(utf8, static_cast<std::size_t>(size));
    }
    py::object text;
    if (PyBool_Check(value)) {
        // fall through to the TypeError: True is no field's text
    } else if (PyFloat_Check(value)) {
        const double number = PyFloat_AS_DOUBLE(value);
        if (noneForNan && number != number)
            return std::nullopt;
        text = Steal(PyFloat_Type.tp_repr(value));
    } else if (PyLong_Check(value)) {
        text = Steal(PyLong_Type.tp_repr(value));
    } else if (PyIndex_Check(value)) {
        text = Steal(PyLong_Type.tp_repr(Steal(PyNumber_Index(value)).ptr()));
    } else if (Py_TYPE(value)->tp_as_number && Py_TYPE(value)->tp_as_number->nb_float) {
        py::object number = Steal(PyNumber_Float(value));
        if (noneForNan && PyFloat_AS_DOUBLE(number.ptr()) != PyFloat_AS_DOUBLE(number.ptr()))
            return std::nullopt;
        text = Steal(PyFloat_Type.tp_repr(number.ptr()));
    }
    if (!text) {
        throw py::type_error(std::string(what) + " must be a str or a number, not " +
                             Py_TYPE(value)->tp_name);
    }
    return text.cast<std::string>();
}

std::string PythonSpelling(std::string_view option)
{
    std::string name(option);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The case of compute's keywords, and, for analyze (`analysis` given), the
// depths at_depth and upstream_depth. Wrong usage raises TypeError or
// ValueError with `function`'s name.
CaseInput CaseFromKeywords(const py::kwargs &kwargs, const char *function,
                           AnalysisOptions *analysis = nullptr)
{
    CaseOptions options;
    PyObject *key = nullptr;
    PyObject *value = nullptr;
    Py_ssize_t pos = 0;
    while (PyDict_Next(kwargs.ptr(), &pos, &key, &value)) {
        Py_ssize_t size = 0;
        const char *name = PyUnicode_AsUTF8AndSize(key, &size);
        if (!name)
            throw py::error_already_set();
        const std::string_view keyword(name, static_cast<std::size_t>(size));
        if (analysis && (keyword == "at_depth" || keyword == "upstream_depth")) {
            const std::optional<std::string> text = TextOf(value, false, name);
            if (!text)
                continue;
            const std::optional<double> depth = AnalysisDepth(*text);
            if (!depth)
                throw py::value_error(std::string(function) + "(): " + name + " needs a depth above 0");
            (keyword == "at_depth" ? analysis->atDepth : analysis->upstreamDepth) = depth;
            continue;
        }
        const auto option = CaseOptionFromName(keyword, '_');
        if (!option)
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name +
                                 "'");
        options[static_cast<std::size_t>(*option)] = TextOf(value, false, name);
    }

    auto input = CaseInputFromOptions(std::move(options));
    if (const auto *problem = std::get_if<CaseOptionsProblem>(&input)) {
        const std::string text = std::string(function) + "(): " + DescribeProblem(*problem, PythonSpelling);
        if (problem->kind == CaseOptionsProblem::Kind::BothDiameterAndWidth)
            throw py::type_error(text);
        throw py::value_error(text);
    }
    return std::get<CaseInput>(std::move(input));
}

py::object Compute(const py::kwargs &kwargs)
{
    const CaseInput input = CaseFromKeywords(kwargs, "compute");
    CaseResult result;
    {
        py::gil_scoped_release release;
        result = ComputeCase(input);
    }
    return ResultDict(result.profile, result.message, std::nullopt, {},
                      StationsList(RecordRows{result.profile}, {}));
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

// The cases of a batch, one record of every column each, as if read from a
// cases file with the whole header.
struct BatchInput {
    BatchHeader header;
    std::deque<CsvRecord> records;  // grown without moving a record

    BatchInput()
    {
        for (std::size_t i = 0; i < kBatchColumnCount; ++i)
            header.index[i] = static_cast<int>(i);
        header.fieldCount = kBatchColumnCount;
    }

    CsvRecord &add()
    {
        CsvRecord &record = records.emplace_back();
        record.fields.resize(kBatchColumnCount);
        record.size = kBatchColumnCount;
        return record;
    }

    // The rows of one batch mostly share their key objects (a csv.DictReader's
    // field names, a literal's interned texts): known by identity, a key needs
    // no comparison of texts.
    std::optional<std::size_t> knownColumn(PyObject *key) const
    {
        for (const auto &[known, column] : knownKeys)
            if (known == key)
                return column;
        return std::nullopt;
    }

    void learnColumn(PyObject *key, std::size_t column)
    {
        if (knownKeys.size() >= 4 * kBatchColumnCount)
            return;
        keptKeys.append(py::reinterpret_borrow<py::object>(key));  // held, so the address stays its
        knownKeys.emplace_back(key, column);
    }

private:
    std::vector<std::pair<PyObject *, std::size_t>> knownKeys;
    py::list keptKeys;
};

constexpr bool IsRequiredColumn(std::size_t column)
{
    const auto c = static_cast<BatchColumn>(column);
    return c != BatchColumn::Units && c != BatchColumn::ControlDepth && c != BatchColumn::Side &&
           c != BatchColumn::Name;
}

std::optional<std::size_t> ColumnFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kBatchColumnCount; ++i)
        if (name == BatchColumnName(static_cast<BatchColumn>(i)))
            return i;
    return std::nullopt;
}

// A row longer than a cases file may hold is refused as the reader refuses it.
void CheckRecordSize(CsvRecord &record)
{
    std::size_t bytes = 0;
    for (const std::string &field : record.fields)
        bytes += field.size();
    if (bytes > CsvReader::kMaxRecordBytes) {
        record.tooLong = true;
        for (std::string &field : record.fields)
            std::string().swap(field);
    }
}

void AddCase(BatchInput &batch, PyObject *item, long long caseNumber)
{
    py::object items;
    if (PyDict_Check(item)) {
        items = py::reinterpret_borrow<py::object>(item);
    } else if (PyObject_HasAttrString(item, "items")) {
        items = Steal(PyDict_New());
        if (PyDict_Update(items.ptr(), item) != 0)
            throw py::error_already_set();
    } else {
        throw py::type_error("case " + std::to_string(caseNumber) + " is a " + Py_TYPE(item)->tp_name +
                             ", not a dict of column texts");
    }

    CsvRecord &record = batch.add();
    std::array<bool, kBatchColumnCount> given{};
    PyObject *key = nullptr;
    PyObject *value = nullptr;
    Py_ssize_t pos = 0;
    const auto where = [caseNumber] { return "case " + std::to_string(caseNumber) + ": "; };
    while (PyDict_Next(items.ptr(), &pos, &key, &value)) {
        std::optional<std::size_t> column = batch.knownColumn(key);
        if (!column) {
            if (!PyUnicode_Check(key))
                throw py::value_error(where() + "column names are texts");
            Py_ssize_t size = 0;
            const char *name = PyUnicode_AsUTF8AndSize(key, &size);
            if (!name)
                throw py::error_already_set();
            column = ColumnFromName(std::string_view(name, static_cast<std::size_t>(size)));
            if (!column)
                throw py::value_error(where() + "unknown column '" + name + "'");
            batch.learnColumn(key, *column);
        }
        std::optional<std::string> text =
            TextOf(value, true, BatchColumnName(static_cast<BatchColumn>(*column)));
        given[*column] = text.has_value();
        if (text)
            record.fields[*column] = std::move(*text);
    }
    for (std::size_t c = 0; c < kBatchColumnCount; ++c)
        if (!given[c] && IsRequiredColumn(c))
            throw py::value_error(where() + "missing column '" +
                                  BatchColumnName(static_cast<BatchColumn>(c)) + "'");
    CheckRecordSize(record);
}

// Columns by name, each a list of one value per case (None for a missing one).
BatchInput CasesFromColumns(const py::dict &columns, Py_ssize_t count)
{
    BatchInput batch;
    for (Py_ssize_t i = 0; i < count; ++i)
        batch.add();
    std::array<bool, kBatchColumnCount> present{};
    for (const auto &[key, values] : columns) {
        const std::string name = py::str(key);
        const auto column = ColumnFromName(name);
        if (!column)
            throw py::value_error("unknown column '" + name + "'");
        present[*column] = true;
        if (!PyList_Check(values.ptr()) || PyList_GET_SIZE(values.ptr()) != count)
            throw py::value_error("column '" + name + "' must be a list of one value per case");
        for (Py_ssize_t i = 0; i < count; ++i) {
            const std::optional<std::string> text =
                TextOf(PyList_GET_ITEM(values.ptr(), i), true, name.c_str());
            batch.records[static_cast<std::size_t>(i)].fields[*column] = text.value_or("");
        }
    }
    for (std::size_t c = 0; c < kBatchColumnCount; ++c)
        if (!present[c] && IsRequiredColumn(c))
            throw py::value_error(std::string("missing column '") +
                                  BatchColumnName(static_cast<BatchColumn>(c)) + "'");
    for (CsvRecord &record : batch.records)
        CheckRecordSize(record);
    return batch;
}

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

unsigned CheckedJobs(long jobs)
{
    if (jobs < 1 || jobs > 256)
        throw py::value_error("jobs takes a whole number from 1 to 256, not " + std::to_string(jobs));
    return static_cast<unsigned>(jobs);
}

// A case as a batch left it, kept until its dict is asked for: the record
// (stations aside) and its station texts back to back.
struct StoredCase {
    ProfileRecord profile;
    std::optional<Message> message;
    std::string cells;
    std::vector<std::uint16_t> lengths;  // of each cell, row by row
};

void StoreCase(BatchWorkspace &workspace, StoredCase &stored)
{
    stored.profile = std::move(workspace.result.profile);
    stored.message = std::move(workspace.result.message);
    if (!workspace.hasStations)
        return;
    const StationTexts &stations = workspace.stations;
    stored.cells.reserve(stations.textBytes());
    stored.lengths.reserve(stations.rowCount() * ProfileTable::kColumns);
    for (std::size_t r = 0; r < stations.rowCount(); ++r) {
        for (std::size_t c = 0; c < ProfileTable::kColumns; ++c) {
            const std::string_view cell = stations.cell(r, c);
            stored.cells += cell;
            stored.lengths.push_back(static_cast<std::uint16_t>(cell.size()));
        }
    }
}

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
    explicit BatchResults(std::deque<StoredCase> cases) : m_cases(std::move(cases)), m_made(m_cases.size()) {}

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
                              std::move(stations));
            // Like its rows, it holds texts and containers of texts only, in
            // no cycle: the collector need not visit it (a dict is tracked
            // again once something that could make one is put in it).
            PyObject_GC_UnTrack(made.ptr());
            stored = StoredCase{};  // its dict holds it now
        }
        return made;
    }

    std::deque<StoredCase> m_cases;
    std::vector<py::object> m_made;
    TextCache m_cache;
};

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
    return std::make_unique<BatchResults>(std::move(stored));
}

py::dict BatchColumns(const BatchInput &batch, unsigned jobs)
{
    std::vector<py::object> columns;
    for (std::size_t c = 0; c < kFrameColumns.size(); ++c)
        columns.push_back(Steal(PyList_New(static_cast<Py_ssize_t>(batch.records.size()))));
    TextCache cache;
    RunBatch(batch, jobs, [&](std::size_t i, const BatchWorkspace &workspace) {
        FillFrameRow(columns, i, static_cast<long long>(i) + 1, workspace.result, {&cache},
                     StationsList(workspace, {&cache}));
    });
    py::dict frame;
    for (std::size_t c = 0; c < kFrameColumns.size(); ++c)
        frame[kFrameColumns[c]] = columns[c];
    return frame;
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

    m.def("compute", &Compute,
          "compute(*, shape, units='english', length, discharge, diameter (or width), n, slope,\n"
          "        control_depth='', side='', name=None) -> dict\n\n"
          "One profile from the texts typed into the window's fields (an int or a float is\n"
          "written as Python's repr). Returns the object of `sluvara-cli compute --format json`;\n"
          "a refused input or a failed computation is a result with its `error`.");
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
             "The results start..stop-1, as a list.");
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
}
