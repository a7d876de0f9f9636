#include "numbers/numbers.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace tl::numbers {
namespace {

// Whether the digits of a number's text (before any exponent) hold one that
// is not zero: a value read as zero from them underflowed.
bool HasNonzeroDigit(const char* first, const char* last) {
  for (const char* p = first; p != last; ++p) {
    if (*p == 'e' || *p == 'E') return false;
    if (*p >= '1' && *p <= '9') return true;
  }
  return false;
}

template <typename Float>
std::from_chars_result Read(const char* first, const char* last, Float& value) {
  Float read = 0;
  const fast_float::from_chars_result result = fast_float::from_chars(first, last, read);
  if (result.ec != std::errc()) return {result.ptr, result.ec};
  // fast_float rounds a value out of range to infinity or zero, where
  // std::from_chars says so and leaves the value alone.
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  const bool is_infinity_text = digits != last && (*digits == 'i' || *digits == 'I');
  if ((std::isinf(read) && !is_infinity_text) || (read == 0 && HasNonzeroDigit(digits, result.ptr)))
    return {result.ptr, std::errc::result_out_of_range};
  value = read;
  return {result.ptr, std::errc()};
}

// `digits` in `count` decimal places at `out`, two digits at a time, zeros
// before them where it has fewer; returns the end.
char* WriteDigits(char* out, std::uint32_t digits, int count) {
  const auto written = fmt::detail::format_decimal(out, digits, count);
  std::fill(out, written.begin, '0');
  return written.end;
}

int CountDigits(std::uint32_t n) { return fmt::detail::count_digits(n); }

constexpr std::uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return Read(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return Read(first, last, value);
}

char* ShortestText(char* out, float value) {
  if (std::signbit(value)) *out++ = '-';
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  // The shortest digits that read back as `value`, nearest it among those:
  // significand * 10^exponent.
  const auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
  const std::uint32_t significand = decimal.significand;
  const int exponent = decimal.exponent;
  const int n = CountDigits(significand);
  // Length of each notation, as std::to_chars weighs them: scientific writes
  // d[.ddd]e+XX with at least two exponent digits.
  const int scientific_exponent = exponent + n - 1;
  const int exponent_digits = std::abs(scientific_exponent) >= 100 ? 3 : 2;
  const int scientific = n + (n > 1 ? 1 : 0) + 2 + exponent_digits;
  int fixed = 0;
  if (exponent >= 0) fixed = n + exponent;
  else if (n + exponent > 0) fixed = n + 1;
  else fixed = 2 - exponent;
  if (fixed <= scientific) {
    // A whole number past 2^24 in fixed notation: among the texts of that
    // length that read back, the C++ library prints the nearest, which is
    // the float's exact value, not the shortest digits padded with zeros
    // (123456792, not 123456790).
    if (exponent > 0 && std::fabs(value) >= 16777216.0f) {
      const auto written = fmt::format_to(out, "{:.0f}", static_cast<double>(std::fabs(value)));
      return written;
    }
    if (exponent >= 0) {
      out = WriteDigits(out, significand, n);
      std::memset(out, '0', static_cast<std::size_t>(exponent));
      return out + exponent;
    }
    if (n + exponent > 0) {
      // The digits before the point and those after it, each written in
      // place: `fraction` is at most 8, as a float has at most 9 digits.
      const int fraction = -exponent;
      const std::uint32_t scale = kPowersOfTen[fraction];
      out = WriteDigits(out, significand / scale, n - fraction);
      *out++ = '.';
      return WriteDigits(out, significand % scale, fraction);
    }
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(-(n + exponent)));
    out += -(n + exponent);
    return WriteDigits(out, significand, n);
  }
  char digits[10];
  WriteDigits(digits, significand, n);
  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
    out += n - 1;
  }
  *out++ = 'e';
  *out++ = scientific_exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(scientific_exponent);
  return WriteDigits(out, static_cast<std::uint32_t>(magnitude), exponent_digits);
}

std::to_chars_result FixedText(char* first, char* last, double value, int decimals) {
  const auto written =
      fmt::format_to_n(first, static_cast<std::size_t>(last - first), "{:.{}f}", value, decimals < 0 ? 0 : decimals);
  if (written.size > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  return {written.out, std::errc()};
}

}  // namespace tl::numbers
