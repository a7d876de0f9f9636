// The host's instruments: a log of every suite call and a fault injector.
// Both are off unless a test or tool switches them on; then every suite
// operation passes through here before it does its work.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "tidyline/result.h"

namespace host {

/// The suites, for the log and for naming a fault.
enum class Suite : std::uint8_t {
  kBasic, kBlocks, kAccess, kMdMemory, kRealMath, kArt, kUser, kMatchingArt, kPath, kRealBezier, kPathStyle,
  kDocumentView, kPreference, kRuntime, kTag, kMenu, kFilter, kAdmBasic, kAdmDialog, kAdmItem, kCount
};

std::string_view SuiteName(Suite suite);

/// True while the instruments are on. Off, a traced call costs one branch.
extern bool gInstrumented;

/// Logs one call and answers the code of a fault armed for it, or 0.
/// `failable` calls return a code the plug-in can see; only they can fail.
tl::ResultCode RecordCall(Suite suite, int slot, bool failable, std::string args);

namespace detail {
template <typename T>
void AppendArg(std::ostringstream& out, const T& value) {
  if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    if (value == nullptr) out << "null"; else out << '"' << value << '"';
  } else if constexpr (std::is_pointer_v<T>) {
    if (value == nullptr) out << "null"; else out << static_cast<const void*>(value);
  } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
    out << static_cast<int>(value);
  } else {
    out << value;
  }
}
template <typename... Args>
std::string FormatArgs(const Args&... args) {
  std::ostringstream out;
  const char* separator = "";
  ((out << separator, AppendArg(out, args), separator = ", "), ...);
  return out.str();
}
}  // namespace detail

/// First statement of every operation that returns a code: a non-zero
/// answer is an injected fault, to be returned at once.
template <typename... Args>
inline tl::ResultCode Trace(Suite suite, int slot, const Args&... args) {
  if (!gInstrumented) return tl::kNoError;
  return RecordCall(suite, slot, true, detail::FormatArgs(args...));
}

/// First statement of every operation that cannot report failure.
template <typename... Args>
inline void Note(Suite suite, int slot, const Args&... args) {
  if (gInstrumented) RecordCall(suite, slot, false, detail::FormatArgs(args...));
}

}  // namespace host
