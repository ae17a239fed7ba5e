// The unit symbols the window shows beside its numbers.
#pragma once

#include "engine/units.h"

#include <QString>

namespace sluvara {

// The engine's UnitText as a QString.
QString UnitSymbol(Quantity quantity, UnitSystem units);

// The result table's columns, Distance to F+M.
Quantity ColumnQuantity(int column);

// "English units (ft, cfs)" or "SI units (m, m³/s)".
QString UnitSystemName(UnitSystem units);

}  // namespace sluvara
