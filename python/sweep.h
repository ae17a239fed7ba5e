// A sweep: cases given as columns (arrays of numbers, or sequences of texts)
// computed on threads with the GIL released straight into arrays of numbers.
#pragma once

#include "python/conversions.h"

namespace sluvara::python {

// `columns` maps a batch column's name to a numpy array of float64 (NaN an
// empty field) or a list of values as a batch takes them, each `count` long,
// or a tuple of one value for every case.
// Returns the arrays of the cases (kSweepColumns), the station arrays under
// "stations.NAME" when `stations`, and under "problem" None or the first
// case that did not compute: (case, title, text, column or None, failed).
py::dict Sweep(const py::dict &columns, Py_ssize_t count, unsigned jobs, bool stations);

// The names of the arrays of the cases, in order (SWEEP_COLUMNS).
py::tuple SweepColumns();

}  // namespace sluvara::python
