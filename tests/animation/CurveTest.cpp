/*
 * Checks the engine's easing curves against a second set of formulas. A table pairs each curve
 * with a label and a double-precision function, and the first test walks it, asking
 * EasingManager::GetY for the same points and comparing. The other tests add hand-computed values,
 * exact end points, the join in the middle of the in-out curves, and the answer for numbers
 * outside the table. Row order matters, because a row's index is compared with the curve's numeric
 * value. The fixture's log shows whether a lookup took the error path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "animation/EasingManager.h"
#include "support/EngineFixture.h"

using Easing::Curve;
using Easing::EasingManager;

namespace {

// The curve formulas written out again in double precision, straight from their definitions, so
// that the engine's single-precision code is checked against an independent evaluation.
constexpr double Pi = 3.14159265358979323846;

// Shared by the three Back rows: used directly for the in curve, mirrored as 1 − g(1 − t) for the
// out curve. It goes negative on the way: at 0.25 it gives 0.015625 − 0.25·sin(π/4), about −0.161.
double BackInRef(double f) {
    return std::pow(f, 3) - f * std::sin(f * Pi);
}

struct CurveCase {
    Curve curve;
    const char* name;
    std::function<double(double)> y;
};

// Rows must follow the numeric order of Curve. A new curve needs its row at the matching index and
// a higher expected count in the first test.
std::vector<CurveCase> Cases() {
    // At t = 1 this angle is 6.5π, whose sine is 1, so InElastic ends on 1. The in-out form covers
    // each half at double speed, hence twice the angle in e2. The lambdas capture both by value
    // because they outlive this function.
    const double e1 = 13.0 * Pi / 2.0;
    const double e2 = 13.0 * Pi;
    return {
        {Curve::Direct, "Direct", [](double t) { return t; }},
        {Curve::InSin, "InSin", [](double t) { return std::sin((t - 1) * Pi / 2) + 1; }},
        {Curve::OutSin, "OutSin", [](double t) { return std::sin(t * Pi / 2); }},
        {Curve::InOutSin, "InOutSin", [](double t) { return (1 - std::cos(t * Pi)) * 0.5; }},
        {Curve::InCubic, "InCubic", [](double t) { return std::pow(t, 3); }},
        {Curve::OutCubic, "OutCubic", [](double t) { return std::pow(t - 1, 3) + 1; }},
        {Curve::InOutCubic, "InOutCubic",
         [](double t) { return t < 0.5 ? 4 * std::pow(t, 3) : 0.5 * std::pow(2 * t - 2, 3) + 1; }},
        {Curve::InQuint, "InQuint", [](double t) { return std::pow(t, 5); }},
        {Curve::OutQuint, "OutQuint", [](double t) { return std::pow(t - 1, 5) + 1; }},
        {Curve::InOutQuint, "InOutQuint",
         [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 0.5 * std::pow(2 * t - 2, 5) + 1; }},
        {Curve::InCirc, "InCirc", [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {Curve::OutCirc, "OutCirc", [](double t) { return std::sqrt((2 - t) * t); }},
        {Curve::InOutCirc, "InOutCirc",
         [](double t) {
             // Each root is only taken where its argument is not negative: 1 − 4t² up to 0.5, and
             // the product from 0.5 to 1. At t = 1 the second half gives 0.5·(√1 + 1) = 1.
             return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5 * (std::sqrt(-(2 * t - 3) * (2 * t - 1)) + 1);
         }},
        {Curve::InElastic, "InElastic",
         [=](double t) { return std::sin(e1 * t) * std::pow(2.0, 10 * (t - 1)); }},
        {Curve::OutElastic, "OutElastic",
         [=](double t) { return std::sin(-e1 * (t + 1)) * std::pow(2.0, -10 * t) + 1; }},
        {Curve::InOutElastic, "InOutElastic",
         [=](double t) {
             // At t = 0.5 the second half applies: sin(−6.5π) is −1, so the result is 0.5·(−1 + 2)
             // = 0.5, the same value the first half tends to.
             return t < 0.5 ? 0.5 * std::sin(e2 * t) * std::pow(2.0, 10 * (2 * t - 1))
                            : 0.5 * (std::sin(-e2 * t) * std::pow(2.0, -10 * (2 * t - 1)) + 2);
         }},
        {Curve::InQuad, "InQuad", [](double t) { return t * t; }},
        {Curve::OutQuad, "OutQuad", [](double t) { return -(t - 2) * t; }},
        {Curve::InOutQuad, "InOutQuad", [](double t) { return t < 0.5 ? 2 * t * t : 4 * t - 2 * t * t - 1; }},
        {Curve::InQuart, "InQuart", [](double t) { return std::pow(t, 4); }},
        {Curve::OutQuart, "OutQuart", [](double t) { return std::pow(t - 1, 3) * (1 - t) + 1; }},
        {Curve::InOutQuart, "InOutQuart",
         [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4); }},
        {Curve::InExpo, "InExpo", [](double t) { return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1)); }},
        {Curve::OutExpo, "OutExpo", [](double t) { return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t); }},
        {Curve::InOutExpo, "InOutExpo",
         [](double t) {
             // The power form never reaches the ends: at 0 it would give 0.5·2^−10, about 0.0005,
             // far outside the test's tolerance. Both ends are therefore fixed by hand.
             if (t == 0) {
                 return 0.0;
             }
             if (t == 1) {
                 return 1.0;
             }
             return t < 0.5 ? 0.5 * std::pow(2.0, 20 * t - 10) : 1 - 0.5 * std::pow(2.0, 10 - 20 * t);
         }},
        {Curve::InBack, "InBack", [](double t) { return BackInRef(t); }},
        {Curve::OutBack, "OutBack", [](double t) { return 1 - BackInRef(1 - t); }},
        {Curve::InOutBack, "InOutBack",
         [](double t) {
             // The second half rescales t to 2t − 1 before mirroring. At t = 0.5 that is 0, so
             // BackInRef(1) is about 1 and the result is 0.5.
             return t < 0.5 ? 0.5 * BackInRef(2 * t) : 0.5 * (1 - BackInRef(1 - (2 * t - 1))) + 0.5;
         }},
    };
}

class EasingCurve : public testing_support::EngineFixture {};

TEST_F(EasingCurve, EveryCurveMatchesItsFormulaAtFivePoints) {
    auto cases = Cases();
    // The same 28 serves in the last test as the first number without a curve, so both places
    // change when a curve is added.
    ASSERT_EQ(cases.size(), 28u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CurveCase& c = cases[i];
        EXPECT_EQ(static_cast<int>(c.curve), static_cast<int>(i)) << c.name << " keeps its stored number";
        // These points are binary fractions, so the cast to float loses nothing and any difference
        // comes from evaluating the formula.
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_NEAR(EasingManager::GetY(static_cast<float>(t), c.curve), c.y(t), 2e-6)
                << c.name << " at t = " << t;
        }
    }
    // The fallback value 1 equals the right answer of many curves at t = 1, so the empty log is
    // what proves that no row ended in the fallback.
    EXPECT_TRUE(log->Messages().empty()) << "no named curve reports a missing formula";
}

// Values worked out by hand from the formulas, as a check on the reference table itself.
TEST_F(EasingCurve, HandDerivedValues) {
    struct Point {
        Curve curve;
        float t;
        float y;
    };
    for (Point p : {
             Point{Curve::InCubic, 0.5f, 0.125f},         // 0.5³
             Point{Curve::OutCubic, 0.5f, 0.875f},        // (−0.5)³ + 1
             Point{Curve::InOutCubic, 0.25f, 0.0625f},    // 4·0.25³
             Point{Curve::OutQuad, 0.25f, 0.4375f},       // −(0.25 − 2)·0.25
             Point{Curve::InOutQuad, 0.75f, 0.875f},      // 3 − 1.125 − 1
             Point{Curve::InOutQuart, 0.75f, 0.96875f},   // 1 − 8·0.25⁴
             Point{Curve::InOutQuint, 0.25f, 0.015625f},  // 16·0.25⁵
             Point{Curve::OutQuart, 0.5f, 0.9375f},       // (−0.5)³·0.5 + 1
             Point{Curve::InOutCirc, 0.5f, 0.5f},         // either half: 0.5·(1 − √0) = 0.5·(√0 + 1)
             Point{Curve::InOutSin, 0.5f, 0.5f},          // (1 − cos(π/2))·0.5
             Point{Curve::InExpo, 0.5f, 0.03125f},        // 2^−5
             Point{Curve::OutExpo, 0.5f, 0.96875f},       // 1 − 2^−5
             Point{Curve::InOutExpo, 0.25f, 0.015625f},   // 0.5·2^−5
             Point{Curve::InBack, 0.5f, -0.375f},         // 0.125 − 0.5·sin(π/2)
             Point{Curve::OutBack, 0.5f, 1.375f},         // 1 − (0.125 − 0.5)
             Point{Curve::InBack, 1.0f, 1.0f},            // 1 − sin(π), up to rounding
             Point{Curve::InElastic, 1.0f, 1.0f},         // sin(13π/2)·2⁰
             Point{Curve::OutElastic, 0.0f, 0.0f},        // sin(−13π/2) + 1
             Point{Curve::InOutElastic, 0.25f, -0.01104854f},  // 0.5·sin(13π/4)·2^−5 = 0.5·(−√2/2)/32
         }) {
        // A tolerance is needed even for whole-number results, because the sine of a rounded
        // multiple of π is not exact.
        EXPECT_NEAR(EasingManager::GetY(p.t, p.curve), p.y, 1e-6)
            << "curve " << static_cast<int>(p.curve) << " at " << p.t;
    }
}

TEST_F(EasingCurve, ExactEndsAndOvershoot) {
    EXPECT_EQ(EasingManager::GetY(0.0f, Curve::InOutExpo), 0.0f);
    EXPECT_EQ(EasingManager::GetY(1.0f, Curve::InOutExpo), 1.0f);
    EXPECT_EQ(EasingManager::GetY(0.0f, Curve::InExpo), 0.0f);
    EXPECT_EQ(EasingManager::GetY(1.0f, Curve::OutExpo), 1.0f);
    // At 0.1 the formula gives 1 + 0.5·sin(−7.15π), about 1.23, so callers cannot assume results
    // stay within 0 to 1.
    EXPECT_GT(EasingManager::GetY(0.1f, Curve::OutElastic), 1.0f) << "OutElastic overshoots early on";
    EXPECT_LT(EasingManager::GetY(0.25f, Curve::InBack), 0.0f) << "InBack dips below 0";
}

// The two halves of every in-out curve meet at t = 0.5 (so which half takes 0.5 itself cannot be
// seen): both reach 0.5 there, and a step to either side stays close. A half written with a wrong
// sign or offset shows as a jump.
TEST_F(EasingCurve, InOutHalvesMeetAtTheMiddle) {
    for (const CurveCase& c : Cases()) {
        // Matches only names that begin with InOut. The choice rests on the table's label, so a
        // new in-out curve needs that prefix to be covered here.
        if (std::string(c.name).rfind("InOut", 0) != 0) {
            continue;
        }
        const float middle = EasingManager::GetY(0.5f, c.curve);
        EXPECT_NEAR(middle, 0.5f, 1e-6) << c.name;
        // The bound is wide because InOutCirc is vertical at the middle: at 0.499999 it is 0.5·(1
        // − √0.000004), about 0.499, a thousand times further off than the step in t.
        EXPECT_NEAR(EasingManager::GetY(0.499999f, c.curve), middle, 5e-3) << c.name << " just below";
        EXPECT_NEAR(EasingManager::GetY(0.500001f, c.curve), middle, 5e-3) << c.name << " just above";
    }
}

TEST_F(EasingCurve, UnknownCurveLogsItsNumberAndGivesOne) {
    // One past the last curve, one below the first, and one far beyond. The log is cleared for
    // each, so the single entry belongs to the current number.
    for (int value : {28, -1, 1000}) {
        log->Clear();
        EXPECT_EQ(EasingManager::GetY(0.3f, static_cast<Curve>(value)), 1.0f);
        ASSERT_EQ(log->Entries().size(), 1u);
        EXPECT_EQ(log->Entries()[0].level, tessel::LogLevel::Error);
        EXPECT_EQ(log->Entries()[0].message, "Missing curve formula : " + std::to_string(value));
    }
}

}  // namespace
