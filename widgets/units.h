// The unit symbols the window shows beside its numbers. The numbers
// themselves carry no unit: switching the unit system converts nothing.
#pragma once

#include "engine/types.h"

#include <QString>

namespace sluvara {

enum class Quantity { None, Length, Area, Volume, Discharge, Velocity, Slope };

// "ft", "ft²", "ft³", "cfs", "ft/s", "ft/ft" or "m", "m²", "m³", "m³/s",
// "m/s", "m/m"; empty for a pure number (Manning's n, a side slope).
QString UnitSymbol(Quantity quantity, UnitSystem units);

// The result table's columns, Distance to F+M.
Quantity ColumnQuantity(int column);

// "English units (ft, cfs)" or "SI units (m, m³/s)".
QString UnitSystemName(UnitSystem units);

}  // namespace sluvara
