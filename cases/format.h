// The forms a command writes its answer in, by the names --format takes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sluvara::cases {

enum class Format { Text, Csv, Json, Jsonl, Flo };

inline constexpr std::array<const char *, 5> kFormatNames = {"text", "csv", "json", "jsonl", "flo"};

inline const char *FormatName(Format format)
{
    return kFormatNames[static_cast<std::size_t>(format)];
}

// The one of `formats` named `name`; nullopt for any other.
inline std::optional<Format> FormatNamed(std::string_view name, std::span<const Format> formats)
{
    for (const Format format : formats)
        if (name == FormatName(format))
            return format;
    return std::nullopt;
}

// "text, csv, json or flo", with `last` before the last name.
inline std::string FormatList(std::span<const Format> formats, std::string_view last = " or ")
{
    std::string list;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0)
            list += i + 1 == formats.size() ? last : ", ";
        list += FormatName(formats[i]);
    }
    return list;
}

}  // namespace sluvara::cases
