/*
 * Computes the tween curves and picks one by its number. Each curve is a plain function of the
 * progress u, normally 0 to 1, and the total change c. The Eased template wraps it into the (t, c,
 * d) form that callers use and divides time by duration, so no curve has to deal with a zero
 * duration. The wrapped functions sit in one table, which GetEaseFunction indexes with the enum
 * value. Nothing here keeps state between calls.
 */
#include "sequencing/EaseAnim.h"

#include <array>
#include <cmath>
#include <numbers>

// Robert Penner's equations with a start of 0, except the elastic curves, which are the game's
// own. A duration of 0 (or less) means the change is already complete.
namespace {
constexpr double PI = std::numbers::pi;
constexpr double PId2 = std::numbers::pi / 2;
// Sets how far the back curves overshoot: this value gives about 10% of the change.
constexpr double BackS = 1.70158;
constexpr double BackSInOut = 1.70158 * 1.525;

template <double (*F)(double u, double c)> float Eased(float t, float c, float d) {
    // Written as a negated test so that a NaN duration also returns the full change.
    if (!(d > 0)) return c;
    return static_cast<float>(F(static_cast<double>(t) / d, c));
}

double Linear(double u, double c) {
    return c * u;
}

double InSine(double u, double c) {
    return -c * std::cos(u * PId2) + c;
}
double OutSine(double u, double c) {
    return c * std::sin(u * PId2);
}
double InOutSine(double u, double c) {
    return -c / 2 * (std::cos(PI * u) - 1);
}

double InQuad(double u, double c) {
    return c * u * u;
}
double OutQuad(double u, double c) {
    return -c * u * (u - 2);
}
// Doubling u gives each half its own 0 to 1 run. With c = 10 and u = 0.75, t becomes 1.5, then
// 0.5, and the result is 8.75.
double InOutQuad(double u, double c) {
    double t = u * 2;
    if (t < 1) return c / 2 * t * t;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1);
}

double InCubic(double u, double c) {
    return c * u * u * u;
}
// The shifted t runs from -1 to 0, so the cube rises from -1 and the added 1 makes the curve start
// at 0.
double OutCubic(double u, double c) {
    const double t = u - 1;
    return c * (t * t * t + 1);
}
double InOutCubic(double u, double c) {
    double t = u * 2;
    if (t < 1) return c / 2 * t * t * t;
    t -= 2;
    return c / 2 * (t * t * t + 2);
}

double InQuart(double u, double c) {
    return c * u * u * u * u;
}
// An even power loses the sign of t, hence the negated c and the -1, unlike the cubic and quintic
// forms.
double OutQuart(double u, double c) {
    const double t = u - 1;
    return -c * (t * t * t * t - 1);
}
double InOutQuart(double u, double c) {
    double t = u * 2;
    if (t < 1) return c / 2 * t * t * t * t;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2);
}

double InQuint(double u, double c) {
    return c * u * u * u * u * u;
}
double OutQuint(double u, double c) {
    const double t = u - 1;
    return c * (t * t * t * t * t + 1);
}
double InOutQuint(double u, double c) {
    double t = u * 2;
    if (t < 1) return c / 2 * t * t * t * t * t;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2);
}

// The power is 1/1024 at u = 0, not 0, so the start is returned exactly; with c = 1024 the curve
// would otherwise begin at 1.
double InExpo(double u, double c) {
    return u == 0 ? 0 : c * std::pow(2.0, 10 * (u - 1));
}
double OutExpo(double u, double c) {
    return u == 1 ? c : c * (1 - std::pow(2.0, -10 * u));
}
// Both ends need an exact value, since the powers only come close to 0 and to the full change.
double InOutExpo(double u, double c) {
    if (u == 0) return 0;
    if (u == 1) return c;
    const double t = u * 2;
    if (t < 1) return c / 2 * std::pow(2.0, 10 * (t - 1));
    return c / 2 * (2 - std::pow(2.0, -10 * (t - 1)));
}

// The square roots are of 1 − x² with |x| ≤ 1 inside the curve; past its end they would be NaN,
// so they are floored at 0.
double Root(double v) {
    return std::sqrt(v > 0 ? v : 0);
}
double InCirc(double u, double c) {
    return -c * (Root(1 - u * u) - 1);
}
double OutCirc(double u, double c) {
    const double t = u - 1;
    return c * Root(1 - t * t);
}
double InOutCirc(double u, double c) {
    double t = u * 2;
    if (t < 1) return -c / 2 * (Root(1 - t * t) - 1);
    t -= 2;
    return c / 2 * (Root(1 - t * t) + 1);
}

