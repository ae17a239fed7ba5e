// The library functions the section formulas call. The engine benchmark
// builds its own copy of the engine with SLUVARA_COUNT_MATH_CALLS, which
// counts each call per thread and per part of the profile (the two depth
// searches and the rest); everywhere else these are the plain calls.
#pragma once

#include <cmath>

namespace sluvara::mathcalls {

struct Counts {
    long long pow = 0, sqrt = 0, atan = 0, sincos = 0, log = 0;
};

#ifdef SLUVARA_COUNT_MATH_CALLS
inline constexpr bool kCounting = true;
#else
inline constexpr bool kCounting = false;
#endif

// The parts of one profile whose calls are counted apart: the critical
// and normal depth searches, each a chain of dependent calls, and the rest
// (the stations and the outputs), whose calls do not wait on each other.
enum class Part { CriticalSearch, NormalSearch, Rest };
inline constexpr int kParts = 3;

struct PartCounts {
    Counts part[kParts];
    Part current = Part::Rest;
};

inline PartCounts &ThreadPartCounts()
{
    static thread_local PartCounts counts;
    return counts;
}

// This thread's counts of the current part (always zero unless counting).
inline Counts &ThreadCounts()
{
    PartCounts &counts = ThreadPartCounts();
    return counts.part[static_cast<int>(counts.current)];
}

// The calls from here on count for `part`.
inline void CountAs(Part part)
{
    if constexpr (kCounting)
        ThreadPartCounts().current = part;
}

inline double Pow(double base, double exponent)
{
    if constexpr (kCounting)
        ++ThreadCounts().pow;
    return std::pow(base, exponent);
}

inline double Sqrt(double value)
{
    if constexpr (kCounting)
        ++ThreadCounts().sqrt;
    return std::sqrt(value);
}

inline double Atan(double value)
{
    if constexpr (kCounting)
        ++ThreadCounts().atan;
    return std::atan(value);
}

inline double Log(double value)
{
    if constexpr (kCounting)
        ++ThreadCounts().log;
    return std::log(value);
}

// The sine and cosine of one angle (one library call).
inline void SinCos(double angle, double &sine, double &cosine)
{
    if constexpr (kCounting)
        ++ThreadCounts().sincos;
    sine = std::sin(angle);
    cosine = std::cos(angle);
}

}  // namespace sluvara::mathcalls
