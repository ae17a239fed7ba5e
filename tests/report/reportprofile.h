// The three-station profile the report tests print.
#pragma once

#include "engine/profile/profile.h"
#include "engine/profile/shapes.h"
#include "tests/common/workedprofile.h"

namespace sluvara::test {

inline ProfileRecord ReportProfile(ChannelShape shape, UnitSystem units = UnitSystem::English)
{
    return testdata::MakeProfile(shape, units, DefaultChannelName(shape),
                                 {"1000", "50", "10", "0.013", "0.001", "2.45", "2"},
                                 {"1.53", "19.98", "0.91", "10.77", "downstream"},
                                 {
                                     {"0.00", "2.45", "2.53", "36.51", "1.37", "19.80", "63.12"},
                                     {"125.50", "2.31", "2.40", "33.77", "1.48", "19.24", "57.90"},
                                     {"1000.00", "1.60", "1.83", "21.12", "2.37", "16.40", "35.45"},
                                 });
}

}  // namespace sluvara::test