// The result has the opposite sign to c until u reaches BackS / (BackS + 1), about 0.63, so the
// value first backs away from its target.
double InBack(double u, double c) {
    return c * u * u * ((BackS + 1) * u - BackS);
}
double OutBack(double u, double c) {
    const double t = u - 1;
    return c * (t * t * ((BackS + 1) * t + BackS) + 1);
}
double InOutBack(double u, double c) {
    double t = u * 2;
    if (t < 1) return c / 2 * (t * t * ((BackSInOut + 1) * t - BackSInOut));
    t -= 2;
    return c / 2 * (t * t * ((BackSInOut + 1) * t + BackSInOut) + 2);
}

double InElastic(double u, double c) {
    // Avoids the division by zero below; the formula itself tends to 0 here.
    if (u == 0) return 0;
    return c * ((0.04 - 0.04 / u) * std::sin(25 * u) + 1);
}
// At u = 1 the formula is 0 / 0; its limit there is the full change.
double OutElastic(double u, double c) {
    if (u == 1) return c;
    // The factor u makes the start 0. Near the end sin(25(u - 1)) / (u - 1) tends to 25, and 25 *
    // 0.04 = 1 brings the result to c.
    return c * (0.04 * u / (u - 1)) * std::sin(25 * (u - 1));
}
// At the midpoint the formula is 0 / 0; both halves meet at half the change there, so that is the
// value, not a jump back to the start for that one instant.
double InOutElastic(double u, double c) {
    // Measured from the midpoint, so w runs from -0.5 to 0.5. The bracketed factors vanish at
    // those ends, which gives exactly 0 and c.
    const double w = u - 0.5;
    if (w < 0) return c * (0.02 + 0.01 / w) * std::sin(50 * w);
    if (w > 0) return c * ((0.02 - 0.01 / w) * std::sin(50 * w) + 1);
    return c / 2;
}

// Four parabolas, each touching c where it meets the next. As k is 2.75 squared, the first reaches
// c at u = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 of c.
double OutBounce(double u, double c) {
    constexpr double k = 7.5625;
    if (u < 1 / 2.75) return c * (k * u * u);
    if (u < 2 / 2.75) {
        const double t = u - 1.5 / 2.75;
        return c * (k * t * t + 0.75);
    }
    if (u < 2.5 / 2.75) {
        const double t = u - 2.25 / 2.75;
        return c * (k * t * t + 0.9375);
    }
    const double t = u - 2.625 / 2.75;
    return c * (k * t * t + 0.984375);
}
// The out curve run backwards and subtracted from c, so the small bounces come first.
double InBounce(double u, double c) {
    return c - OutBounce(1 - u, c);
}
double InOutBounce(double u, double c) {
    if (u < 0.5) return InBounce(u * 2, c) * 0.5;
    return OutBounce(u * 2 - 1, c) * 0.5 + c / 2;
}

// The order must follow the EaseAnim numbers, because the enum value is the index; an entry moved
// here changes the curve that stored ints select.
constexpr std::array<EaseFunction, 31> Functions = {
    Eased<Linear>,      Eased<InSine>,     Eased<OutSine>,      Eased<InOutSine>, Eased<InQuad>,
    Eased<OutQuad>,     Eased<InOutQuad>,  Eased<InCubic>,      Eased<OutCubic>,  Eased<InOutCubic>,
    Eased<InQuart>,     Eased<OutQuart>,   Eased<InOutQuart>,   Eased<InQuint>,   Eased<OutQuint>,
    Eased<InOutQuint>,  Eased<InExpo>,     Eased<OutExpo>,      Eased<InOutExpo>, Eased<InCirc>,
    Eased<OutCirc>,     Eased<InOutCirc>,  Eased<InBack>,       Eased<OutBack>,   Eased<InOutBack>,
    Eased<InElastic>,   Eased<OutElastic>, Eased<InOutElastic>, Eased<InBounce>,  Eased<OutBounce>,
    Eased<InOutBounce>,
};
} // namespace

EaseFunction GetEaseFunction(EaseAnim easeAnim) {
    const int i = static_cast<int>(easeAnim);
    // Callers keep curves as ints, so a cast can bring in any number; the range is checked before
    // it is used as an index.
    if (i < 1 || i >= static_cast<int>(Functions.size())) return Functions[0];
    return Functions[static_cast<size_t>(i)];
}
