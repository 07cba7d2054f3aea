/*
 * Compares the easing curves with values worked out by hand. GetEaseFunction turns an EaseAnim
 * into a function of elapsed time, change and duration, which returns the part of the change
 * reached so far, without the start value. Two tables drive the checks: one samples the curves at
 * start, half and end, the other samples the in-out curves at their quarters. The remaining tests
 * cover points where a formula divides by zero, unknown enum values and a zero duration.
 */
#include "sequencing/EaseAnim.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Fractions of the change at u = t / d, worked out by hand from the curves' formulas.
struct CurveCase {
    EaseAnim ease;
    const char* name;
    float atStart;
    float atHalf;
    float atEnd;
};

// In and Out rows of a family mirror each other, so their values at half add up to 1: InCubic
// gives 0.125 and OutCubic 0.875. Elastic and Back leave the range 0..1, so results must not be
// clamped. InExpo has to start at exactly 0, although 2^-10 alone would give about 0.00098, far
// beyond the tolerance.
const CurveCase Curves[] = {
    {EaseAnim::EaseLinear, "Linear", 0, 0.5f, 1},
    {EaseAnim::EaseInSine, "InSine", 0, 0.2928932f, 1},   // 1 - cos(pi/4)
    {EaseAnim::EaseOutSine, "OutSine", 0, 0.7071068f, 1}, // sin(pi/4)
    {EaseAnim::EaseInOutSine, "InOutSine", 0, 0.5f, 1},
    {EaseAnim::EaseInQuad, "InQuad", 0, 0.25f, 1},
    {EaseAnim::EaseOutQuad, "OutQuad", 0, 0.75f, 1},
    {EaseAnim::EaseInOutQuad, "InOutQuad", 0, 0.5f, 1},
    {EaseAnim::EaseInCubic, "InCubic", 0, 0.125f, 1},
    {EaseAnim::EaseOutCubic, "OutCubic", 0, 0.875f, 1},
    {EaseAnim::EaseInOutCubic, "InOutCubic", 0, 0.5f, 1},
    {EaseAnim::EaseInQuart, "InQuart", 0, 0.0625f, 1},
    {EaseAnim::EaseOutQuart, "OutQuart", 0, 0.9375f, 1},
    {EaseAnim::EaseInOutQuart, "InOutQuart", 0, 0.5f, 1},
    {EaseAnim::EaseInQuint, "InQuint", 0, 0.03125f, 1},
    {EaseAnim::EaseOutQuint, "OutQuint", 0, 0.96875f, 1},
    {EaseAnim::EaseInOutQuint, "InOutQuint", 0, 0.5f, 1},
    {EaseAnim::EaseInExpo, "InExpo", 0, 0.03125f, 1},   // 2^-5
    {EaseAnim::EaseOutExpo, "OutExpo", 0, 0.96875f, 1}, // 1 - 2^-5
    {EaseAnim::EaseInOutExpo, "InOutExpo", 0, 0.5f, 1},
    {EaseAnim::EaseInCirc, "InCirc", 0, 0.1339746f, 1},   // 1 - sqrt(3/4)
    {EaseAnim::EaseOutCirc, "OutCirc", 0, 0.8660254f, 1}, // sqrt(3/4)
    {EaseAnim::EaseInOutCirc, "InOutCirc", 0, 0.5f, 1},
    {EaseAnim::EaseInBack, "InBack", 0, -0.0876975f, 1},  // (2.70158 / 2 - 1.70158) / 4
    {EaseAnim::EaseOutBack, "OutBack", 0, 1.0876975f, 1}, // 1 + (1.70158 - 2.70158 / 2) / 4
    {EaseAnim::EaseInOutBack, "InOutBack", 0, 0.5f, 1},
    {EaseAnim::EaseInElastic, "InElastic", 0, 1.0026529f, 1},    // 1 - 0.04 sin(12.5)
    {EaseAnim::EaseOutElastic, "OutElastic", 0, -0.0026529f, 1}, // 0.04 sin(12.5); 0/0 at the end
    {EaseAnim::EaseInOutElastic, "InOutElastic", 0, 0.5f, 1},    // both halves meet at 1/2
    {EaseAnim::EaseInBounce, "InBounce", 0, 0.234375f, 1},       // 1 - OutBounce(1/2)
    {EaseAnim::EaseOutBounce, "OutBounce", 0, 0.765625f, 1},     // 7.5625 (1/2 - 1.5/2.75)^2 + 3/4
    {EaseAnim::EaseInOutBounce, "InOutBounce", 0, 0.5f, 1},
};

// Scaled change and duration, so a curve that ignores c or d shows.
constexpr float Change = 3;
constexpr float Duration = 2;
// Applied after scaling by Change, so it is an absolute error on results of about 3.
constexpr float Tolerance = 1e-5f;

