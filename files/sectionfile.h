// Section files: a surveyed cross section as JSON
//     {"units": "english" | "si", "points": [[station, elevation], ...],
//      "roughness": {"n": 0.013}
//                 | {"left": n1, "channel": n2, "right": n3} (with "banks")
//                 | {"breaks": [[station, n], ...]},
//      "banks": [left, right], "compositeN": false}
// or as CSV lines "station,elevation[,n]" (a header line is skipped; an n
// starts at its point and holds to the next n). Numbers are read and
// written in one form whatever the locale.
#pragma once

#include "engine/hydraulics/culvert.h"
#include "engine/hydraulics/irregularsection.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sluvara {

// A section file is never longer than this.
inline constexpr std::size_t kMaxSectionFileBytes = 4 * 1024 * 1024;

struct SectionFileRead {
    std::optional<IrregularSection> section;
    std::string error;  // the first fault, with its place, when there is no section
};

// JSON when the first character that is not blank is "{", CSV otherwise.
// CSV has no units line: they are `csvUnits`.
SectionFileRead ParseSectionFile(std::string_view text, UnitSystem csvUnits = UnitSystem::English);

// Reads at most kMaxSectionFileBytes from `path` (as ReadWholeFile reads,
// refusing a FIFO) and parses it.
SectionFileRead ReadSectionFile(const std::string &path, UnitSystem csvUnits = UnitSystem::English);

// The section as a JSON file, one member a line, ending in "\n"; numbers the
// shortest way that reads back the same.
std::string SectionFileJson(const IrregularSection &section);

// ReadCulvertInputs with one more name, "tailwater-section": the path of a
// section file (read as ReadSectionFile reads it, CSV in the culvert's
// units) whose section's normal depth is the tailwater. A file that cannot
// be read is refused; with another tailwater given too it is left unread.
std::optional<Message> ReadCulvertInputsWithFiles(const NamedTexts &texts, CulvertInputs &inputs);

}  // namespace sluvara
