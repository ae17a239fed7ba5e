// The inputs of a case as one table (engine/profile/fields.h), and the other
// name of the diameter.
#pragma once

#include "engine/profile/fields.h"

namespace sluvara::cases {

using sluvara::CaseField;
using sluvara::kCaseFields;

// The other name compute and a batch file take for the diameter.
inline constexpr const char kWidthName[] = "width";

}  // namespace sluvara::cases
