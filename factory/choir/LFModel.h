#pragma once
// The Liljencrants-Fant glottal flow derivative over one period (the period is 1):
//   open phase   x < te:  E0 * e^(alpha x) * sin(pi x / tp)
//   return phase x >= te: K * (e^(-eps (x - te)) - e^(-eps (1 - te)))
// with eps from the return-phase time constant ta, K making the pulse continuous at te, and alpha
// chosen so the pulse integrates to zero over the period (the flow ends where it began). The open
// phase is normalised to 1 at 85 % of tp.
//
// Freestanding: the choir code and the application's glottal-source settings share it, each
// passing its own exp and sine (M::exp(x), M::sinPi(x) = sin(pi x)).
namespace lfmodel {

// The seven shape values, in the order of their parameter slots.
struct Shape {
    float te, alpha, eps, e0, invTp, endValue, k;
};

// Instants of one period: flow peak tp, main excitation te, return-phase time constant ta.
struct Timing {
    float tp, te, ta;
};

// Fant's regression of the R parameters on Rd (Rd within 0.3 ... 2.7):
// Ra = (4.8 Rd - 1) / 100, Rk = (11.8 Rd + 22.4) / 100, Rd = (0.5 + 1.2 Rk)(Rk / (4 Rg) + Ra) / 0.11,
// then tp = 1 / (2 Rg), te = tp (1 + Rk), ta = Ra.
inline Timing fromRd(float rd) {
    const float ra = (4.8f * rd - 1.0f) / 100.0f;
    const float rk = (11.8f * rd + 22.4f) / 100.0f;
    const float rg = rk / (4.0f * (0.11f * rd / (0.5f + 1.2f * rk) - ra));
    const float tp = 1.0f / (2.0f * rg);
    const float te = tp * (1.0f + rk);
    return {tp, te < 0.95f ? te : 0.95f, ra};
}

// The same instants from open quotient (te), speed quotient (rise over fall of the flow,
// tp / (te - tp)) and return quotient (ta).
inline Timing fromQuotients(float oq, float sq, float ra) {
    const float s = sq > 0.0f ? sq : 0.0f;
    return {oq * s / (s + 1.0f), oq, ra};
}

namespace detail {
inline float clampf(float x, float lo, float hi) {
    if (!(x > lo)) return lo; // NaN lands on lo
    return x < hi ? x : hi;
}
} // namespace detail

// Timings the model cannot take are brought into its domain first: te within 0.05 ... 0.95, tp
// within 0.51 te ... 0.99 te (the flow has one peak), ta within 0.001 ... 0.9 (1 - te) (the
// return phase ends inside the period).
inline Timing usable(Timing t) {
    const float te = detail::clampf(t.te, 0.05f, 0.95f);
    return {detail::clampf(t.tp, 0.51f * te, 0.99f * te), te,
            detail::clampf(t.ta, 0.001f, 0.9f * (1.0f - te))};
}

template <class M>
Shape solve(Timing in) {
    const Timing t = usable(in);
    const float d = 1.0f - t.te;

    // eps * ta = 1 - e^(-eps (1 - te)): Newton from 1/ta, which lies right of the root of this
    // convex function, so every step stays right of it.
    float eps = 1.0f / t.ta, ed = M::exp(-eps * d);
    for (int i = 0; i < 16; ++i) {
        const float g = eps * t.ta - 1.0f + ed;
        if (!(g > 1e-7f)) break;
        eps -= g / (t.ta - d * ed);
        ed = M::exp(-eps * d);
    }

    // Area balance: the open phase's integral plus the return phase's is zero. Positive for
    // alpha far below the root, negative far above it; bisected.
    const float w = 3.1415925f / t.tp;
    const float s = M::sinPi(t.te / t.tp), c = M::sinPi(t.te / t.tp + 0.5f);
    const float ret = ((1.0f - ed) / eps - d * ed) / (1.0f - ed);
    auto area = [&](float a) {
        const float e = M::exp(a * t.te);
        return (e * (a * s - w * c) + w) / (a * a + w * w) + e * s * ret;
    };
    float lo = -60.0f, hi = 60.0f / t.te;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (area(mid) > 0.0f) lo = mid;
        else hi = mid;
    }
    const float alpha = 0.5f * (lo + hi);

    Shape out;
    out.te = t.te;
    out.alpha = alpha;
    out.eps = eps;
    // sin(0.85 pi) = 0.45399050
    const float p = M::exp(alpha * 0.85f * t.tp) * 0.45399050f;
    out.e0 = p > 0.001f ? 1.0f / p : 1.0f;
    out.invTp = 1.0f / t.tp;
    out.endValue = ed;
    // -Ee, the open phase's value at te, spread over the return phase's span
    out.k = out.e0 * M::exp(alpha * t.te) * s / (1.0f - ed);
    return out;
}

// The pulse at phase x of the period.
template <class M>
float pulse(float x, const Shape& g) {
    if (x < g.te) return g.e0 * M::exp(g.alpha * x) * M::sinPi(x * g.invTp);
    return g.k * (M::exp(-g.eps * (x - g.te)) - g.endValue);
}

} // namespace lfmodel
