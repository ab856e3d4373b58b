/*
 * Checks curve evaluation and clip bookkeeping on plain values, without an engine or a scene.
 * Curves are sampled between, at and outside their keys; clips are then filled through their
 * helpers and read back by path, property and component index.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"

namespace tessel::testing {
namespace {

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys) {
    // The keys are out of order on purpose: the results must be those of the sorted curve.
    AnimationCurve linear{{1, 10}, {0, 0}, {3, 30}};
    AnimationCurve steps{{{0, 0}, {1, 10}, {3, 30}}, CurveInterpolation::Constant};
    struct Case {
        float time;
        float linear;
        float constant;
    };
    // Columns are time, linear result and stepped result. At 2.9 the linear curve gives 29, while
    // the stepped one still holds the 10 from time 1 and jumps to 30 only at 3. Times outside the
    // keys take the nearest end value.
    const Case cases[] = {
        {-1, 0, 0},  {0, 0, 0},      {0.5f, 5, 0}, {1, 10, 10},
        {2, 20, 10}, {2.9f, 29, 10}, {3, 30, 30},  {4, 30, 30},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(linear.Evaluate(c.time), c.linear) << c.time;
        EXPECT_FLOAT_EQ(steps.Evaluate(c.time), c.constant) << c.time;
    }
    EXPECT_FLOAT_EQ(linear.duration(), 3);
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(1), 0);
    AnimationCurve single{{2, 7}};
    EXPECT_FLOAT_EQ(single.Evaluate(0), 7);
}

TEST(AnimationCurveTest, KeysStayInTimeOrderAndReplaceTheirTime) {
    AnimationCurve curve;
    curve.AddKey(0.5f, 1);
    curve.AddKey(0.1f, 2);
    curve.AddKey(0.3f, 3);
    // The same time again overwrites the value 2 with 4, so four calls leave three keys.
    curve.AddKey(0.1f, 4);
    EXPECT_EQ(curve.keys(), (std::vector<Keyframe>{{0.1f, 4}, {0.3f, 3}, {0.5f, 1}}));
}

TEST(AnimationClipTest, LengthIsSetOrTheLastKey) {
    AnimationClip clip;
    EXPECT_FLOAT_EQ(clip.Length(), 0);
    clip.AddLocalScale("", {{0, Vector3::one()}, {0.25f, Vector3{2, 2, 2}}});
    clip.AddCanvasGroupAlpha("Panel", {{0, 0}, {0.6f, 1}});
    // The length is the latest key over all tracks: 0.6 from the alpha, not 0.25 from the scale. A
    // length set by hand takes precedence, as below.
    EXPECT_FLOAT_EQ(clip.Length(), 0.6f);
    clip.length = 1.5f;
    EXPECT_FLOAT_EQ(clip.Length(), 1.5f);
    // A scale is stored as three tracks, one per axis, and the alpha adds a fourth. Index 1 is
    // therefore y, and index 3 finds nothing.
    EXPECT_EQ(clip.tracks.size(), 4u);
    ASSERT_NE(clip.FindTrack("", AnimatedProperty::LocalScale, 1), nullptr);
    EXPECT_FLOAT_EQ(clip.FindTrack("", AnimatedProperty::LocalScale, 1)->curve.Evaluate(0.25f), 2);
    EXPECT_EQ(clip.FindTrack("", AnimatedProperty::LocalScale, 3), nullptr);
}

TEST(AnimationClipTest, ActiveTracksAlwaysStep) {
    AnimationClip clip;
    // This curve is linear as built and would give 0.9 at time 0.9. Setting it on an Active track
    // makes it step, so it stays 0 until its key at 1.
    clip.SetCurve("Badge", AnimatedProperty::Active, 0, AnimationCurve{{0, 0}, {1, 1}});
    EXPECT_FLOAT_EQ(clip.FindTrack("Badge", AnimatedProperty::Active, 0)->curve.Evaluate(0.9f), 0);
    clip.AddActive("Badge", {{0, true}, {0.5f, false}});
    // The earlier curve would give 0 here, so a 1 shows that AddActive took over the same track.
    EXPECT_FLOAT_EQ(clip.FindTrack("Badge", AnimatedProperty::Active, 0)->curve.Evaluate(0.49f), 1);
    EXPECT_FLOAT_EQ(clip.FindTrack("Badge", AnimatedProperty::Active, 0)->curve.Evaluate(0.5f), 0);
}

}  // namespace
}  // namespace tessel::testing
