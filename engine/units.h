// The unit symbols shown beside numbers, for each unit system. The numbers
// themselves carry no unit: switching the unit system converts nothing.
#pragma once

#include "engine/types.h"

namespace sluvara {

enum class Quantity { None, Length, Area, Volume, Discharge, Velocity, Slope, Shear };

// UTF-8: "ft", "ft²", "ft³", "cfs", "ft/s", "ft/ft", "lb/ft²" or "m", "m²",
// "m³", "m³/s", "m/s", "m/m", "N/m²"; "" for a pure number (Manning's n, a
// side slope).
const char *UnitText(Quantity quantity, UnitSystem units);

}  // namespace sluvara
