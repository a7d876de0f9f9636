#include "svg/number.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "numbers/numbers.h"

namespace tl::svg {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* p, const char* last) {
  while (p != last && IsDigit(*p)) ++p;
  return p;
}

// Decimal exponent of the first significant digit of a number that
// FromChars found out of range even for double; decides between
// overflow and underflow. Only reached for absurd texts.
long Magnitude(const char* first, const char* last) {
  const char* p = first;
  if (p != last && (*p == '+' || *p == '-')) ++p;
  long magnitude = 0;
  bool seen = false;
  while (p != last && IsDigit(*p)) {
    if (*p != '0') seen = true;
    if (seen) ++magnitude;
    ++p;
  }
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) {
      if (*p != '0' && !seen) { seen = true; break; }
      if (!seen) --magnitude;
      ++p;
    }
    p = SkipDigits(p, last);
  }
  if (p != last && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long exponent = 0;
    for (; p != last && IsDigit(*p); ++p) {
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

}  // namespace

NumberScan ScanFloat(const char* first, const char* last, float& value) {
  // The digits are gathered into a whole number as they are scanned, for the
  // short decimals below; a longer number wraps it around, unused.
  const char* p = first;
  bool negative = false;
  if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* digits = p;
  std::uint32_t whole = 0;
  for (; p != last && IsDigit(*p); ++p) whole = whole * 10 + static_cast<std::uint32_t>(*p - '0');
  const char* integer_end = p;
  const char* fraction = p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    fraction = p + 1;
    const char* after = fraction;
    std::uint32_t with_fraction = whole;
    for (; after != last && IsDigit(*after); ++after)
      with_fraction = with_fraction * 10 + static_cast<std::uint32_t>(*after - '0');
    if (after != fraction || any) {
      any = true;
      p = after;
      whole = with_fraction;
    }
  }
  if (!any) return {first, NumberStatus::kMissing};
  bool exponent = false;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      p = SkipDigits(q, last);
      exponent = true;
    }
  }

  // Most coordinates are short decimals: at most seven digits, no exponent.
  // Their digits as a whole number and the power of ten below it are both
  // exact in a float, so one division rounds the value correctly, to the
  // float FromChars gives.
  const std::size_t fraction_digits = p > fraction ? static_cast<std::size_t>(p - fraction) : 0;
  if (!exponent && static_cast<std::size_t>(integer_end - digits) + fraction_digits <= 7) {
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const float magnitude = static_cast<float>(whole) / kPowersOfTen[fraction_digits];
    value = negative ? -magnitude : magnitude;
    return {p, NumberStatus::kOk};
  }

  // FromChars takes a leading '-' but not '+'.
  const char* start = first != last && *first == '+' ? first + 1 : first;
  auto [end, ec] = numbers::FromChars(start, p, value);
  if (ec == std::errc() && end == p) return {p, NumberStatus::kOk};
  if (ec != std::errc::result_out_of_range) return {first, NumberStatus::kMissing};

  double wide = 0;
  auto [wide_end, wide_ec] = numbers::FromChars(start, p, wide);
  bool overflow;
  if (wide_ec == std::errc() && wide_end == p) {
    overflow = std::isinf(static_cast<float>(wide));
    if (!overflow) value = static_cast<float>(wide);
  } else {
    overflow = Magnitude(first, p) > 0;
  }
  if (overflow) return {first, NumberStatus::kOutOfRange};
  if (wide_ec != std::errc()) value = negative ? -0.0f : 0.0f;
  return {p, NumberStatus::kOk};
}

char* FormatFloat(char* out, float value) {
  return numbers::ShortestText(out, value);
}

void AppendFloat(std::string& text, float value) {
  char buffer[kMaxFloatText];
  text.append(buffer, FormatFloat(buffer, value));
}

}  // namespace tl::svg
