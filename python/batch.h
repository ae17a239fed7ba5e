// A batch on the ordered pipeline with the GIL released: the cases of an
// iterable, or the columns of a DataFrame.
#pragma once

#include "python/conversions.h"
#include "python/results.h"

#include <memory>

namespace sluvara::python {

// `jobs` as a count of threads, 1 to 256; ValueError otherwise.
unsigned CheckedJobs(long jobs);

// Reads the cases of an iterable in blocks with the GIL held and computes
// each block on `jobs` threads with it released, through the ordered
// pipeline. A wrong case raises at once; Ctrl-C stops it all and raises
// KeyboardInterrupt.
std::unique_ptr<BatchResults> BatchFromIterable(const py::handle &cases, unsigned jobs);

// The results of cases given column by column, as the columns of
// kFrameColumns, each a list.
py::dict BatchColumns(const BatchInput &batch, unsigned jobs);

}  // namespace sluvara::python
