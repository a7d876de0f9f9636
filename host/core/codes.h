// The host's own result codes, and a readable form of any code.
#pragma once
#include <string>

#include "tidyline/result.h"

namespace host {

/// A required argument is missing or out of range (a null pointer, a negative size).
inline constexpr tl::ResultCode kBadParameter = tl::FourChar("PARM");
/// A release of a suite that is not held.
inline constexpr tl::ResultCode kSuiteNotHeld = tl::FourChar("!Hld");
/// A block, memory handle, filter, menu item or plug-in reference the host
/// never handed out, or already freed.
inline constexpr tl::ResultCode kUnknownObject = tl::FourChar("!Obj");
/// The preference file could not be written.
inline constexpr tl::ResultCode kPreferenceWriteFailed = tl::FourChar("!Prf");

/// `0`, `"S!Fd" (1394689636)` for a printable four-character code, else the
/// signed decimal value.
std::string DescribeCode(tl::ResultCode code);

}  // namespace host
