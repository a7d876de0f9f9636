// The host's instruments: a log of every suite call and a fault injector.
// Both are off unless a test or tool switches them on; then every suite
// operation passes through here before it does its work.
#pragma once
#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

// ---- Switching the instruments on and off -------------------------------

/// Starts logging, counting, fault injection and hooks.
void SwitchInstrumentsOn();

/// Has `forget` called each time the instruments come on: a part of the host
/// with a quick way past them drops what that way remembers. Returns true, for
/// registering from a static initialiser.
bool WhenInstrumentsComeOn(void (*forget)());

/// Forgets the log, the counts, every armed fault and hook, and switches the
/// instruments off: the state the host starts in.
void ResetInstruments();

// ---- The call log ---------------------------------------------------------

struct CallRecord {
  Suite suite;
  int slot;
  bool failable;
  std::string args;       // the arguments as text, in order
  tl::ResultCode result;  // the injected code the call answered; 0 when it went on to do its work
};

/// Every call since the instruments were last reset, in the order made.
const std::vector<CallRecord>& CallLog();

/// One line for a log entry: `SP Blocks Suite[0]("globals", 580) -> 0`.
std::string FormatCall(const CallRecord& call);

/// Calls of one operation, failable or not, since the last reset.
int CallCount(Suite suite, int slot);

/// Failable calls over every suite since the last reset.
int FailableCallCount();

// ---- The fault injector ---------------------------------------------------
// Arming a fault or a hook switches the instruments on. Calls are counted from
// the moment of arming, so "the 1st call" is the next one made. Each numbered
// fault fires once; when several match one call, the first armed answers.

/// Fails the nth failable call (1-based) of `suite` slot `slot` with `code`.
void FailCall(Suite suite, int slot, int nth, tl::ResultCode code);

/// Fails the nth failable call (1-based) of any suite with `code`: a sweep
/// over every call of a run arms 1, 2, ... up to that run's FailableCallCount().
void FailNthCall(int nth, tl::ResultCode code);

/// Every acquisition of suite `name` through the basic suite answers `code`
/// until the instruments are reset.
void FailAcquisition(std::string name, tl::ResultCode code);

/// How many armed faults have fired since the last reset.
int FaultsFired();

/// Runs `action` when the nth call (1-based) of `suite` slot `slot` happens,
/// after the call is logged and before the operation does its work; nth 0
/// runs it on every call. The action may send the plug-in a message (a nested
/// message); calls it causes are logged too, but never re-enter the action.
/// An action that throws stands for a host call that throws: the exception
/// leaves the operation before it does its work.
void OnCall(Suite suite, int slot, int nth, std::function<void()> action);

/// The basic suite's acquire: as Trace, and also answers a fault armed for
/// acquisitions of `name` by FailAcquisition.
tl::ResultCode TraceAcquire(const char* name, std::int32_t version, const void* const* suite);

namespace detail {
template <typename T>
void AppendArg(std::ostringstream& out, const T& value) {
  // Only `const char*` is text the plug-in passes in; a `char*` is a buffer
  // for the host to fill, whose contents are not text yet.
  if constexpr (std::is_same_v<T, const char*>) {
    if (value == nullptr) out << "null"; else out << '"' << value << '"';
  } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
    if (value == nullptr) out << "null"; else out << "procedure";
  } else if constexpr (std::is_pointer_v<T>) {
    if (value == nullptr) out << "null"; else out << static_cast<const void*>(value);
  } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
    out << static_cast<int>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    out << std::setprecision(9) << value;  // enough to tell any two floats apart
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

/// Logs a call and answers its fault, out of line: the arguments are put
/// into text only here, so that a call with the instruments off never
/// touches them.
template <typename... Args>
[[gnu::cold, gnu::noinline]] tl::ResultCode RecordFormatted(Suite suite, int slot, bool failable, Args... args) {
  return RecordCall(suite, slot, failable, FormatArgs(args...));
}
}  // namespace detail

// Every argument is a number or a pointer, taken by value: operations keep
// their arguments in registers while the instruments are off.

/// First statement of every operation that returns a code: a non-zero
/// answer is an injected fault, to be returned at once.
template <typename... Args>
inline tl::ResultCode Trace(Suite suite, int slot, Args... args) {
  static_assert((std::is_scalar_v<Args> && ...), "operations pass numbers and pointers");
  if (!gInstrumented) [[likely]]
    return tl::kNoError;
  return detail::RecordFormatted(suite, slot, true, args...);
}

/// First statement of every operation that cannot report failure.
template <typename... Args>
inline void Note(Suite suite, int slot, Args... args) {
  static_assert((std::is_scalar_v<Args> && ...), "operations pass numbers and pointers");
  if (gInstrumented) [[unlikely]]
    detail::RecordFormatted(suite, slot, false, args...);
}

}  // namespace host
