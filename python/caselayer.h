// The case layer the module is built on: a case's inputs
// by name, computing one, a batch row, the analysis. The module reaches it
// through this header only.
#pragma once

#include "cases/cases.h"
#include "files/profileformats.h"

namespace sluvara::python {

using namespace sluvara::cases;

}  // namespace sluvara::python
