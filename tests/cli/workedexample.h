// The worked trapezoidal profile (tests/common/workedprofile.h) and its
// json and csv forms.
#pragma once

#include "tests/common/workedprofile.h"

#include <string>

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

// The numbers compute adds after those texts as the json's last member.
inline const char kWorkedExampleValues[] =
    R"("values": {"inputs": {"length": 1000, "discharge": 100, "width": 10, "manningsN": 0.013, )"
    R"("invertSlope": 0.001, "controlDepth": 5, "side": 2}, "normalDepth": 1.721282, "normalArea": 23.138443, "criticalDepth": 1.328645, )"
    R"("criticalArea": 16.817045, "controlDepth": 5, "stations": [)"
    R"([0, 5, 5.0155277, 100, 1, 30, 211.43892], )"
    R"([220.03069, 4.781856, 4.7995987, 93.55086, 1.0689373, 29.127424, 190.5455], )"
    R"([440.4841, 4.563712, 4.58409, 87.29206, 1.1455796, 28.254848, 171.06209], )"
    R"([661.48035, 4.3455677, 4.369105, 81.223595, 1.2311693, 27.38227, 152.95097], )"
    R"([883.1825, 4.127424, 4.1547766, 75.34549, 1.3272195, 26.509695, 136.17543], )"
    R"([1000, 4.0129623, 4.0426373, 72.33736, 1.3824116, 26.05185, 127.89535]]})";

// The whole line compute --format json prints, line end included.
inline std::string WorkedExampleComputeJson()
{
    std::string json = kWorkedExampleJson;
    json.pop_back();
    return json + ", " + kWorkedExampleValues + "}\n";
}

// Compute's numbers in place of the csv's texts (--numbers full).
inline const char kWorkedExampleFullCsv[] =
    "Distance,Depth,Energy,Area,Velocity,Top,F+M\n"
    "0,5,5.0155277,100,1,30,211.43892\n"
    "220.03069,4.781856,4.7995987,93.55086,1.0689373,29.127424,190.5455\n"
    "440.4841,4.563712,4.58409,87.29206,1.1455796,28.254848,171.06209\n"
    "661.48035,4.3455677,4.369105,81.223595,1.2311693,27.38227,152.95097\n"
    "883.1825,4.127424,4.1547766,75.34549,1.3272195,26.509695,136.17543\n"
    "1000,4.0129623,4.0426373,72.33736,1.3824116,26.05185,127.89535\n";

inline const char kWorkedExampleCsv[] =
    "Distance,Depth,Energy,Area,Velocity,Top,F+M\n"
    "0.00,5.00,5.02,100.00,1.00,30.00,211.44\n"
    "220.03,4.78,4.80,93.55,1.07,29.13,190.55\n"
    "440.48,4.56,4.58,87.29,1.15,28.25,171.06\n"
    "661.48,4.35,4.37,81.22,1.23,27.38,152.95\n"
    "883.18,4.13,4.15,75.35,1.33,26.51,136.18\n"
    "1000.00,4.01,4.04,72.34,1.38,26.05,127.90\n";

}  // namespace sluvara::clitest
