// Numbers: the SVG number grammar read into floats, and shortest printing.
#include "svg/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tl::svg {
namespace {

struct ScanCase {
  const char* text;
  NumberStatus status;
  std::size_t consumed;
  float value;
};

TEST(ScanFloat, ReadsTheSvgNumberGrammar) {
  const ScanCase cases[] = {
      {"12", NumberStatus::kOk, 2, 12},
      {"-3.25", NumberStatus::kOk, 5, -3.25f},
      {"+.5e+1", NumberStatus::kOk, 6, 5},
      {".5.5", NumberStatus::kOk, 2, 0.5f},
      {"1.", NumberStatus::kOk, 2, 1},
      {"1.e2", NumberStatus::kOk, 4, 100},
      {"1e-3", NumberStatus::kOk, 4, 0.001f},
      {"1E3x", NumberStatus::kOk, 3, 1000},
      // An exponent marker without digits is not part of the number.
      {"1em", NumberStatus::kOk, 1, 1},
      {"1e", NumberStatus::kOk, 1, 1},
      {"1e+", NumberStatus::kOk, 1, 1},
      {"2-3", NumberStatus::kOk, 1, 2},
      {"0.1", NumberStatus::kOk, 3, 0.1f},
      {"3.4028235e38", NumberStatus::kOk, 12, std::numeric_limits<float>::max()},
      {"1e-45", NumberStatus::kOk, 5, std::numeric_limits<float>::denorm_min()},
      // Too small for a float: zero. Too large: refused.
      {"1e-50", NumberStatus::kOk, 5, 0},
      {"1e-400", NumberStatus::kOk, 6, 0},
      {"0.0000000000000000000000000000000000000000000000000000001", NumberStatus::kOk, 57, 0},
      {"1e39", NumberStatus::kOutOfRange, 0, 0},
      {"1e400", NumberStatus::kOutOfRange, 0, 0},
      {"0.1e400", NumberStatus::kOutOfRange, 0, 0},
      {"", NumberStatus::kMissing, 0, 0},
      {".", NumberStatus::kMissing, 0, 0},
      {"-", NumberStatus::kMissing, 0, 0},
      {"+-1", NumberStatus::kMissing, 0, 0},
      {"e5", NumberStatus::kMissing, 0, 0},
      {"inf", NumberStatus::kMissing, 0, 0},
      {"nan", NumberStatus::kMissing, 0, 0},
      {" 1", NumberStatus::kMissing, 0, 0},
  };
  for (const ScanCase& c : cases) {
    float value = -99;
    const char* end = c.text + std::strlen(c.text);
    NumberScan scan = ScanFloat(c.text, end, value);
    EXPECT_EQ(scan.status, c.status) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(scan.end - c.text), c.consumed) << c.text;
    if (c.status == NumberStatus::kOk) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ScanFloat, KeepsTheSignOfZero) {
  for (const char* text : {"-0", "-0.0", "-1e-50"}) {
    float value = 1;
    ScanFloat(text, text + std::strlen(text), value);
    EXPECT_EQ(value, 0) << text;
    EXPECT_TRUE(std::signbit(value)) << text;
  }
}

// Short decimals take a quicker way than std::from_chars; it must give the
// same float, bit for bit, including the halfway cases near 2^24, and end
// where std::from_chars does.
TEST(ScanFloat, ShortDecimalsReadAsFromChars) {
  std::mt19937 random(7);
  std::vector<std::string> texts = {"9999999", "16777217", "1677721.7", "0.000001", "9.999999", "-0.0000001",
                                    "1234567", ".1234567", "1.", "0100", "3.4028235", "0.1"};
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 12);
    const int point = static_cast<int>(random() % (digits + 1));
    std::string text = random() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  // Alone, and as in path data: followed by what ends a number there, or by
  // any byte that cannot go on with it, and more text behind.
  const std::string enders = " ,-+LlzZ\t\n/:";
  for (const std::string& number : texts) {
    for (int form = 0; form < 3; ++form) {
      std::string text = number;
      if (form == 1) text += std::string(1, enders[random() % enders.size()]) + "12.5 3";
      if (form == 2) {
        char other = '0';
        while ((other >= '0' && other <= '9') || other == '.' || other == 'e' || other == 'E')
          other = static_cast<char>(random() % 256);
        text += std::string(1, other) + "99999999";
      }
      float value = 0;
      const NumberScan scan = ScanFloat(text.data(), text.data() + text.size(), value);
      ASSERT_EQ(scan.status, NumberStatus::kOk) << text;
      ASSERT_EQ(scan.end, text.data() + number.size()) << text;
      float expected = 0;
      std::from_chars(number.data(), number.data() + number.size(), expected);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected)) << text;
    }
  }
}

