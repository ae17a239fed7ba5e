// The one json writer of every output: a profile (a batch writes one per
// case), its analysis, a design answer, a rating, a culvert's and a section's
// answers, serve's errors. It writes through a cursor into room taken ahead
// and kept from one object to the next, so that a value costs a bounds check
// and a copy: no temporary text, no growth byte by byte, no zeroed room.
// Members are separated by ", " and written "name": value, the layout of
// every json the program prints.
#pragma once

#include "engine/text.h"
#include "files/shortestfloat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sluvara {

class JsonWriter {
public:
    // Writes into this thread's scratch room, `expectedBytes` of it to begin
    // with and more when a write needs it, and appends what it wrote to `out`
    // when it ends. `out` has that room reserved from the start, so that the
    // append allocates nothing. One writer at a time appends to a string.
    explicit JsonWriter(std::string &out, std::size_t expectedBytes = 256) : m_out(out), m_start(out.size())
    {
        m_out.reserve(m_start + expectedBytes);
        const Room room = openRoom(expectedBytes);
        m_begin = m_p = room.begin;
        m_end = room.end;
        m_level = room.level;
    }
    ~JsonWriter()
    {
        m_out.append(m_begin, m_p);  // into the room reserved: no allocation
        closeRoom(m_level);
    }
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    // Bytes that are json as they stand: punctuation, a member's name.
    template <std::size_t N>
    void literal(const char (&text)[N])
    {
        need(N - 1);
        std::memcpy(m_p, text, N - 1);
        m_p += N - 1;
    }
    // Json written elsewhere, as it is.
    void raw(std::string_view json)
    {
        need(json.size());
        std::memcpy(m_p, json.data(), json.size());
        m_p += json.size();
    }
    // `text` as a json string, quotes included. Quotes, backslashes and
    // control characters are escaped; valid UTF-8 passes through, and each
    // byte of an invalid sequence becomes U+FFFD, so that the output stays
    // valid json whatever the text holds.
    void string(std::string_view text)
    {
        need(kEscapeRoom * text.size() + 2);
        m_p = writeString(m_p, text);
    }
    void null() { literal("null"); }
    // The shortest text that reads back the same value, whatever the locale;
    // null when it is not finite.
    void number(double value)
    {
        need(kNumberRoom);
        m_p = writeNumber(m_p, value);
    }
    void number(float value)
    {
        need(kNumberRoom);
        m_p = writeNumber(m_p, value);
    }
    void number(const std::optional<double> &value) { value ? number(*value) : null(); }
    void number(const std::optional<float> &value) { value ? number(*value) : null(); }
    void integer(std::int64_t value)
    {
        need(kNumberRoom);
        m_p = std::to_chars(m_p, m_p + kNumberRoom, value).ptr;
    }

    // `bytes` of room checked once, then `write(start)` writes there and
    // returns where it ended: a loop that writes many small values.
    template <class Write>
    void direct(std::size_t bytes, Write write)
    {
        need(bytes);
        m_p = write(m_p);
    }

    // The most string() writes for each byte of the text (\u00XX).
    static constexpr std::size_t kEscapeRoom = 6;
    // Writes what string() would at `out`, which has room for it.
    static char *writeString(char *out, std::string_view text);
    // The most number() writes (-1.7976931348623157e+308 and more).
    static constexpr std::size_t kNumberRoom = 32;
    // Writes what number() would at `p`, which has kNumberRoom bytes.
    template <class Real>
    static char *writeNumber(char *p, Real value)
    {
        if (!std::isfinite(value)) {
            std::memcpy(p, "null", 4);
            return p + 4;
        }
        if constexpr (std::is_same_v<Real, float>) {
            static_assert(kShortestFloatRoom <= kNumberRoom);
            return WriteShortestFloat(p, value);
        } else {
            return std::to_chars(p, p + kNumberRoom, value).ptr;
        }
    }

private:
    // The thread's scratch room, one for each writer open on it (`level`:
    // the writers opened before it), taken, grown and given back by value.
    struct Room {
        char *begin, *end;
        std::size_t level;
    };
    struct Cursor {
        char *begin, *p, *end;
    };
    static Room openRoom(std::size_t bytes);
    static void closeRoom(std::size_t level);
    // At least `bytes` more room after `cursor.p`, what was written kept,
    // and as much reserved in `out`.
    static Cursor grown(std::string &out, std::size_t start, std::size_t level, Cursor cursor,
                        std::size_t bytes);

    void need(std::size_t bytes)
    {
        if (static_cast<std::size_t>(m_end - m_p) < bytes) [[unlikely]] {
            const Cursor cursor = grown(m_out, m_start, m_level, {m_begin, m_p, m_end}, bytes);
            m_begin = cursor.begin;
            m_p = cursor.p;
            m_end = cursor.end;
        }
    }

