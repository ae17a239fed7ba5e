#include "python/results.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>

namespace sluvara::python {

namespace {

PyObject *DictOfKeys(std::span<PyObject *const> keys)
{
    PyObject *dict = PyDict_New();
    if (!dict)
        throw py::error_already_set();
    for (PyObject *key : keys)
        if (PyDict_SetItem(dict, key, Py_None) != 0)
            throw py::error_already_set();
    return dict;
}

PyObject *DictOfKeys(std::initializer_list<PyObject *> keys)
{
    return DictOfKeys(std::span<PyObject *const>(keys.begin(), keys.size()));
}

}  // namespace

const Keys &TheKeys()
{
    static const Keys keys = [] {
        const auto key = [](const char *name) {
            PyObject *object = PyUnicode_InternFromString(name);
            if (!object)
                throw py::error_already_set();
            return object;  // kept for the life of the interpreter
        };
        // The inputs member's keys, as the fields table names them.
        const auto inputKeys = [&] {
            std::array<PyObject *, kFieldTextMembers.size()> made{};
            for (std::size_t field = 0; field < made.size(); ++field)
                made[field] = key(std::string(kInputJsonKeys[field]).c_str());
            return made;
        };
        Keys k{key("case"),
               key("shape"),
               key("units"),
               key("channelName"),
               key("inputs"),
               key("outputs"),
               key("stations"),
               key("error"),
               inputKeys(),
               key("normalDepth"),
               key("normalArea"),
               key("criticalDepth"),
               key("criticalArea"),
               key("control"),
               key("title"),
               key("text"),
               key("values"),
               key("controlDepth"),
               nullptr,
               nullptr,
               nullptr,
               nullptr,
               nullptr,
               nullptr};
        k.resultShape =
            DictOfKeys({k.shape, k.units, k.channelName, k.inputs, k.outputs, k.stations, k.error, k.values});
        k.caseResultShape = DictOfKeys(
            {k.caseKey, k.shape, k.units, k.channelName, k.inputs, k.outputs, k.stations, k.error, k.values});
        k.inputsShape = DictOfKeys(k.inputKeys);
        k.outputsShape =
            DictOfKeys({k.normalDepth, k.normalArea, k.criticalDepth, k.criticalArea, k.control});
        k.errorShape = DictOfKeys({k.title, k.text});
        k.valuesShape = DictOfKeys({k.inputs, k.normalDepth, k.normalArea, k.criticalDepth, k.criticalArea,
                                    k.controlDepth, k.stations});
        return k;
    }();
    return keys;
}

// The stations of a case a batch computed into its workspace.
py::object StationsList(const BatchWorkspace &workspace, TextMaker make)
{
    if (workspace.hasStations)
        return StationsList(workspace.stations, make);
    return StationsList(RecordRows{workspace.result.profile}, make);
}

py::object ErrorValue(const std::optional<Message> &error, std::optional<BatchColumn> refused)
{
    if (!error)
        return py::none();
    const Keys &k = TheKeys();
    py::object dict = Steal(PyDict_Copy(k.errorShape));
    SetText(dict.ptr(), k.title, error->title);
    SetText(dict.ptr(), k.text, error->text);
    if (refused)
        dict["field"] = py::str(std::string(ColumnJsonName(*refused)));
    return dict;
}

CompactValues CompactValuesOf(const ProfileValues &values, ChannelShape shape)
{
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    CompactValues compact;
    for (std::size_t i = 0; i < compact.inputs.size(); ++i)
        compact.inputs[i] = values.inputs[i].value_or(none);
    compact.width = ValuesSizeKey(shape) == "width";
    const std::optional<float> *labels[] = {&values.normalDepth, &values.normalArea, &values.criticalDepth,
                                            &values.criticalArea, &values.controlDepth};
    for (std::size_t i = 0; i < compact.labels.size(); ++i)
        compact.labels[i] = labels[i]->value_or(none);
    compact.cells.reserve(values.writtenStations().size() * ProfileTable::kColumns);
    for (const ProfileValues::Station &station : values.writtenStations())
        for (int c = 0; c < ProfileTable::kColumns; ++c)
            compact.cells.push_back(c < station.cells ? station.values[static_cast<std::size_t>(c)] : none);
    return compact;
}

namespace {

// A float as json.loads reads the command's text of it (None for null):
// the double nearest the float's shortest decimal text.
PyObject *NumberObject(float value)
{
    if (!std::isfinite(value))
        return Py_NewRef(Py_None);
    char text[32];
    const char *end = std::to_chars(text, text + sizeof text, value).ptr;
    double read = 0;
    std::from_chars(text, end, read);
    PyObject *number = PyFloat_FromDouble(read);
    if (!number)
        throw py::error_already_set();
    return number;
}

}  // namespace

namespace {

// The keys of the values' inputs, interned once: the seven as the texts'
// inputs name them, then "width", a trapezoid's third.
const std::array<PyObject *, 8> &ValueInputKeys()
{
    static const std::array<PyObject *, 8> keys = [] {
        std::array<PyObject *, 8> made{};
        const char *names[] = {"length",      "discharge",    "diameter", "manningsN",
                               "invertSlope", "controlDepth", "side",     "width"};
        for (std::size_t i = 0; i < made.size(); ++i)
            if (!(made[i] = PyUnicode_InternFromString(names[i])))
                throw py::error_already_set();
        return made;
    }();
    return keys;
}

}  // namespace

py::object ValuesDict(const CompactValues &values)
{
    const Keys &k = TheKeys();
    py::object dict = Steal(PyDict_Copy(k.valuesShape));
    py::object inputs = Steal(PyDict_New());
    const std::array<PyObject *, 8> &inputKeys = ValueInputKeys();
    for (std::size_t i = 0; i < values.inputs.size(); ++i) {
        PyObject *key = i == 2 && values.width ? inputKeys[7] : inputKeys[i];
        SetItem(inputs.ptr(), key, Steal(NumberObject(values.inputs[i])));
    }
    SetItem(dict.ptr(), k.inputs, std::move(inputs));
    PyObject *labelKeys[] = {k.normalDepth, k.normalArea, k.criticalDepth, k.criticalArea, k.controlDepth};
    for (std::size_t i = 0; i < values.labels.size(); ++i)
        SetItem(dict.ptr(), labelKeys[i], Steal(NumberObject(values.labels[i])));

    const std::size_t count = values.cells.size() / ProfileTable::kColumns;
    SetItem(dict.ptr(), k.stations, UntrackedRows(count, [&](std::size_t r, std::size_t c) {
                return NumberObject(values.cells[r * ProfileTable::kColumns + c]);
            }));
    return dict;
}

// The object of compute --format json (a batch line's with "case" first),
// member for member in the same order.
py::object ResultDict(const ProfileRecord &profile, const std::optional<Message> &message,
                      std::optional<long long> caseNumber, TextMaker make, py::object stations,
                      py::object values, std::optional<BatchColumn> refused)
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
    for (std::size_t field = 0; field < kFieldTextMembers.size(); ++field)
        SetText(inputs.ptr(), k.inputKeys[field], in.*kFieldTextMembers[field], make);
    SetItem(d, k.inputs, std::move(inputs));

