#include "python/conversions.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sluvara::python {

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
CaseInput CaseFromKeywords(const py::kwargs &kwargs, const char *function, AnalysisOptions *analysis)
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

std::string SameInputProblem(const std::string &first, const std::string &second)
{
    return first == second ? "column '" + first + "' appears twice"
                           : "columns '" + first + "' and '" + second + "' name the same input";
}

namespace {

std::string KeyText(PyObject *key)
{
    return py::str(key).cast<std::string>();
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

}  // namespace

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
    std::array<PyObject *, kBatchColumnCount> givenBy{};  // the key that named each column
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
            column = BatchColumnFromName(std::string_view(name, static_cast<std::size_t>(size)));
            if (!column)
                throw py::value_error(where() + "unknown column '" + name + "'");
            batch.learnColumn(key, *column);
        }
        if (PyObject *earlier = givenBy[*column])
            throw py::value_error(where() + SameInputProblem(KeyText(earlier), KeyText(key)));
        givenBy[*column] = key;
        batch.named[*column] = true;
        std::optional<std::string> text =
            TextOf(value, true, BatchColumnName(static_cast<BatchColumn>(*column)));
        if (text)
            record.fields[*column] = std::move(*text);
    }
    CheckRecordSize(record);
}

void CheckColumnsNamed(const BatchInput &batch)
{
    if (batch.records.empty())
        return;
    for (std::size_t c = 0; c < kBatchColumnCount; ++c)
        if (!batch.named[c] && IsRequiredColumn(static_cast<BatchColumn>(c)))
            throw py::value_error(std::string("missing column '") +
                                  BatchColumnName(static_cast<BatchColumn>(c)) + "'");
}

// Columns by name, each a list of one value per case (None for a missing one).
BatchInput CasesFromColumns(const py::dict &columns, Py_ssize_t count)
{
    BatchInput batch;
    for (Py_ssize_t i = 0; i < count; ++i)
        batch.add();
    std::array<std::string, kBatchColumnCount> givenAs;
    for (const auto &[key, values] : columns) {
        const std::string name = py::str(key);
        const auto column = BatchColumnFromName(name);
        if (!column)
            throw py::value_error("unknown column '" + name + "'");
        if (batch.named[*column])
            throw py::value_error(SameInputProblem(givenAs[*column], name));
        batch.named[*column] = true;
        givenAs[*column] = name;
        if (!PyList_Check(values.ptr()) || PyList_GET_SIZE(values.ptr()) != count)
            throw py::value_error("column '" + name + "' must be a list of one value per case");
        for (Py_ssize_t i = 0; i < count; ++i) {
            const std::optional<std::string> text =
                TextOf(PyList_GET_ITEM(values.ptr(), i), true, name.c_str());
            batch.records[static_cast<std::size_t>(i)].fields[*column] = text.value_or("");
        }
    }
    for (std::size_t c = 0; c < kBatchColumnCount; ++c)
        if (!batch.named[c] && IsRequiredColumn(static_cast<BatchColumn>(c)))
            throw py::value_error(std::string("missing column '") +
                                  BatchColumnName(static_cast<BatchColumn>(c)) + "'");
    for (CsvRecord &record : batch.records)
        CheckRecordSize(record);
    return batch;
}
}  // namespace sluvara::python
