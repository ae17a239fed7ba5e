// The messages of a batch row that cannot be a case.
#pragma once

#include "engine/messages.h"

#include <cstddef>
#include <string_view>

namespace sluvara::messages {

// A row of a batch file (the command line) that cannot be a case. The row's
// own text is quoted with control characters shown as '?' and cut to 40 bytes.
Message BatchUnknownShape(std::string_view shapeText);
Message BatchUnknownUnits(std::string_view unitsText);
Message BatchRowFieldCount(std::size_t fields, std::size_t columns);
Message BatchRowUnclosedQuote();
Message BatchRowTooLong(std::size_t maxBytes, std::size_t maxFields);

}  // namespace sluvara::messages