    py::object outputs = Steal(PyDict_Copy(k.outputsShape));
    SetText(outputs.ptr(), k.normalDepth, o.normalDepth, make);
    SetText(outputs.ptr(), k.normalArea, o.normalArea, make);
    SetText(outputs.ptr(), k.criticalDepth, o.criticalDepth, make);
    SetText(outputs.ptr(), k.criticalArea, o.criticalArea, make);
    SetText(outputs.ptr(), k.control, o.control, make);
    SetItem(d, k.outputs, std::move(outputs));

    SetItem(d, k.stations, std::move(stations));
    SetItem(d, k.error, ErrorValue(message, refused));
    SetItem(d, k.values, std::move(values));
    return dict;
}

namespace {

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

}  // namespace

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
    for (const auto member : kFieldTextMembers)
        SetTextCell(columns, c++, row, in.*member, make);
    for (const std::string *text :
         {&o.normalDepth, &o.normalArea, &o.criticalDepth, &o.criticalArea, &o.control})
        SetTextCell(columns, c++, row, *text, make);
    SetCell(columns, c++, row, std::move(stations));
    if (result.message) {
        SetTextCell(columns, c++, row, result.message->title, make);
        SetTextCell(columns, c++, row, result.message->text, make);
    } else {
        SetCell(columns, c++, row, py::none());
        SetCell(columns, c++, row, py::none());
    }
    // The numbers of "values" as floats: a column of None would be no number.
    const ProfileValues &values = result.values;
    for (const std::optional<float> *value : {&values.normalDepth, &values.normalArea, &values.criticalDepth,
                                              &values.criticalArea, &values.controlDepth}) {
        const bool number = *value && std::isfinite(**value);
        SetCell(columns, c++, row,
                Steal(number ? NumberObject(**value)
                             : PyFloat_FromDouble(std::numeric_limits<double>::quiet_NaN())));
    }
}

void StoreCase(BatchWorkspace &workspace, StoredCase &stored)
{
    stored.outcome = workspace.result.outcome;
    stored.profile = std::move(workspace.result.profile);
    stored.message = std::move(workspace.result.message);
    stored.values = CompactValuesOf(workspace.result.values, workspace.result.profile.shape);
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
}  // namespace sluvara::python
