// sluvara.section: irregular and compound sections, on the engine and the
// section file reader of sluvara-cli section.
#pragma once

#include <optional>
#include <string>

namespace sluvara::python {

// A section file's JSON text and the flow: the object of sluvara-cli section
// --format json, or {"error": text}.
std::string SectionJson(const std::string &sectionText, double slope, std::optional<double> discharge,
                        std::optional<double> depth);

}  // namespace sluvara::python
