#include <gtest/gtest.h>

#include <limits>

#include "engine/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

TEST(AnimationCurveTest, DefaultIsTheStraightLineFromZeroToOne) {
  const AnimationCurve c;
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(c.Evaluate(t), t, 1e-6) << t;
  EXPECT_EQ(c.Evaluate(-1), 0);
  EXPECT_EQ(c.Evaluate(2), 1);
}

TEST(AnimationCurveTest, HermiteSegmentsFollowTheirTangents) {
  // Flat tangents: the smooth step 3s^2 - 2s^3.
  const AnimationCurve ease({{0, 0, 0, 0}, {2, 10, 0, 0}});
  EXPECT_NEAR(ease.Evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5);
  EXPECT_NEAR(ease.Evaluate(1), 5, 1e-5);
  // Keys given out of order are sorted; the middle key is passed through exactly.
  const AnimationCurve three({{1, 0, 0, 0}, {0, 1, 0, 0}, {0.5f, 3, 0, 0}});
  EXPECT_EQ(three.keys().front().time, 0);
  EXPECT_NEAR(three.Evaluate(0.5f), 3, 1e-6);
  EXPECT_GT(three.Evaluate(0.25f), 1);
  // An infinite tangent holds the left value until the next key.
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve step({{0, 2, 0, inf}, {1, 5, inf, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 2);
  EXPECT_EQ(step.Evaluate(1), 5);
}

TEST(AnimationCurveTest, MirroredKeysRunFromTheEndValueBack) {
  // Times 1 - t and negated tangents, as a fade-out curve made from a fade-in curve.
  AnimationCurve in;
  std::vector<Keyframe> mirrored;
  for (const Keyframe& k : in.keys()) mirrored.push_back({1 - k.time, k.value, -k.inTangent, -k.outTangent});
  const AnimationCurve out(mirrored);
  for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) EXPECT_NEAR(out.Evaluate(t), 1 - t, 1e-6) << t;
  EXPECT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(0.5f), 0);
  EXPECT_NEAR(AnimationCurve::Linear(0, 1, 0.5f, 0).Evaluate(0.25f), 0.5f, 1e-6);
}

}  // namespace
