// The json writer of every answer built member by member (the analysis, a
// design answer, a rating row, serve's errors): {"name": value, ...} with the
// separators the profile's json uses, its texts escaped by AppendJsonString
// and its numbers written by jsonNumber, as the profile's own fast writer
// (profileformats.cpp) writes them.
#pragma once

#include "files/analysisformats.h"
#include "files/profileformats.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sluvara {

// Opens an object at the end of `out` and closes it when it goes out of scope.
class JsonObject {
public:
    explicit JsonObject(std::string &out) : m_out(out) { m_out += '{'; }
    ~JsonObject() { m_out += '}'; }
    JsonObject(const JsonObject &) = delete;
    JsonObject &operator=(const JsonObject &) = delete;

    // The member's name and colon; its value follows.
    std::string &member(std::string_view name)
    {
        if (!m_first)
            m_out += ", ";
        m_first = false;
        AppendJsonString(m_out, name);
        m_out += ": ";
        return m_out;
    }
    // A number in full precision; a value that is not finite is null.
    void number(std::string_view name, double value) { member(name) += jsonNumber(value); }
    void optional(std::string_view name, const std::optional<double> &value)
    {
        member(name) += value ? jsonNumber(*value) : "null";
    }
    void text(std::string_view name, std::string_view value) { AppendJsonString(member(name), value); }
    // An empty text is null.
    void textOrNull(std::string_view name, std::string_view value)
    {
        if (value.empty())
            member(name) += "null";
        else
            text(name, value);
    }

    // [a, b, ...] with the members' separator.
    void texts(std::string_view name, const std::vector<std::string> &values)
    {
        list(name, values, [](std::string &out, const std::string &v) { AppendJsonString(out, v); });
    }
    void numbers(std::string_view name, const std::vector<double> &values)
    {
        list(name, values, [](std::string &out, double v) { out += jsonNumber(v); });
    }

private:
    template <class T, class Write>
    void list(std::string_view name, const std::vector<T> &values, Write write)
    {
        std::string &out = member(name);
        out += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i)
                out += ", ";
            write(out, values[i]);
        }
        out += ']';
    }

    std::string &m_out;
    bool m_first = true;
};

}  // namespace sluvara
