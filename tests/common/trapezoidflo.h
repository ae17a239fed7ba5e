// The profile file of the trapezoid most file tests use (length 500,
// discharge 40, bottom width 6, n 0.02, slope 0.001, control depth 2, side
// slope 2, English units): the bytes Save writes, up to its first station.
#pragma once

#include <cstddef>
#include <string>

namespace sluvara::flotest {

// `n` spaces: the padding of the 14-character zones.
inline std::string sp(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

inline std::string TrapezoidFloThroughFirstStation()
{
    return "TRAPEZOIDAL CHANNEL\r\n"
           "English Units\r\n"
           "Trapezoidal Channel\r\n"
           "Length" +
           sp(8) + "Discharge" + sp(5) + "Diameter" + sp(6) + "Manning's n" + sp(3) + "Slope" + sp(9) +
           "Control Depth" + sp(1) +
           "Side Slope\r\n"
           "500" +
           sp(11) + "40" + sp(12) + "6" + sp(13) + "0.02" + sp(10) + "0.001" + sp(9) + "2.00" + sp(10) +
           "2\r\n"
           "Normal Depth" +
           sp(2) + "XSec Area" + sp(5) + "Crit. Depth" + sp(3) + "XSec Area" + sp(5) +
           "Control Location\r\n"
           "1.66" +
           sp(10) + "15.48" + sp(9) + "0.99" + sp(10) + "7.91" + sp(10) +
           "downstream\r\n"
           "\r\n"
           "Distance" +
           sp(6) + "Depth" + sp(9) + "Energy" + sp(8) + "Area" + sp(10) + "Velocity" + sp(6) + "Top" +
           sp(11) +
           "F+M\r\n"
           "0.00" +
           sp(10) + "2.00" + sp(10) + "2.06" + sp(10) + "20.00" + sp(9) + "2.00" + sp(10) + "14.00" + sp(9) +
           "19.82\r\n";
}

}  // namespace sluvara::flotest
