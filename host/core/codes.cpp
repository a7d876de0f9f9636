/*
 * Renders a result code readably: four printable bytes, high byte first, become quoted text beside
 * the number.
 */
#include "host/core/codes.h"

#include <cstdint>

namespace host {

std::string DescribeCode(tl::ResultCode code) {
  const auto bits = static_cast<std::uint32_t>(code);
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>((bits >> shift) & 0xFF);
    // Zero stops here at its first byte, giving plain "0".
    if (c < ' ' || c > '~') return std::to_string(code);
    text += c;
  }
  return '"' + text + "\" (" + std::to_string(code) + ')';
}

}  // namespace host