TEST(ScanFloat, StopsAtTheEndOfTheBuffer) {
  // The digits after the buffer's end must not be read.
  const char text[] = "12345";
  float value = 0;
  NumberScan scan = ScanFloat(text, text + 2, value);
  EXPECT_EQ(scan.end, text + 2);
  EXPECT_EQ(value, 12);
}

TEST(FormatFloat, ShortestTexts) {
  const std::pair<float, const char*> cases[] = {
      {0, "0"},           {-0.0f, "-0"},       {1, "1"},
      {0.1f, "0.1"},      {-2.5f, "-2.5"},     {1.0f / 3, "0.33333334"},
      {1e-7f, "1e-07"},   {16777216, "16777216"}, {123456.7f, "123456.7"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (auto [value, text] : cases) {
    std::string out;
    AppendFloat(out, value);
    EXPECT_EQ(out, text);
  }
}

// Every finite float prints to text that reads back as the very same bits.
TEST(FormatFloat, ReadsBackExactly) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    float value = std::bit_cast<float>(bits(random));
    if (!std::isfinite(value)) continue;
    char text[kMaxFloatText + 1];
    char* end = FormatFloat(text, value);
    float back = 0;
    NumberScan scan = ScanFloat(text, end, back);
    ASSERT_EQ(scan.status, NumberStatus::kOk) << std::string(text, end);
    ASSERT_EQ(scan.end, end) << std::string(text, end);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << std::string(text, end);
  }
}

// No text that printf can make, in fixed or exponent form with any number of
// digits, reads back as the same float and is shorter.
TEST(FormatFloat, IsTheShortestText) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> drawing_scale(-2000, 2000);
  for (int i = 0; i < 4000; ++i) {
    // Half random bit patterns, half coordinates of the size drawings use.
    float value = i % 2 ? std::bit_cast<float>(bits(random)) : drawing_scale(random);
    if (!std::isfinite(value)) continue;
    char text[kMaxFloatText];
    const std::size_t length = static_cast<std::size_t>(FormatFloat(text, value) - text);
    char candidate[400];
    auto reads_back = [&] {
      float back = 0;
      NumberScan scan = ScanFloat(candidate, candidate + std::strlen(candidate), back);
      return scan.status == NumberStatus::kOk && std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(value);
    };
    for (int precision = 0; precision <= 9; ++precision) {
      for (const char* format : {"%.*e", "%.*g"}) {
        std::snprintf(candidate, sizeof candidate, format, precision, static_cast<double>(value));
        if (reads_back()) {
          ASSERT_LE(length, std::strlen(candidate)) << std::string(text, length) << " vs " << candidate;
        }
      }
    }
    for (int precision = 0; precision <= 50; ++precision) {
      std::snprintf(candidate, sizeof candidate, "%.*f", precision, static_cast<double>(value));
      if (std::strlen(candidate) >= length) break;
      ASSERT_FALSE(reads_back()) << std::string(text, length) << " vs " << candidate;
    }
  }
}

}  // namespace
}  // namespace tl::svg
