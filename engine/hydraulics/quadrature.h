// Adaptive Gauss-Kronrod quadrature (7 and 15 points) in double precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace sluvara::numerics {

struct QuadratureEstimate {
    double value, error;
};

// One 15-point Kronrod estimate of the integral of f over [a, b], with the
// difference from the embedded 7-point Gauss rule as its error.
template <class F>
QuadratureEstimate kronrod15(F &&f, double a, double b)
{
    static constexpr double xk[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                                     0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                                     0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                                     0.207784955007898467600689403773245, 0.0};
    static constexpr double wk[8] = {
        0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
        0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
        0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
        0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
    static constexpr double wg[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                     0.381830050505118944950369775488975,
                                     0.417959183673469387755102040816327};
    const double centre = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    const double fc = f(centre);
    double kronrod = fc * wk[7];
    double gauss = fc * wg[3];
    for (int j = 0; j < 7; ++j) {
        const double dx = half * xk[j];
        const double sum = f(centre - dx) + f(centre + dx);
        kronrod += wk[j] * sum;
        if (j % 2 == 1)
            gauss += wg[j / 2] * sum;
    }
    return {kronrod * half, std::fabs((kronrod - gauss) * half)};
}

namespace detail {

template <class F>
double adaptive(F &f, double a, double b, const QuadratureEstimate &whole, double tolerance, int depth,
                int &budget)
{
    if (whole.error <= tolerance || depth >= 48 || budget <= 0 || !std::isfinite(whole.value))
        return whole.value;
    --budget;
    const double middle = 0.5 * (a + b);
    const QuadratureEstimate left = kronrod15(f, a, middle);
    const QuadratureEstimate right = kronrod15(f, middle, b);
    // Both halves together already good enough: done.
    if (left.error + right.error <= tolerance)
        return left.value + right.value;
    return adaptive(f, a, middle, left, tolerance / 2, depth + 1, budget) +
           adaptive(f, middle, b, right, tolerance / 2, depth + 1, budget);
}

}  // namespace detail

// The integral of f over [a, b] to `relative` accuracy: the interval is
// halved where the Kronrod and Gauss estimates differ by more than their
// share of it. The accuracy asked is never finer than the rounding of f
// allows, and a bounded number of halvings is spent on it, so that noise in
// f cannot make the halving go on without end. NaN when f is not finite
// somewhere it was asked.
template <class F>
double integrate(F &&f, double a, double b, double relative)
{
    if (a == b)
        return 0;
    const QuadratureEstimate whole = kronrod15(f, a, b);
    const double floor = 1e3 * std::numeric_limits<double>::epsilon();
    const double tolerance = std::max(relative, floor) * std::fabs(whole.value) + 1e-300;
    int budget = 100;
    return detail::adaptive(f, a, b, whole, tolerance, 0, budget);
}

}  // namespace sluvara::numerics
