// The worked trapezoidal profile most tests start from: English units,
// length 1000, discharge 100, bottom width 10, n 0.013, slope 0.001, control
// depth 5, side slope 2. The texts as typed, and what Compute shows for them.
#pragma once

#include "engine/profile/profile.h"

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

// The profile as the window shows it after Compute.
inline ProfileRecord WorkedProfile()
{
    ProfileRecord record;
    record.shape = ChannelShape::Trapezoidal;
    record.units = UnitSystem::English;
    record.channelName = "Trapezoidal Channel";
    record.inputs = WorkedInputsAfterCompute();
    record.outputs = WorkedOutputs();
    record.rows = WorkedStations();
    return record;
}

}  // namespace sluvara::testdata
