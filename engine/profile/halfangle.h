// The half angle of a round section at one depth, with its sine and cosine,
// taken on first use and then shared. Several section functions at the same
// depth need it; taking it once gives the same values (the functions are
// pure) for a fraction of the trigonometry, and a failure, if any, at the
// same point as taking it each time.
#pragma once

#include "engine/profile/checkedmath.h"
#include "engine/profile/mathcalls.h"

namespace sluvara {

struct Angle {
    double theta, sin, cos;
};

// A value formed by `form` on first use and then kept. A form that fails
// is met again on the next use, as forming the value each time would meet it.
class KeptValue {
public:
    template <class Form>
    float get(Form form)
    {
        if (!m_taken) {
            m_value = form();
            m_taken = true;
        }
        return m_value;
    }

private:
    float m_value = 0;
    bool m_taken = false;
};

// The section's own HalfAngle is a template argument, so that it is inlined
// where the angle is taken: the pipe's has exact tests at invert and crown,
// the U-shaped channel's has none.
template <float (*HalfAngle)(float y, float r)>
class LazyAngle {
public:
    LazyAngle(float y, float r) : m_y(y), m_r(r) {}

    // The depth the angle is to be taken at, changed before it is taken.
    void setDepth(float y) { m_y = y; }

    [[gnu::always_inline]] const Angle &get()
    {
        if (!m_taken) {
            if (!m_thetaTaken) {
                m_angle.theta = HalfAngle(m_y, m_r);
                m_thetaTaken = true;
            }
            mathcalls::SinCos(m_angle.theta, m_angle.sin, m_angle.cos);
            m_taken = true;
        }
        return m_angle;
    }

    // The angle taken ahead of need in its two steps, so that two depths'
    // library calls can be made side by side, where the processor works on
    // both at once. A failure is left to get(), where taking the angle on
    // first use meets it.
    void takeHalfAngleAhead()
    {
        if (m_thetaTaken)
            return;
        try {
            m_angle.theta = HalfAngle(m_y, m_r);
            m_thetaTaken = true;
        } catch (const checked::ArithmeticFailure &) {
        }
    }
    void takeSinCosAhead()
    {
        if (m_thetaTaken && !m_taken)
            get();
    }

    // The flow area at this depth (a section function asks for it several
    // times). One section's functions keep their own area here; where two
    // formulas share the angle, they give the same area wherever both are
    // asked (the elongated conduit's and the U-shaped channel's below its
    // wall tops).
    template <class Form>
    float area(Form form)
    {
        return m_area.get(form);
    }

private:
    float m_y, m_r;
    bool m_thetaTaken = false, m_taken = false;
    KeptValue m_area;
    Angle m_angle{};
};

}  // namespace sluvara
