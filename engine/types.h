// Channel shapes and unit systems, numbered as the Channel Type menu and the
// profile file number them.
#pragma once

namespace sluvara {

enum class ChannelShape {
    None = 0,
    Trapezoidal = 1,
    Circular = 2,
    UShaped = 3,
    ElongatedCircular = 4,
};

// English: feet and cubic feet per second. SI: metres and cubic metres per
// second. Switching converts nothing; it only changes g, the friction
// coefficient and a few labels.
enum class UnitSystem { English, SI };

}  // namespace sluvara
