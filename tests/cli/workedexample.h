// The worked trapezoidal profile (tests/common/workedprofile.h) and its
// json and csv forms.
#pragma once

#include "tests/common/workedprofile.h"

namespace sluvara::clitest {

inline ProfileRecord WorkedExample()
{
    return testdata::WorkedProfile();
}

// The json line of the worked example, as compute --format json prints it.
inline const char kWorkedExampleJson[] =
    R"({"shape": "trapezoidal", "units": "english", "channelName": "Trapezoidal Channel", )"
    R"("inputs": {"length": "1000", "discharge": "100", "diameter": "10", "manningsN": "0.013", )"
    R"("invertSlope": "0.001", "controlDepth": "5.00", "side": "2"}, )"
    R"("outputs": {"normalDepth": "1.72", "normalArea": "23.14", "criticalDepth": "1.33", )"
    R"("criticalArea": "16.82", "control": "downstream"}, )"
    R"("stations": [["0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"], )"
    R"(["220.03", "4.78", "4.80", "93.55", "1.07", "29.13", "190.55"], )"
    R"(["440.48", "4.56", "4.58", "87.29", "1.15", "28.25", "171.06"], )"
    R"(["661.48", "4.35", "4.37", "81.22", "1.23", "27.38", "152.95"], )"
    R"(["883.18", "4.13", "4.15", "75.35", "1.33", "26.51", "136.18"], )"
    R"(["1000.00", "4.01", "4.04", "72.34", "1.38", "26.05", "127.90"]], "error": null})";

inline const char kWorkedExampleCsv[] =
    "Distance,Depth,Energy,Area,Velocity,Top,F+M\n"
    "0.00,5.00,5.02,100.00,1.00,30.00,211.44\n"
    "220.03,4.78,4.80,93.55,1.07,29.13,190.55\n"
    "440.48,4.56,4.58,87.29,1.15,28.25,171.06\n"
    "661.48,4.35,4.37,81.22,1.23,27.38,152.95\n"
    "883.18,4.13,4.15,75.35,1.33,26.51,136.18\n"
    "1000.00,4.01,4.04,72.34,1.38,26.05,127.90\n";

}  // namespace sluvara::clitest