    std::string &m_out;
    std::size_t m_start;  // out's length when the writer began
    std::size_t m_level;  // the writers open on this thread before this one
    char *m_begin;
    char *m_p;
    char *m_end;
};

// Writes `text` as a json string at `out` and returns the end; inline, as
// every object writes many short strings. (A local pointer: a member one
// would be reloaded after every byte written.)
inline char *JsonWriter::writeString(char *out, std::string_view text)
{
    // The bytes a json string holds as they are.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c)
            plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();
    static constexpr char kHex[] = "0123456789abcdef";
    *out++ = '"';
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (kPlain[c]) {
            *out++ = static_cast<char>(c);
            ++p;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(p, end);
            if (length != 0) {
                std::memcpy(out, p, length);
                out += length;
                p += length;
            } else {
                std::memcpy(out, "\\ufffd", 6);
                out += 6;
                ++p;
            }
            continue;
        }
        *out++ = '\\';
        switch (c) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '\b': *out++ = 'b'; break;
        case '\f': *out++ = 'f'; break;
        case '\n': *out++ = 'n'; break;
        case '\r': *out++ = 'r'; break;
        case '\t': *out++ = 't'; break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        }
        ++p;
    }
    *out++ = '"';
    return out;
}

// {"name": value, ...}: opened when made, closed when it goes out of scope.
class JsonObject {
public:
    explicit JsonObject(JsonWriter &json) : m_json(json) { m_json.literal("{"); }
    // An object of its own appended to `out`, with a writer of its own.
    explicit JsonObject(std::string &out) : m_own(std::in_place, out), m_json(*m_own) { m_json.literal("{"); }
    ~JsonObject() { m_json.literal("}"); }
    JsonObject(const JsonObject &) = delete;
    JsonObject &operator=(const JsonObject &) = delete;

    // The member's name (the program's own, a plain word written as it is)
    // and colon; the writer returned writes its value.
    JsonWriter &member(std::string_view name)
    {
        const bool first = m_first;
        m_first = false;
        m_json.direct(name.size() + kNameFrame, [name, first](char *p) { return writeName(p, name, first); });
        return m_json;
    }
    // Members that are objects and arrays, closed when they go out of scope.
    JsonObject object(std::string_view name) { return JsonObject(member(name)); }

    // A number in full precision; a value that is not finite is null.
    void number(std::string_view name, double value) { member(name).number(value); }
    void optional(std::string_view name, const std::optional<double> &value) { member(name).number(value); }
    [[gnu::always_inline]] void text(std::string_view name, std::string_view value)
    {
        // The name and the text in one room: most members are short texts.
        const bool first = m_first;
        m_first = false;
        m_json.direct(name.size() + kNameFrame + JsonWriter::kEscapeRoom * value.size() + 2,
                      [name, value, first](char *p) {
                          return JsonWriter::writeString(writeName(p, name, first), value);
                      });
    }
    // An empty text is null.
    void textOrNull(std::string_view name, std::string_view value)
    {
        if (value.empty())
            member(name).null();
        else
            text(name, value);
    }
    // [a, b, ...] with the members' separator.
    void texts(std::string_view name, const std::vector<std::string> &values);
    void numbers(std::string_view name, const std::vector<double> &values);

private:
    // ", " before all but the first member, the name's quotes, ": ".
    static constexpr std::size_t kNameFrame = 6;
    static char *writeName(char *p, std::string_view name, bool first)
    {
        if (!first) {
            *p++ = ',';
            *p++ = ' ';
        }
        *p++ = '"';
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        std::memcpy(p, "\": ", 3);
        return p + 3;
    }

    std::optional<JsonWriter> m_own;
    JsonWriter &m_json;
    bool m_first = true;
};

// [a, b, ...]: opened when made, closed when it goes out of scope.
class JsonArray {
public:
    explicit JsonArray(JsonWriter &json) : m_json(json) { m_json.literal("["); }
    ~JsonArray() { m_json.literal("]"); }
    JsonArray(const JsonArray &) = delete;
    JsonArray &operator=(const JsonArray &) = delete;

    // The separator before all but the first; the writer returned writes the item.
    JsonWriter &item()
    {
        if (!m_first)
            m_json.literal(", ");
        m_first = false;
        return m_json;
    }

private:
    JsonWriter &m_json;
    bool m_first = true;
};

// A number as JsonWriter::number writes it, as a text of its own (a csv cell).
std::string jsonNumber(double value);
std::string jsonNumber(float value);

}  // namespace sluvara
