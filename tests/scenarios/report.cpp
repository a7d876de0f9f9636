/*
 * Report writes every line to each of its output streams, flushing at once, and counts failed
 * checks per scenario: Begin resets the count, Check counts and prints each failed check, End
 * tallies the scenario as passed or failed. The free functions format values for those lines, so
 * that two builds' output can be compared.
 */
#include "tests/scenarios/report.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace scenarios {

void Report::Begin(const std::string& scenario) {
  scenario_ = scenario;
  failures_ = 0;
  Line("scenario " + scenario);
}

bool Report::End() {
  ++scenarios_;
  if (failures_ == 0) {
    Line("ok " + scenario_);
    return true;
  }
  ++failedScenarios_;
  Line("failed " + scenario_ + " (" + std::to_string(failures_) + " checks)");
  return false;
}

void Report::Line(const std::string& text) {
  for (std::ostream* out : outputs_) *out << text << '\n' << std::flush;
}

bool Report::Check(bool ok, const std::string& what) {
  if (!ok) {
    ++failures_;
    Line("FAIL " + scenario_ + ": " + what);
  }
  return ok;
}

std::string FloatText(float value) {
  char bits[16];
  // Eight hex digits of the bits come first, then the shortest decimal that reads back as the same
  // float: 1.5f prints as 3fc00000=1.5.
  std::snprintf(bits, sizeof bits, "%08lx", static_cast<unsigned long>(std::bit_cast<std::uint32_t>(value)));
  char decimal[32];
  const auto end = std::to_chars(decimal, decimal + sizeof decimal, value).ptr;
  return std::string(bits) + "=" + std::string(decimal, end);
}

std::string CodeText(std::int32_t code) {
  const auto bits = static_cast<std::uint32_t>(code);
  std::string text;
  // Bytes are taken high to low, and any byte outside printable ASCII makes it print as a number:
  // 0x41424344 prints as ABCD, -1 as -1.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>((bits >> shift) & 0xFF);
    if (c < 0x20 || c > 0x7E) return std::to_string(code);
    text += c;
  }
  // Small numbers are numbers, even where their bytes happen to print.
  if (code >= -65536 && code <= 65535) return std::to_string(code);
  return text;
}

std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Backslashes and double quotes are escaped and CR and LF become \r and \n; other control
    // bytes are copied unchanged.
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\n') {
      quoted += "\\n";
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

}  // namespace scenarios
