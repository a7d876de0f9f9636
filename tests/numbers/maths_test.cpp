// maths/ gives musl's bits in every build. Each input here is one where
// glibc's function gives another last bit: a build that reached its C
// library's function instead would write other drawings than the browser's.
#include "maths/maths.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "numbers/numbers.h"

namespace {

std::uint64_t Bits(double value) { return tl::numbers::BitCast<std::uint64_t>(value); }

TEST(Maths, GivesMuslsLastBits) {
  EXPECT_EQ(Bits(tl::maths::Sin(-0x1.099804p+2)), 0x3feb11e044848047ull);
  EXPECT_EQ(Bits(tl::maths::Sin(0x1.04be2ap+0)), 0x3feb3e25033c2f68ull);
  EXPECT_EQ(Bits(tl::maths::Cos(-0x1.6c7c2ep+2)), 0x3fea9fafac0b7332ull);
  EXPECT_EQ(Bits(tl::maths::Cos(-0x1.3d8814p+2)), 0x3fcf8c7febbe31a8ull);
  EXPECT_EQ(Bits(tl::maths::Tan(0x1.c7dbc4p+1)), 0x3fdc90bece77ad83ull);
  EXPECT_EQ(Bits(tl::maths::Tan(-0x1.6c2edp+1)), 0x3fd38bdcad353bf0ull);
  EXPECT_EQ(Bits(tl::maths::Atan2(-0x1.e5af12p+9, 0x1.90b5e2p+10)), 0xbfe16f5510a0caa0ull);
  EXPECT_EQ(Bits(tl::maths::Atan2(0x1.4c2b1ap+10, -0x1.7ef14cp+9)), 0x4000bfe795cf304aull);
  EXPECT_EQ(Bits(tl::maths::Hypot(-0x1.94af4p+10, 0x1.73f9a8p+9)), 0x409bd609aa408f3cull);
  EXPECT_EQ(Bits(tl::maths::Hypot(-0x1.ddb2ep+10, 0x1.954cf2p+7)), 0x409e060b3934f6efull);
}

TEST(Maths, KeepsTheSpecialValues) {
  EXPECT_EQ(Bits(tl::maths::Sin(-0.0)), Bits(-0.0));
  EXPECT_EQ(tl::maths::Cos(0.0), 1.0);
  EXPECT_EQ(tl::maths::Atan2(0.0, -1.0), 0x1.921fb54442d18p+1);  // pi
  EXPECT_EQ(tl::maths::Atan2(1.0, 0.0), 0x1.921fb54442d18p+0);   // pi / 2
  EXPECT_EQ(tl::maths::Hypot(3.0, 4.0), 5.0);
  // A huge argument goes through the long reduction by pi / 2.
  EXPECT_EQ(Bits(tl::maths::Sin(1e300)), 0xbfea2c16b010e385ull);
}

}  // namespace
