#include "engine/units.h"

namespace sluvara {

const char *UnitText(Quantity quantity, UnitSystem units)
{
    const bool english = units == UnitSystem::English;
    switch (quantity) {
    case Quantity::None: return "";
    case Quantity::Length: return english ? "ft" : "m";
    case Quantity::Area: return english ? "ft²" : "m²";
    case Quantity::Volume: return english ? "ft³" : "m³";
    case Quantity::Discharge: return english ? "cfs" : "m³/s";
    case Quantity::Velocity: return english ? "ft/s" : "m/s";
    case Quantity::Slope: return english ? "ft/ft" : "m/m";
    case Quantity::Shear: return english ? "lb/ft²" : "N/m²";
    }
    return "";
}

}  // namespace sluvara