TEST(EaseAnimTest, EveryCurveAtStartHalfAndEnd) {
    // Linear plus ten families of three; a row dropped by accident fails here.
    ASSERT_EQ(std::size(Curves), 31u);
    for (const auto& c : Curves) {
        SCOPED_TRACE(c.name);
        auto f = GetEaseFunction(c.ease);
        EXPECT_NEAR(f(0, Change, Duration), Change * c.atStart, Tolerance);
        // InQuad, for example, is called with t = 1 and d = 2 and has to return 3 * 0.25 = 0.75.
        EXPECT_NEAR(f(Duration / 2, Change, Duration), Change * c.atHalf, Tolerance);
        EXPECT_NEAR(f(Duration, Change, Duration), Change * c.atEnd, Tolerance);
    }
}

// The in-out curves are trivially 1/2 at the midpoint; their quarters show both halves.
struct QuarterCase {
    EaseAnim ease;
    const char* name;
    float atQuarter;
    float atThreeQuarters;
};

// The two values of a row add up to 1, since the second half mirrors the first. InOutQuad at a
// quarter is half of InQuad at a half, 0.25 / 2 = 0.125. InOutElastic instead halves the Out
// value, -0.0026529 / 2, and InOutBack has its own overshoot constant.
const QuarterCase Quarters[] = {
    {EaseAnim::EaseInOutSine, "InOutSine", 0.1464466f, 0.8535534f}, // (1 - cos(pi/4)) / 2
    {EaseAnim::EaseInOutQuad, "InOutQuad", 0.125f, 0.875f},
    {EaseAnim::EaseInOutCubic, "InOutCubic", 0.0625f, 0.9375f},
    {EaseAnim::EaseInOutQuart, "InOutQuart", 0.03125f, 0.96875f},
    {EaseAnim::EaseInOutQuint, "InOutQuint", 0.015625f, 0.984375f},
    {EaseAnim::EaseInOutExpo, "InOutExpo", 0.015625f, 0.984375f},          // 2^-5 / 2
    {EaseAnim::EaseInOutCirc, "InOutCirc", 0.0669873f, 0.9330127f},        // (1 - sqrt(3/4)) / 2
    {EaseAnim::EaseInOutBack, "InOutBack", -0.0996818f, 1.0996818f},       // (1 - 1.70158 * 1.525) / 16
    {EaseAnim::EaseInOutElastic, "InOutElastic", -0.0013264f, 1.0013264f}, // 0.02 sin(12.5)
    {EaseAnim::EaseInOutBounce, "InOutBounce", 0.1171875f, 0.8828125f},
};

TEST(EaseAnimTest, InOutCurvesAtQuarters) {
    for (const auto& c : Quarters) {
        SCOPED_TRACE(c.name);
        auto f = GetEaseFunction(c.ease);
        // The times are 0.5 and 1.5, so InOutQuad has to return 0.375 and 2.625.
        EXPECT_NEAR(f(Duration / 4, Change, Duration), Change * c.atQuarter, Tolerance);
        EXPECT_NEAR(f(Duration * 3 / 4, Change, Duration), Change * c.atThreeQuarters, Tolerance);
    }
}

TEST(EaseAnimTest, ElasticCurvesHaveNoHoles) {
    // The formulas divide by zero at these points; the values there continue the curve.
    auto inOut = GetEaseFunction(EaseAnim::EaseInOutElastic);
    const float mid = inOut(0.5f, 1, 1);
    // The bound leaves room for the slope over 0.0001 but fails on a jump, and also on NaN, which
    // is near nothing.
    EXPECT_NEAR(inOut(0.4999f, 1, 1), mid, 1e-3f);
    EXPECT_NEAR(inOut(0.5001f, 1, 1), mid, 1e-3f);
    auto out = GetEaseFunction(EaseAnim::EaseOutElastic);
    EXPECT_NEAR(out(0.9999f, 1, 1), out(1, 1, 1), 1e-3f);
    auto in = GetEaseFunction(EaseAnim::EaseInElastic);
    EXPECT_NEAR(in(0.0001f, 1, 1), in(0, 1, 1), 1e-3f);
}

TEST(EaseAnimTest, UnknownCurvesAndZeroDurationAreSafe) {
    // The values lie just below, just above and far beyond the 31 known curves.
    for (int value : {-1, 31, 1000}) {
        SCOPED_TRACE(value);
        // An unknown value has to behave like the linear curve here: a quarter of the time gives 4
        // / 4 = 1, where InQuad would give 0.25.
        EXPECT_FLOAT_EQ(GetEaseFunction(static_cast<EaseAnim>(value))(1, 4, 4), 1);
    }
    // A zero duration is over before it starts: the whole change.
    for (const auto& c : Curves) {
        SCOPED_TRACE(c.name);
        // Dividing t by d would be 0 / 0, and the resulting NaN would fail the comparison.
        EXPECT_FLOAT_EQ(GetEaseFunction(c.ease)(0, 5, 0), 5);
    }
}

} // namespace
