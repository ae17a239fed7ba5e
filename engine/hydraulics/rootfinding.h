// One-dimensional searches in double precision for the section properties
// and the analysis: a bracketed root (Brent) and the maximum of a unimodal
// function (golden section).
#pragma once

#include <cmath>
#include <limits>
#include <utility>

namespace sluvara::numerics {

// A root of f in [a, b], where f(a) and f(b) differ in sign (or one is 0),
// to a few units in the last place. Bisection keeps it safe where f is
// rough; inverse quadratic interpolation makes it fast where f is smooth.
template <class F>
double findRoot(F &&f, double a, double b, double fa, double fb, int maxIterations = 200)
{
    if (fa == 0)
        return a;
    if (fb == 0)
        return b;
    double c = a, fc = fa, d = b - a, e = d;
    for (int i = 0; i < maxIterations; ++i) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tolerance = 2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + 1e-300;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || fb == 0)
            return b;
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            if (2 * p < std::fmin(3 * m * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0 ? tolerance : -tolerance);
        fb = f(b);
        if (std::isnan(fb))
            return std::numeric_limits<double>::quiet_NaN();
    }
    return b;
}

template <class F>
double findRoot(F &&f, double a, double b)
{
    return findRoot(f, a, b, f(a), f(b));
}

// The place and value of the maximum of f on [a, b], f rising then falling.
template <class F>
std::pair<double, double> maximize(F &&f, double a, double b, int iterations = 90)
{
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < iterations && b - a > 4 * std::numeric_limits<double>::epsilon() * std::fabs(b);
         ++i) {
        if (f1 < f2) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + ratio * (b - a);
            f2 = f(x2);
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - ratio * (b - a);
            f1 = f(x1);
        }
    }
    return f1 < f2 ? std::pair{x2, f2} : std::pair{x1, f1};
}

}  // namespace sluvara::numerics
