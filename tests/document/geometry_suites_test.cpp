// The Real Math suite: single-precision results of double-precision sums,
// and the order in which matrix concatenations apply.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "host/core/trace.h"
#include "host/suites/tables.h"

namespace {

const tl::RealMathSuite& math = host::kRealMathTable;
constexpr float kPi = std::numbers::pi_v<float>;

TEST(RealMathTest, AnglesConvertBothWays) {
  EXPECT_EQ(math.DegreesToRadians(180.0f), kPi);
  EXPECT_EQ(math.DegreesToRadians(-90.0f), -kPi / 2);
  EXPECT_EQ(math.RadiansToDegrees(kPi), 180.0f);
  EXPECT_EQ(math.RadiansToDegrees(-kPi / 4), -45.0f);
  EXPECT_FLOAT_EQ(math.RadiansToDegrees(math.DegreesToRadians(30.0f)), 30.0f);
}

TEST(RealMathTest, PointsAreEqualOnlyWhenBothCoordinatesAre) {
  const tl::RealPoint a{1, 2}, same{1, 2}, next{1, std::nextafter(2.0f, 3.0f)};
  const tl::RealPoint zero{0, 0}, negativeZero{-0.0f, -0.0f};
  const tl::RealPoint nan{std::numeric_limits<float>::quiet_NaN(), 0};
  EXPECT_NE(math.EqualPoints(&a, &same), 0);
  EXPECT_EQ(math.EqualPoints(&a, &next), 0);
  EXPECT_NE(math.EqualPoints(&zero, &negativeZero), 0);
  EXPECT_EQ(math.EqualPoints(&nan, &nan), 0);
  EXPECT_EQ(math.EqualPoints(&a, nullptr), 0);
}

TEST(RealMathTest, PointAngleRunsFromTheFirstPointTowardTheSecond) {
  const tl::RealPoint from{10, 20};
  const struct {
    tl::RealPoint to;
    float radians;
  } cases[] = {{{11, 20}, 0.0f},     {{10, 21}, kPi / 2}, {{9, 20}, kPi},
               {{10, 19}, -kPi / 2}, {{11, 21}, kPi / 4}, {{9, 19}, -3 * kPi / 4}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(math.PointAngle(&from, &c.to), c.radians) << c.to.x << ", " << c.to.y;
}

TEST(RealMathTest, DistanceIsEuclideanWithoutIntermediateOverflow) {
  const tl::RealPoint a{1, 2}, b{4, 6};
  EXPECT_EQ(math.PointDistance(&a, &b), 5.0f);
  const tl::RealPoint far1{-1e38f, 0}, far2{1e38f, 0};
  EXPECT_EQ(math.PointDistance(&far1, &far2), 2e38f);
}

tl::RealPoint Apply(const tl::RealMatrix& m, tl::RealPoint p) {
  math.TransformPoint(&m, &p, &p);  // source and result the same point
  return p;
}

TEST(RealMathTest, EachConcatenationAppliesAfterWhatTheMatrixHolds) {
  tl::RealMatrix m{};
  math.SetIdentityMatrix(&m);
  EXPECT_EQ(Apply(m, {3, 4}).x, 3.0f);

  // Translate then rotate a quarter turn: (1, 0) -> (11, 0) -> (0, 11).
  math.ConcatTranslate(&m, 10, 0);
  math.ConcatRotate(&m, kPi / 2);
  tl::RealPoint p = Apply(m, {1, 0});
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, 11.0f, 1e-5f);

  // Rotate then translate: (1, 0) -> (0, 1) -> (10, 1).
  math.SetIdentityMatrix(&m);
  math.ConcatRotate(&m, kPi / 2);
  math.ConcatTranslate(&m, 10, 0);
  p = Apply(m, {1, 0});
  EXPECT_NEAR(p.x, 10.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);

  // A positive angle turns the x axis toward the y axis, about the pivot the
  // translations set up: (20, 0) about (10, 0) by 90 degrees is (10, 10).
  math.SetIdentityMatrix(&m);
  math.ConcatTranslate(&m, -10, 0);
  math.ConcatRotate(&m, math.DegreesToRadians(90));
  math.ConcatTranslate(&m, 10, 0);
  p = Apply(m, {20, 0});
  EXPECT_NEAR(p.x, 10.0f, 1e-5f);
  EXPECT_NEAR(p.y, 10.0f, 1e-5f);
}

// Whole quarter turns are exact, so that turning into an axis frame and back
// leaves every point where it was; any other angle turns as cos and sin say.
TEST(RealMathTest, QuarterTurnsAreExact) {
  for (int quarters = -8; quarters <= 8; ++quarters) {
    SCOPED_TRACE(quarters);
    tl::RealMatrix m{};
    math.SetIdentityMatrix(&m);
    math.ConcatRotate(&m, math.DegreesToRadians(90.0f * quarters));
    const int k = ((quarters % 4) + 4) % 4;
    const float cosine[4] = {1, 0, -1, 0};
    const float sine[4] = {0, 1, 0, -1};
    EXPECT_EQ(m.a, cosine[k]);
    EXPECT_EQ(m.b, sine[k]);
    EXPECT_EQ(m.c, -sine[k]);
    EXPECT_EQ(m.d, cosine[k]);
  }
  const tl::RealPoint p{0.5f, 123.25f};
  const tl::RealPoint pivot{7.25f, -2.5f};
  for (const float degrees : {90.0f, -90.0f, 180.0f, 270.0f}) {
    tl::RealMatrix there{}, back{};
    for (auto [m, angle] : {std::pair{&there, -degrees}, std::pair{&back, degrees}}) {
      math.SetIdentityMatrix(m);
      math.ConcatTranslate(m, -pivot.x, -pivot.y);
      math.ConcatRotate(m, math.DegreesToRadians(angle));
      math.ConcatTranslate(m, pivot.x, pivot.y);
    }
    const tl::RealPoint q = Apply(back, Apply(there, p));
    EXPECT_EQ(q.x, p.x) << degrees;
    EXPECT_EQ(q.y, p.y) << degrees;
  }
  // Just off a quarter turn is a real turn.
  tl::RealMatrix m{};
  math.SetIdentityMatrix(&m);
  math.ConcatRotate(&m, std::nextafter(kPi / 2, 2.0f));
  EXPECT_NE(m.a, 0.0f);
  EXPECT_LT(m.a, 0.0f);
}

TEST(RealMathTest, OperationsAreLoggedAsCallsThatCannotFail) {
  host::ResetInstruments();
  host::SwitchInstrumentsOn();
  const tl::RealPoint a{0, 0}, b{1, 1};
  math.PointAngle(&a, &b);
  math.PointAngle(&a, &b);
  math.DegreesToRadians(1);
  EXPECT_EQ(host::CallCount(host::Suite::kRealMath, 19), 2);
  EXPECT_EQ(host::CallCount(host::Suite::kRealMath, 10), 1);
  EXPECT_EQ(host::FailableCallCount(), 0);
  host::ResetInstruments();
}

}  // namespace
