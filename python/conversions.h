// Python values to the texts of a case, and the texts of a result to Python
// strings: the keywords of compute, the dicts and columns of a batch.
#pragma once

#include "python/caselayer.h"

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sluvara::python {

namespace py = pybind11;

// A new reference, or the Python error that made it fail.
py::object Steal(PyObject *object);

// Numbers are ASCII, and a compact ASCII string is the cheapest to make; any
// other text is UTF-8 (a byte that is not becomes U+FFFD, as in the json).
PyObject *NewText(std::string_view text);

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

// A Python value as the text typed into a field: a str as it is, an int or
// a float as Python's repr writes it. nullopt for None (and, where
// `noneForNan`, for a float NaN: a DataFrame's missing value).
std::optional<std::string> TextOf(PyObject *value, bool noneForNan, const char *what);

// "control-depth" as a keyword: "control_depth".
std::string PythonSpelling(std::string_view option);

// The case of compute's keywords, and, for analyze (`analysis` given), the
// depths at_depth and upstream_depth. Wrong usage raises TypeError or
// ValueError with `function`'s name.
CaseInput CaseFromKeywords(const py::kwargs &kwargs, const char *function,
                           AnalysisOptions *analysis = nullptr);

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

    // The columns some case named (with a value or None).
    std::array<bool, kBatchColumnCount> named{};

private:
    std::vector<std::pair<PyObject *, std::size_t>> knownKeys;
    py::list keptKeys;
};

// Why two names of one batch can be no header: "column 'n' appears twice",
// "columns 'diameter' and 'width' name the same input".
std::string SameInputProblem(const std::string &first, const std::string &second);

// Adds case `caseNumber`, a mapping of column names to values, to `batch`.
// A column the mapping leaves out, None or NaN is an empty field, as a short
// row of csv.DictReader has it. Wrong usage (an unknown column, one named
// twice, a value of no field's type) raises TypeError or ValueError naming
// the case.
void AddCase(BatchInput &batch, PyObject *item, long long caseNumber);

// Raises ValueError for a required column that no case named, as a cases
// file's header without it is refused. An empty batch has nothing to miss.
void CheckColumnsNamed(const BatchInput &batch);

// Columns by name, each a list of one value per case (None for a missing one).
BatchInput CasesFromColumns(const py::dict &columns, Py_ssize_t count);

}  // namespace sluvara::python
