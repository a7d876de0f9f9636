// numbers/ reads and prints as the C++ library does natively (the browser's
// build has no floating-point from_chars or to_chars, and uses numbers/ too):
// each case is checked against std::from_chars and std::to_chars, on the
// edges where an implementation of its own could go wrong.
#include "numbers/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

template <typename Float>
void ExpectReadsAsTheLibrary(std::string_view text) {
  Float ours = 7, theirs = 7;  // an out-of-range text leaves the value alone
  const auto a = tl::numbers::FromChars(text.data(), text.data() + text.size(), ours);
  const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
  EXPECT_EQ(a.ec, b.ec) << text;
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
  using Bits = std::conditional_t<sizeof(Float) == 4, std::uint32_t, std::uint64_t>;
  EXPECT_EQ(tl::numbers::BitCast<Bits>(ours), tl::numbers::BitCast<Bits>(theirs)) << text;
}

TEST(FromChars, ReadsAsTheLibrary) {
  const char* const texts[] = {
      "0", "-0", "5.2", "5.2000003", "1e10", "1E-5", "-.5", "12.", "1e",  "1e+", ".e1", "+1", "-", "",
      "inf", "-inf", "infinity", "nan", "NaN", "abc", "0x1p3", "1.5x",
      // Around the largest float and beyond it: overflow is out of range.
      "3.4028234e38", "3.4028235e38", "3.40282356e38", "3.4028236e38", "1e39", "-1e39", "1e400", "-1e400",
      // Below the smallest: underflow is out of range, zeros are not.
      "1.4e-45", "7e-46", "7.1e-46", "1e-46", "1e-50", "-1e-50", "0e-999", "0.000e99999", "1e-400",
      // Long digit strings, halfway cases.
      "0.1000000000000000055511151231257827021181583404541015625", "16777217", "16777216.5",
      "9007199254740993", "123456789012345678901234567890"};
  for (const char* text : texts) {
    ExpectReadsAsTheLibrary<float>(text);
    ExpectReadsAsTheLibrary<double>(text);
  }
}

TEST(ShortestText, PrintsAsTheLibrary) {
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 5.2000003f, 0.1f, 1e10f, 1e15f, 1e16f, 123456789.0f,
                          1234567.0f, 100000.0f, 1e-4f, 1e-5f, 0.00012345f, 1.5e-5f, 3.4028235e38f, 1e38f,
                          std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 1e-40f,
                          1024.0f, 1e7f, 12345678.0f, 0.3f, 2.5e-8f};
  for (float value : values) {
    char ours[tl::numbers::kMaxShortestText];
    char theirs[64];
    const std::string a(ours, tl::numbers::ShortestText(ours, value));
    const std::string b(theirs, std::to_chars(theirs, theirs + sizeof theirs, value).ptr);
    EXPECT_EQ(a, b);
  }
}

TEST(FixedText, PrintsAsTheLibrary) {
  struct Case {
    double value;
    int decimals;
  };
  // Exact halves round to even; large and tiny values; negative zero.
  const Case cases[] = {{0.125, 2}, {0.375, 2}, {2.5, 0}, {3.5, 0}, {-2.5, 0}, {5.2000003814697266, 2},
                        {0.1, 12}, {1e-7, 3},  {-1e-7, 3}, {-0.0, 2},  {3.4028234663852886e38, 2},
                        {1e-45, 12}, {0.5, 0}, {1.005, 2}};
  for (const Case& c : cases) {
    char ours[80];
    char theirs[80];
    const auto a = tl::numbers::FixedText(ours, ours + sizeof ours, c.value, c.decimals);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, c.value, std::chars_format::fixed, c.decimals);
    EXPECT_EQ(a.ec, b.ec) << c.value;
    EXPECT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr)) << c.value << " at " << c.decimals;
  }
}

TEST(FixedText, SaysWhenItDoesNotFit) {
  char out[4];
  EXPECT_EQ(tl::numbers::FixedText(out, out + sizeof out, 12345.0, 2).ec, std::errc::value_too_large);
  EXPECT_EQ(tl::numbers::FixedText(out, out + sizeof out, 1.25, 2).ec, std::errc());
  EXPECT_EQ(std::string(out, 4), "1.25");
}

}  // namespace
