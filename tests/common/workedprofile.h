// The worked trapezoidal profile most tests start from: English units,
// length 1000, discharge 100, bottom width 10, n 0.013, slope 0.001, control
// depth 5, side slope 2. The texts as typed, and what Compute shows for them.
#pragma once

#include "engine/profile/profile.h"

#include <string>
#include <utility>
#include <vector>

namespace sluvara::testdata {

// The seven field texts as typed, in tab order.
inline FieldTexts WorkedInputs()
{
    return {"1000", "100", "10", "0.013", "0.001", "5", "2"};
}

// The same after Compute, which rewrites the control depth.
inline FieldTexts WorkedInputsAfterCompute()
{
    FieldTexts texts = WorkedInputs();
    texts.controlDepth = "5.00";
    return texts;
}

inline ProfileOutputs WorkedOutputs()
{
    return {"1.72", "23.14", "1.33", "16.82", "downstream"};
}

inline std::vector<StationRow> WorkedStations()
{
    return {
        {"0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"},
        {"220.03", "4.78", "4.80", "93.55", "1.07", "29.13", "190.55"},
        {"440.48", "4.56", "4.58", "87.29", "1.15", "28.25", "171.06"},
        {"661.48", "4.35", "4.37", "81.22", "1.23", "27.38", "152.95"},
        {"883.18", "4.13", "4.15", "75.35", "1.33", "26.51", "136.18"},
        {"1000.00", "4.01", "4.04", "72.34", "1.38", "26.05", "127.90"},
    };
}

// A profile record from its parts, the one way the tests build one.
inline ProfileRecord MakeProfile(ChannelShape shape, UnitSystem units, std::string channelName,
                                 FieldTexts inputs, ProfileOutputs outputs, std::vector<StationRow> rows)
{
    ProfileRecord record;
    record.shape = shape;
    record.units = units;
    record.channelName = std::move(channelName);
    record.inputs = std::move(inputs);
    record.outputs = std::move(outputs);
    record.rows = std::move(rows);
    return record;
}

// The profile as the window shows it after Compute.
inline ProfileRecord WorkedProfile()
{
    return MakeProfile(ChannelShape::Trapezoidal, UnitSystem::English, "Trapezoidal Channel",
                       WorkedInputsAfterCompute(), WorkedOutputs(), WorkedStations());
}

// A smaller trapezoid's fields and outputs after Compute (length 500,
// discharge 40, width 6, n 0.02, slope 0.001, control depth 2, side 2).
inline FieldTexts SmallTrapezoidInputs()
{
    return {"500", "40", "6", "0.02", "0.001", "2.00", "2"};
}

inline ProfileOutputs SmallTrapezoidOutputs()
{
    return {"1.66", "15.48", "0.99", "7.91", "downstream"};
}

}  // namespace sluvara::testdata
