#include "widgets/units.h"

#include <iterator>

namespace sluvara {

QString UnitSymbol(Quantity quantity, UnitSystem units)
{
    return QString::fromUtf8(UnitText(quantity, units));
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
