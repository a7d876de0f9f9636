// Result codes: signed 32-bit, 0 for success. Most host and plug-in codes are
// four-character codes whose first character sits in the most significant byte.
#pragma once
#include <cstdint>

namespace tl {

using ResultCode = std::int32_t;

/// FourChar("!sel") == 0x2173656C.
constexpr ResultCode FourChar(const char (&text)[5]) {
  return static_cast<ResultCode>(
      (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
      (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
      (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
      static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])));
}

inline constexpr ResultCode kNoError = 0;
inline constexpr ResultCode kNoSelection = FourChar("!sel");      // nothing usable is selected
inline constexpr ResultCode kUserCancelled = FourChar("STOP");    // the user cancelled a dialog
inline constexpr ResultCode kSuiteNotFound = FourChar("S!Fd");    // the host cannot supply a suite
inline constexpr ResultCode kOutOfMemory = FourChar("!MEM");      // a memory block did not come into being
inline constexpr ResultCode kTooManySegments = FourChar("NESS");  // a path has too many anchor points
/// A failure the plug-in cannot name: the code of the last pair ("<Others>")
/// of its error list, whose sentence reports an unknown error.
inline constexpr ResultCode kUnknownError = FourChar("<Oth");

static_assert(kNoSelection == 0x2173656C);
static_assert(kUserCancelled == 0x53544F50);
static_assert(kSuiteNotFound == 0x53214664);
static_assert(kOutOfMemory == 0x214D454D);

}  // namespace tl
