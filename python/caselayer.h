// The case layer of the command line the module is built on: a case's inputs
// by name, computing one, a batch row, the analysis. The module reaches it
// through this header only.
#pragma once

#include "cli/batchmessages.h"
#include "cli/batchpipeline.h"
#include "cli/caseinput.h"
#include "cli/computecase.h"
#include "cli/optioninputs.h"
#include "files/profileformats.h"

namespace sluvara::python {

using namespace sluvara::cli;

}  // namespace sluvara::python
