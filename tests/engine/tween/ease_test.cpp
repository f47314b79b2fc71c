// Easing curves: every ease starts at 0 and ends at 1, known values in between, the Back
// and Elastic parameters, and authored curves (Hermite segments, bad keys, clamping).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace junk {
namespace {

constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic,  Ease::OutElastic,   Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Easing, EveryEaseStartsAtZeroEndsAtOneAndHasAName) {
  for (Ease e : kAll) {
    SCOPED_TRACE(Easing::Name(e));
    EXPECT_NEAR(Easing::Evaluate(e, 0.f), 0.f, 1e-3f);
    EXPECT_NEAR(Easing::Evaluate(e, 1.f), 1.f, 1e-3f);
    // Progress outside [0, 1] is clamped, so a late frame never runs past the end.
    EXPECT_NEAR(Easing::Evaluate(e, 1.5f), 1.f, 1e-3f);
    EXPECT_NEAR(Easing::Evaluate(e, -0.5f), 0.f, 1e-3f);
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(Easing::Parse(Easing::Name(e), parsed));
    EXPECT_EQ(parsed, e);
  }
  Ease untouched = Ease::OutCubic;
  EXPECT_FALSE(Easing::Parse("OutWobble", untouched));
  EXPECT_EQ(untouched, Ease::OutCubic);
}

struct MidCase {
  Ease ease;
  float t;
  float expected;
};

TEST(Easing, KnownValuesBetweenTheEnds) {
  const MidCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 1 - std::cos(0.78539816f)},
      {Ease::OutSine, 0.5f, std::sin(0.78539816f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},
      // Back dips below 0 before it rises (overshoot 1.70158: the minimum is about -0.1).
      {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
      {Ease::OutBack, 0.5f, 1 + 2.70158f * -0.125f + 1.70158f * 0.25f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::OutElastic, 0.5f, 1 + std::pow(2.f, -5.f) * std::sin((0.5f - 0.075f) * 2 * 3.14159265f / 0.3f)},
  };
  for (const MidCase& c : cases) {
    SCOPED_TRACE(Easing::Name(c.ease));
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4f);
  }
}

TEST(Easing, BackOvershootAndElasticAmplitudeChangeTheShape) {
  // A bigger overshoot goes further past the end on the way out.
  float usual = Easing::Evaluate(Ease::OutBack, 0.6f);
  float strong = Easing::Evaluate(Ease::OutBack, 0.6f, 5.f);
  EXPECT_GT(usual, 1.f);
  EXPECT_GT(strong, usual);
  // EaseSpec keeps the parameter, and NaN means the usual overshoot.
  EXPECT_FLOAT_EQ(EaseSpec(Ease::OutBack, 5.f).Evaluate(0.6f), strong);
  EXPECT_FLOAT_EQ(EaseSpec(Ease::OutBack).Evaluate(0.6f), usual);
  // Elastic: amplitude below 1 is treated as 1; a longer period swings fewer times.
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutElastic, 0.3f, 0.2f), Easing::Evaluate(Ease::OutElastic, 0.3f));
  EXPECT_NE(Easing::Evaluate(Ease::OutElastic, 0.3f, 1.f, 0.9f), Easing::Evaluate(Ease::OutElastic, 0.3f));
}

TEST(AnimationCurve, HermiteSegmentsWithTangents) {
  // A straight line stays straight; flat tangents give a smooth step.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.f);
  AnimationCurve step = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(step.Evaluate(0.5f), 0.5f);
  EXPECT_NEAR(step.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3u^2 - 2u^3
  // An outgoing slope of 3 at the first key lifts the middle by h10(0.5) * 3 = 0.375.
  AnimationCurve kicked{{0, 0, 0, 3}, {1, 1, 0, 0}};
  EXPECT_NEAR(kicked.Evaluate(0.5f), 0.5f + 0.125f * 3, 1e-6f);
  // Held flat outside the keys.
  EXPECT_FLOAT_EQ(line.Evaluate(-1.f), 0.f);
  EXPECT_FLOAT_EQ(line.Evaluate(9.f), 4.f);
  // An infinite tangent makes a step, as authored constant keys do.
  AnimationCurve constant{{0, 2, 0, INFINITY}, {1, 5, INFINITY, 0}};
  EXPECT_FLOAT_EQ(constant.Evaluate(0.99f), 2.f);
  EXPECT_FLOAT_EQ(constant.Evaluate(1.f), 5.f);
}

TEST(AnimationCurve, BadKeysAreDroppedAndOrderIsRestored) {
  AnimationCurve c{{1, 10, 0, 0}, {NAN, 3, 0, 0}, {0, 0, NAN, NAN}, {0.5f, INFINITY, 0, 0}};
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_FLOAT_EQ(c.keys()[0].time, 0.f);
  EXPECT_FLOAT_EQ(c.keys()[1].time, 1.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.f);  // NaN tangents read as flat: the smooth step
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.f);
}

TEST(AnimationCurve, AsAnEaseItSpansZeroToItsLastKey) {
  // Authored curves often run over [0, 2] or similar: the tween's progress is stretched.
  AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 1);
  EXPECT_FLOAT_EQ(Easing::Evaluate(c, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Easing::Evaluate(c, 1.f), 1.f);
  // An empty curve (a missing authored value) falls back to linear instead of freezing.
  EXPECT_FLOAT_EQ(Easing::Evaluate(AnimationCurve(), 0.3f), 0.3f);
}

}  // namespace
}  // namespace junk
