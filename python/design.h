// design, rating and culvert for Python: the usage checks of sluvara-cli design and
// rating with keyword names, and their json.
#pragma once

#include <pybind11/pybind11.h>

namespace sluvara::python {

// (design's json or None, problem): a refused text gives None and the
// problem (None, title, text, keyword, False). Wrong usage raises ValueError
// or TypeError. `quantities` maps discharge, depth, diameter, width, n,
// slope and side to a value (None: not given).
pybind11::tuple DesignJson(const pybind11::dict &quantities, const pybind11::handle &shape,
                           const pybind11::handle &units, const pybind11::handle &solve,
                           const pybind11::handle &maxDepthRatio);

// (rating's json array or None, problem), as DesignJson: `geometry` maps
// diameter, width, n, slope and side; the discharges are a sequence, or
// from_, to and steps.
pybind11::tuple RatingJson(const pybind11::dict &geometry, const pybind11::handle &shape,
                           const pybind11::handle &units, const pybind11::handle &discharges,
                           const pybind11::handle &from, const pybind11::handle &to,
                           const pybind11::handle &steps);

// (culvert's json or None, problem), as DesignJson: `inputs` maps the
// culvert's option names (units, barrel, diameter, ..., weir-coefficient)
// to a value; a refusal's problem names no keyword.
pybind11::tuple CulvertAnswer(const pybind11::dict &inputs);

}  // namespace sluvara::python
