/*
 * Implements the call log and fault injector behind Trace and Note. Every traced operation goes
 * through Record, which counts the call, asks ArmedFault for a code when the call is failable,
 * appends a CallRecord, then runs matching hooks. All of this lives in one static Instruments
 * value that ResetInstruments replaces wholesale. Arming a fault or hook switches the instruments
 * on, which also calls every registered forgetter.
 */
#include "host/core/trace.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "host/core/codes.h"
#include "tidyline/suites/names.h"

namespace host {

bool gInstrumented = false;

namespace {

using Operation = std::pair<Suite, int>;

// A numbered fault: `target` is the value the counter it watches must reach.
struct NumberedFault {
  std::optional<Operation> operation;  // empty: counts failable calls of every suite
  int target;
  tl::ResultCode code;
  // Set when the fault fires, so a numbered fault answers at most one call.
  bool spent;
};

struct AcquisitionFault {
  std::string name;
  tl::ResultCode code;
};

struct Hook {
  Operation operation;
  int target;  // 0: every call
  std::function<void()> action;
  // Set when a hook with a nonzero target has run; every-call hooks are never spent.
  bool spent;
  // True while the action runs, so calls the action itself makes skip this hook instead of
  // re-entering it.
  bool running;
};

struct Instruments {
  std::vector<CallRecord> log;
  std::map<Operation, int> calls;          // every call of each operation
  std::map<Operation, int> failableCalls;  // the failable ones
  int failable = 0;
  int faultsFired = 0;
  std::vector<NumberedFault> faults;
  std::vector<AcquisitionFault> acquisitionFaults;
  std::vector<Hook> hooks;
};

Instruments& State() {
  static Instruments instruments;
  return instruments;
}

tl::ResultCode ArmedFault(Instruments& s, Operation operation, const char* acquired) {
  for (NumberedFault& fault : s.faults) {
    if (fault.spent) continue;
    // Record has already incremented the counts for this call. Example: FailCall with nth 1, armed
    // when Blocks slot 0 had 2 failable calls, gets target 3 and fires on the next one.
    const int count = fault.operation ? s.failableCalls[*fault.operation] : s.failable;
    if ((fault.operation && *fault.operation != operation) || count != fault.target) continue;
    fault.spent = true;
    ++s.faultsFired;
    return fault.code;
  }
  // Numbered faults come first; an acquisition fault is checked only when none fired, and it is
  // never spent.
  if (acquired != nullptr) {
    for (const AcquisitionFault& fault : s.acquisitionFaults) {
      if (fault.name != acquired) continue;
      ++s.faultsFired;
      return fault.code;
    }
  }
  return tl::kNoError;
}

void RunHooks(Operation operation) {
  // Hooks may arm further hooks, so walk by index and never keep a reference
  // across an action.
  for (std::size_t i = 0; i < State().hooks.size(); ++i) {
    Hook& hook = State().hooks[i];
    if (hook.spent || hook.running || hook.operation != operation) continue;
    // The calls map counts every call, failable or not, and Record increments it before hooks run.
    if (hook.target != 0 && State().calls[operation] != hook.target) continue;
    if (hook.target != 0) hook.spent = true;
    // Copied because the action may push new hooks, which can reallocate the vector and invalidate
    // `hook`.
    std::function<void()> action = hook.action;
    // Done running however the action ends, a throw included.
    struct Running {
      std::size_t index;
      ~Running() {
        // Bounds check, since the action may leave fewer hooks, for instance by resetting the
        // instruments.
        if (index < State().hooks.size()) State().hooks[index].running = false;
      }
    } running{i};
    State().hooks[i].running = true;
    action();
  }
}

tl::ResultCode Record(Suite suite, int slot, bool failable, std::string args, const char* acquired) {
  Instruments& s = State();
  const Operation operation{suite, slot};
  ++s.calls[operation];
  tl::ResultCode result = tl::kNoError;
  if (failable) {
    ++s.failableCalls[operation];
    ++s.failable;
    result = ArmedFault(s, operation, acquired);
  }
  s.log.push_back(CallRecord{suite, slot, failable, std::move(args), result});
  RunHooks(operation);
  return result;
}

// A counter that has already reached `count` calls is armed relative to now.
int TargetFromNow(const std::map<Operation, int>& counts, Operation operation, int nth) {
  const auto found = counts.find(operation);
  // Example: an operation already called 4 times and armed with nth 2 gets target 6, the second
  // call from now.
  return (found == counts.end() ? 0 : found->second) + nth;
}

}  // namespace

std::string_view SuiteName(Suite suite) {
  switch (suite) {
    case Suite::kBasic: return "Basic Suite";
    case Suite::kBlocks: return tl::kBlocksSuite.name;
    case Suite::kAccess: return tl::kAccessSuite.name;
    case Suite::kMdMemory: return tl::kMdMemorySuite.name;
    case Suite::kRealMath: return tl::kRealMathSuite.name;
    case Suite::kArt: return tl::kArtSuite.name;
    case Suite::kUser: return tl::kUserSuite.name;
    case Suite::kMatchingArt: return tl::kMatchingArtSuite.name;
    case Suite::kPath: return tl::kPathSuite.name;
    case Suite::kRealBezier: return tl::kRealBezierSuite.name;
    case Suite::kPathStyle: return tl::kPathStyleSuite.name;
    case Suite::kDocumentView: return tl::kDocumentViewSuite.name;
    case Suite::kPreference: return tl::kPreferenceSuite.name;
    case Suite::kRuntime: return tl::kRuntimeSuite.name;
    case Suite::kTag: return tl::kTagSuite.name;
    case Suite::kMenu: return tl::kMenuSuite.name;
    case Suite::kFilter: return tl::kFilterSuite.name;
    case Suite::kAdmBasic: return tl::kAdmBasicSuite.name;
    case Suite::kAdmDialog: return tl::kAdmDialogSuite.name;
    case Suite::kAdmItem: return tl::kAdmItemSuite.name;
    case Suite::kCount: break;
  }
  // kCount is not a real suite, so it falls through here, as any value outside the enum does.
  return "unknown suite";
}

tl::ResultCode RecordCall(Suite suite, int slot, bool failable, std::string args) {
  return Record(suite, slot, failable, std::move(args), nullptr);
}

tl::ResultCode TraceAcquire(const char* name, std::int32_t version, const void* const* suite) {
  if (!gInstrumented) return tl::kNoError;
  // Acquisitions are logged as basic suite slot 0 and are always failable, so they also count
  // toward numbered faults.
  return Record(Suite::kBasic, 0, true, detail::FormatArgs(name, version, suite), name != nullptr ? name : "");
}

namespace {

std::vector<void (*)()>& Forgetters() {
  static std::vector<void (*)()> forgetters;
  return forgetters;
}

}  // namespace

bool WhenInstrumentsComeOn(void (*forget)()) {
  Forgetters().push_back(forget);
  return true;
}

void SwitchInstrumentsOn() {
  gInstrumented = true;
  for (void (*forget)() : Forgetters()) forget();
}

void ResetInstruments() {
  gInstrumented = false;
  // Replacing the whole struct clears the log, counts, faults and hooks together, so nothing armed
  // before a reset can fire after it.
  State() = Instruments{};
}

const std::vector<CallRecord>& CallLog() { return State().log; }

std::string FormatCall(const CallRecord& call) {
  std::string line{SuiteName(call.suite)};
  line += '[' + std::to_string(call.slot) + "](" + call.args + ')';
  if (call.failable) line += " -> " + DescribeCode(call.result);
  return line;
}

int CallCount(Suite suite, int slot) {
  const auto found = State().calls.find({suite, slot});
  return found == State().calls.end() ? 0 : found->second;
}

int FailableCallCount() { return State().failable; }

void FailCall(Suite suite, int slot, int nth, tl::ResultCode code) {
  SwitchInstrumentsOn();
  const Operation operation{suite, slot};
  State().faults.push_back({operation, TargetFromNow(State().failableCalls, operation, nth), code, false});
}

void FailNthCall(int nth, tl::ResultCode code) {
  SwitchInstrumentsOn();
  // Example: with 10 failable calls so far, nth 1 targets 11, the next failable call of any suite.
  State().faults.push_back({std::nullopt, State().failable + nth, code, false});
}

void FailAcquisition(std::string name, tl::ResultCode code) {
  SwitchInstrumentsOn();
  State().acquisitionFaults.push_back({std::move(name), code});
}

int FaultsFired() { return State().faultsFired; }

void OnCall(Suite suite, int slot, int nth, std::function<void()> action) {
  SwitchInstrumentsOn();
  const Operation operation{suite, slot};
  // nth 0 keeps target 0, which RunHooks reads as every call, and such a hook is never spent.
  const int target = nth == 0 ? 0 : TargetFromNow(State().calls, operation, nth);
  State().hooks.push_back({operation, target, std::move(action), false, false});
}

}  // namespace host
