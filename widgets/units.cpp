#include "widgets/units.h"

#include <iterator>

namespace sluvara {

QString UnitSymbol(Quantity quantity, UnitSystem units)
{
    const bool english = units == UnitSystem::English;
    switch (quantity) {
    case Quantity::None: return {};
    case Quantity::Length: return english ? QStringLiteral("ft") : QStringLiteral("m");
    case Quantity::Area: return english ? QStringLiteral("ft²") : QStringLiteral("m²");
    case Quantity::Volume: return english ? QStringLiteral("ft³") : QStringLiteral("m³");
    case Quantity::Discharge: return english ? QStringLiteral("cfs") : QStringLiteral("m³/s");
    case Quantity::Velocity: return english ? QStringLiteral("ft/s") : QStringLiteral("m/s");
    case Quantity::Slope: return english ? QStringLiteral("ft/ft") : QStringLiteral("m/m");
    }
    return {};
}

Quantity ColumnQuantity(int column)
{
    // Distance, Depth, Energy, Area, Velocity, Top, F+M (F+M per unit weight).
    static constexpr Quantity kColumns[] = {Quantity::Length, Quantity::Length,   Quantity::Length,
                                            Quantity::Area,   Quantity::Velocity, Quantity::Length,
                                            Quantity::Volume};
    if (column < 0 || column >= static_cast<int>(std::size(kColumns)))
        return Quantity::None;
    return kColumns[column];
}

QString UnitSystemName(UnitSystem units)
{
    return units == UnitSystem::English ? QStringLiteral("English units (ft, cfs)")
                                        : QStringLiteral("SI units (m, m³/s)");
}

}  // namespace sluvara
