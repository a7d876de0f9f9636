// The User suite's number texts: the exact format written, and what reads
// back as a number.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "host/core/codes.h"
#include "host/suites/tables.h"
#include "host/suites/user.h"

namespace {

std::string Text(const unsigned char* prefixed) {
  return std::string(reinterpret_cast<const char*>(prefixed + 1), prefixed[0]);
}

// Each case fixes the exact text for its decimals: a value that rounds to zero, such as -0.0f or
// -0.00004f at 4 decimals, is written without a sign, while -0.00006f becomes "-0.0001". Halves
// that a float holds exactly round to even, so 2.5f gives "2" and 3.5f gives "4".
TEST(NumberTextTest, NumbersAreWrittenFixedWithTheDecimalsAsked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    std::int16_t decimals;
    const char* text;
  } cases[] = {
      {0.52359879f, 4, "0.5236"}, {0.0f, 4, "0.0000"},         {-0.0f, 4, "0.0000"}, {-0.00004f, 4, "0.0000"},
      {-0.00006f, 4, "-0.0001"},  {-1.5f, 2, "-1.50"},         {2.5f, 0, "2"},       {3.5f, 0, "4"},
      {12345.678f, 1, "12345.7"}, {1e10f, 1, "10000000000.0"}, {nan, 4, "nan"},      {-inf, 4, "-inf"},
      // The same number again, then with other decimals: a run tags every
      // path with one angle, and the last text is reused only when both match.
      {3.5f, 0, "4"},             {3.5f, 0, "4"},              {3.5f, 2, "3.50"},
  };
  for (const auto& c : cases) {
    // 256 bytes hold the count byte plus the most characters that one count byte can say, 255.
    unsigned char text[256];
    ASSERT_EQ(host::kUserTable.NumberToText(c.value, c.decimals, text), tl::kNoError) << c.text;
    EXPECT_EQ(Text(text), c.text);
  }
}

// text[0] is preset to 9 before each failing call, so the checks show that a failure sets the
// length to 0 and does not just leave the byte as it was.
TEST(NumberTextTest, TextThatCannotBeWrittenAnswersACodeAndIsEmpty) {
  unsigned char text[256];
  text[0] = 9;
  EXPECT_EQ(host::kUserTable.NumberToText(1.0f, -1, text), host::kBadParameter);
  EXPECT_EQ(text[0], 0);
  text[0] = 9;
  // FLT_MAX has 39 integer digits: with 220 decimals the text exceeds 255 characters.
  EXPECT_EQ(host::kUserTable.NumberToText(FLT_MAX, 220, text), host::kBadParameter);
  EXPECT_EQ(text[0], 0);
  // 39 integer digits, the point and 215 decimals make 39 + 1 + 215 = 255 characters, exactly the
  // largest count. The call succeeds and fills the buffer to its end, where 220 decimals would
  // need 260 characters.
  ASSERT_EQ(host::kUserTable.NumberToText(FLT_MAX, 215, text), tl::kNoError);
  EXPECT_EQ(text[0], 255);
  EXPECT_EQ(host::kUserTable.NumberToText(1.0f, 2, nullptr), host::kBadParameter);
}

// The text must hold at most 255 characters, because its length goes into the single count byte
// ahead of the characters.
tl::ResultCode Read(const std::string& text, float* value) {
  unsigned char prefixed[256];
  prefixed[0] = static_cast<unsigned char>(text.size());
  text.copy(reinterpret_cast<char*>(prefixed + 1), text.size());
  return host::kUserTable.TextToNumber(prefixed, value);
}

// Surrounding spaces are accepted, an underflow such as "1e-50" reads as 0, and "3.4028235e38"
// reads as FLT_MAX. Anything past the float range ("1e39"), nan, infinities, hex, a doubled sign,
// a bare sign or point, and trailing text are all rejected as not a number.
TEST(NumberTextTest, TextReadsAsANumberOnlyWhenItIsOne) {
  const struct {
    const char* text;
    bool number;
    float value;
  } cases[] = {
      {"1.5", true, 1.5f},   {" -2e3 ", true, -2000.0f},
      {"+.5", true, 0.5f},   {"7.", true, 7.0f},
      {"1e-50", true, 0.0f}, {"3.4028235e38", true, FLT_MAX},
      {"", false, 0},        {"   ", false, 0},
      {"abc", false, 0},     {"1.5x", false, 0},
      {"1 5", false, 0},     {"nan", false, 0},
      {"inf", false, 0},     {"-infinity", false, 0},
      {"1e39", false, 0},    {"1e999", false, 0},
      {"--1", false, 0},     {"+-1", false, 0},
      {"1e", false, 0},      {".", false, 0},
      {"0x10", false, 0},    {"-", false, 0},
  };
  for (const auto& c : cases) {
    // 42 is preset so the rejected cases can show that a failed read leaves the value untouched.
    float value = 42.0f;
    const tl::ResultCode result = Read(c.text, &value);
    if (c.number) {
      EXPECT_EQ(result, tl::kNoError) << '"' << c.text << '"';
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(result, host::kNotANumber) << '"' << c.text << '"';
      EXPECT_EQ(value, 42.0f) << '"' << c.text << "\" changed the value";
    }
  }
  float value = 0;
  EXPECT_EQ(host::kUserTable.TextToNumber(nullptr, &value), host::kBadParameter);
}

// The tolerance adds half a unit in the fourth decimal (5e-5), from writing, to a small relative
// error from reading the text back into a float.
TEST(NumberTextTest, WrittenNumbersReadBackToTheirDecimals) {
  for (float v : {0.0f, 0.5236f, -123.4567f, 98765.4f, -0.0001f}) {
    unsigned char text[256];
    ASSERT_EQ(host::kUserTable.NumberToText(v, 4, text), tl::kNoError);
    float back = 0;
    ASSERT_EQ(host::kUserTable.TextToNumber(text, &back), tl::kNoError) << Text(text);
    EXPECT_NEAR(back, v, 5e-5f + std::abs(v) * 1e-7f) << Text(text);
  }
}

}  // namespace
