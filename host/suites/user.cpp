// AI User: numbers to and from length-prefixed text (formats in user.h).
#include "host/suites/user.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/tables.h"
#include "numbers/numbers.h"
#include "tidyline/suites/user.h"

namespace host {

namespace {

// The longest text after the length byte of a kUserTextSize buffer.
constexpr int kMaxText = static_cast<int>(tl::kUserTextSize) - 1;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The text of the last number converted: a filter tags every path of a run
// with the same angle, so one conversion serves them all. Compared by bits,
// so that -0 and NaNs of other payloads are converted on their own.
struct LastConversion {
  std::uint32_t bits = 0;
  std::int16_t decimals = -1;
  std::string text;
};

const std::string& Formatted(float value, std::int16_t decimals) {
  static LastConversion last;
  const auto bits = tl::numbers::BitCast<std::uint32_t>(value);
  if (decimals != last.decimals || bits != last.bits) {
    last.text = FormatNumber(value, decimals);
    last.bits = bits;
    last.decimals = decimals;
  }
  return last.text;
}

tl::ResultCode NumberToText(float value, std::int16_t decimals, unsigned char* text) {
  if (tl::ResultCode fault = Trace(Suite::kUser, 4, value, decimals, text)) return fault;
  if (text == nullptr) return kBadParameter;
  text[0] = 0;
  if (decimals < 0 || decimals > kMaxText) return kBadParameter;
  const std::string& formatted = Formatted(value, decimals);
  if (formatted.empty()) return kBadParameter;
  text[0] = static_cast<unsigned char>(formatted.size());
  std::memcpy(text + 1, formatted.data(), formatted.size());
  return tl::kNoError;
}

tl::ResultCode TextToNumber(const unsigned char* text, float* value) {
  if (tl::ResultCode fault = Trace(Suite::kUser, 5, static_cast<const void*>(text), value)) return fault;
  if (text == nullptr || value == nullptr) return kBadParameter;
  return ParseNumber(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]), value);
}

}  // namespace

const tl::UserSuite kUserTable{{}, NumberToText, TextToNumber};

std::string FormatNumber(float value, int decimals) {
  if (decimals < 0 || decimals > kMaxText) return {};
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0.0f ? "-inf" : "inf";
  // The longest float has 39 integer digits; with a sign and a point this
  // always fits.
  char buffer[kMaxText + 48];
  const std::to_chars_result written =
      tl::numbers::FixedText(buffer, buffer + sizeof buffer, static_cast<double>(value), decimals);
  if (written.ec != std::errc{}) return {};
  std::string text(buffer, written.ptr);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  if (text.size() > static_cast<std::size_t>(kMaxText)) return {};
  return text;
}

tl::ResultCode ParseNumber(std::string_view text, float* value) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars takes no '+', and would accept "inf" and "nan", which are not numbers.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  const std::size_t digits = text.find_first_not_of("+-");
  if (digits == std::string_view::npos || (text[digits] != '.' && (text[digits] < '0' || text[digits] > '9')))
    return kNotANumber;
  double parsed = 0.0;
  const std::from_chars_result read = tl::numbers::FromChars(text.data(), text.data() + text.size(), parsed);
  if (read.ptr != text.data() + text.size()) return kNotANumber;
  if (read.ec == std::errc::result_out_of_range) {
    // Out of a double's range: a number all the same when its exponent is so
    // negative that it underflows, which reads as zero.
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '-') return kNotANumber;
    parsed = text.front() == '-' ? -0.0 : 0.0;
  } else if (read.ec != std::errc{}) {
    return kNotANumber;
  }
  // Values from here up round to infinity as floats.
  constexpr double kFloatOverflow = 0x1p128 - 0x1p103;
  if (!(std::abs(parsed) < kFloatOverflow)) return kNotANumber;
  *value = static_cast<float>(parsed);
  return tl::kNoError;
}

}  // namespace host
