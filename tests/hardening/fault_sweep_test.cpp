// Every failable host call of whole scripted host runs, failed in turn: what
// the plug-in as a whole does around each failure (its shell, dialogs and
// globals); the engine's own answer to each failed call is the engine tests'.
//
// Each scenario is run once cleanly to count its failable host calls; then,
// for every call index, the run is repeated from a fresh host with that one
// call failing, with a four-character code, and at some calls with "S!Fd"
// and with a negative code too. The calls of "Startup" and "Shutdown", the
// same in every scenario, are swept in two of them: beside "About", and
// alone around an unload and reload (so that the host holds the globals
// block when "Shutdown" arrives) with "S!Fd" at every call. After each run:
//   - the code each message returned is the injected one where the design
//     passes it up, the clean run's where the design ignores that call (a
//     release, a disposal, a string read, the dominant-axis estimation...),
//     "STOP" where the mode dialog could not run;
//   - every suite acquired was released, except the rows a failed release
//     leaves held by design;
//   - every matched-art list was disposed of exactly once;
//   - the error dialog showed exactly what the plug-in's error report shows
//     for the returned code in a host where nothing fails, or nothing for the
//     silent codes (0, "STOP", "S!Fd") and when the report's own host calls
//     failed; the suite alert appears only for a missing dialog suite;
//   - the globals block kept its address and contents from one message to the
//     next (only the last mode may change, and only to the run's mode), the
//     host holds it between "Unload" and "Reload", and "Shutdown" frees it
//     and writes the last mode to the preference file.
// Under the sanitize preset a crash or sanitizer report fails the test too.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/suites.h"
#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/dialogs/recording.h"
#include "host/suites/basic.h"
#include "host/suites/md_memory.h"
#include "host/suites/tables.h"
#include "tests/hardening/scripted_run.h"
#include "tests/support/plugin_test.h"
#include "tidyline/plugin_names.h"
#include "ui/error_report.h"

namespace hardening {
namespace {

using host::CallRecord;
using host::Suite;
using Kind = Step::Kind;

constexpr tl::ResultCode kFourChar = tl::FourChar("Swp!");
constexpr tl::ResultCode kNegative = -108;  // a code the error list names

bool IsSilent(tl::ResultCode code) {
  return code == tl::kNoError || code == tl::kUserCancelled || code == tl::kSuiteNotFound;
}

struct ExpectedReport {
  std::string sentence;
  std::string code;
};

// The reports the plug-in makes of the codes a sweep can answer, made by its
// own error report (linked in, on our host's suites) in a host where nothing
// fails: a report in a sweep must read exactly the same.
std::map<tl::ResultCode, ExpectedReport> CleanReports(tl::PluginRef plugin) {
  for (int row = 0; row < tidyline::kSuiteCount; ++row)
    for (const host::OfferedSuite& suite : host::OfferedSuites())
      if (std::string_view(suite.name) == tidyline::SuiteTable[row].name) tidyline::gSuiteSlots[row] = suite.table;
  tl::HostMessage message{};
  message.plugin = plugin;
  message.basic = &host::kBasicTable;
  std::map<tl::ResultCode, ExpectedReport> reports;
  for (const tl::ResultCode code : {kFourChar, kNegative, tl::kNoSelection}) {
    host::ClearShownDialogs();
    tidyline::ReportError(&message, code);
    const std::vector<host::ShownDialog>& shown = host::ShownDialogs();
    if (shown.size() == 1 && shown[0].Item(tl::kErrorSentenceItem) && shown[0].Item(tl::kErrorCodeItem))
      reports[code] = {shown[0].Item(tl::kErrorSentenceItem)->text, shown[0].Item(tl::kErrorCodeItem)->text};
  }
  for (const void*& slot : tidyline::gSuiteSlots) slot = nullptr;
  host::ClearShownDialogs();
  return reports;
}

bool Is(const CallRecord& call, Suite suite, int slot) { return call.suite == suite && call.slot == slot; }
bool ArgsStartWith(const CallRecord& call, std::string_view prefix) { return call.args.starts_with(prefix); }

// The plug-in acquires the suites in the order the host offers them.
int SuiteRows() { return static_cast<int>(host::OfferedSuites().size()); }
std::string Row(int row) { return host::OfferedSuites()[static_cast<std::size_t>(row)].name; }
int RowOf(std::string_view name) {
  for (int row = 0; row < SuiteRows(); ++row)
    if (Row(row) == name) return row;
  return -1;
}

// Where the failed call stands in its message, read from the clean run's log
// (identical to the failed run's up to and including the failed call).
struct FaultContext {
  const CallRecord* call = nullptr;
  std::size_t step = 0;
  int acquisitionRow = -1;  // 0..18 for an acquisition of the message's suite table walk
  bool releaseWalk = false; // a release of the message's table walk (the last releases of a message)
  bool inEstimation = false;
};

FaultContext Locate(const RunRecord& clean, const RunRecord& failed) {
  FaultContext where;
  where.step = *failed.faultStep;
  const std::size_t index = *failed.faultCall;
  where.call = &failed.log[index];
  const StepRecord& step = clean.steps[where.step];
  int acquisitions = 0;
  for (std::size_t i = step.firstCall; i < index; ++i)
    if (Is(clean.log[i], Suite::kBasic, 0)) ++acquisitions;
  if (Is(*where.call, Suite::kBasic, 0) && acquisitions < SuiteRows()) where.acquisitionRow = acquisitions;
  if (Is(*where.call, Suite::kBasic, 1)) {
    // A failed release ends the walk, so no release follows it in its message.
    where.releaseWalk = true;
    for (std::size_t i = index + 1; i < failed.steps[where.step].endCall; ++i)
      if (Is(failed.log[i], Suite::kBasic, 1)) where.releaseWalk = false;
  }
  // The estimation reads every path after the bounds of the selection and
  // before the straightening loop's first closed-flag and count queries.
  if (step.step.kind == Kind::kGo) {
    std::size_t lastBounds = 0, firstTurn = 0;
    for (std::size_t i = step.firstCall; i < step.endCall; ++i) {
      if (Is(clean.log[i], Suite::kArt, 13)) lastBounds = i;
      if (Is(clean.log[i], Suite::kArt, 6) && firstTurn == 0) firstTurn = i;
    }
    where.inEstimation = where.call->suite == Suite::kPath && firstTurn > lastBounds + 2 && index > lastBounds &&
                         index < firstTurn - 2;
  }
  return where;
}

bool IsModeDialog(const CallRecord& call) {
  return Is(call, Suite::kAdmDialog, 1) &&
         call.args.find('"' + std::string(tl::kModeDialogName) + '"') != std::string::npos;
}

// A call whose code the design does not examine: the message ends as if it
// had succeeded.
bool IgnoredByDesign(const FaultContext& where) {
  const CallRecord& call = *where.call;
  if (Is(call, Suite::kBasic, 0))  // the settings' own acquisition keeps the mode as it is
    return where.acquisitionRow < 0 && ArgsStartWith(call, "\"AI Preference Suite\"");
  if (Is(call, Suite::kAdmDialog, 1)) return !IsModeDialog(call);
  return Is(call, Suite::kBasic, 1) || Is(call, Suite::kBlocks, 1) || Is(call, Suite::kPreference, 3) ||
         Is(call, Suite::kAdmBasic, 0) || Is(call, Suite::kUser, 4) || Is(call, Suite::kUser, 5) ||
         Is(call, Suite::kMdMemory, 1) || where.inEstimation;
}

// The failed call belongs to the error report itself (its string reads or its dialog).
bool InErrorReport(const CallRecord& call) {
  return (Is(call, Suite::kAdmBasic, 0) &&
          call.args.find(", " + std::to_string(tl::kErrorMessageList) + ", ") != std::string::npos) ||
         (Is(call, Suite::kAdmDialog, 1) &&
          call.args.find('"' + std::string(tl::kErrorDialogName) + '"') != std::string::npos);
}

tl::MemoryHandle HandleIn(const CallRecord& call) {
  std::uintptr_t value = 0;
  const std::string_view text = call.args;
  const std::size_t digits = text.starts_with("0x") ? 2 : 0;
  std::from_chars(text.data() + digits, text.data() + text.size(), value, 16);
  return reinterpret_cast<tl::MemoryHandle>(value);
}

// The mode the filter runs in during step `s`: the parameters the host keeps,
// else the last mode.
tidyline::SnapMode ModeOfGo(const RunRecord& run, std::size_t s, tidyline::SnapMode lastMode) {
  return s > 0 && run.steps[s - 1].parameters ? *run.steps[s - 1].parameters : lastMode;
}

class FaultSweep : public tidyline_test::PluginTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  RunRecord RunOnce(int nth = 0, tl::ResultCode code = 0) {
    WritePreferences("Tidyline/mode=1\n");
    return hardening::Run(plugin, GetParam(), nth, code);
  }

  void CheckResults(const RunRecord& clean, const RunRecord& run, const FaultContext& where, tl::ResultCode code);
  void CheckReports(const RunRecord& run, const FaultContext& where, tl::ResultCode code);

  std::map<tl::ResultCode, ExpectedReport> reports_;
  void CheckHeldSuitesAndHandles(const RunRecord& run, const FaultContext& where);
  void CheckGlobals(const RunRecord& run, const FaultContext& where);
};

void FaultSweep::CheckResults(const RunRecord& clean, const RunRecord& run, const FaultContext& where,
                              tl::ResultCode code) {
  for (std::size_t s = 0; s < run.steps.size(); ++s) {
    SCOPED_TRACE(Describe(run.steps[s].step));
    const tl::ResultCode result = run.steps[s].result;
    const tl::ResultCode usual = clean.steps[s].result;
    if (s < where.step) {
      EXPECT_EQ(result, usual);
    } else if (s == where.step) {
      const tl::ResultCode expected = IsModeDialog(*where.call)   ? tl::kUserCancelled
                                      : IgnoredByDesign(where)    ? usual
                                                                  : code;
      EXPECT_EQ(host::DescribeCode(result), host::DescribeCode(expected));
    } else {
      // A start-up that could not install the filter leaves messages for it
      // that do nothing.
      const bool filterMessage = run.steps[s].step.kind == Kind::kGo || run.steps[s].step.kind == Kind::kGetParameters;
      if (result != usual) {
        EXPECT_TRUE(filterMessage && result == tl::kNoError && !run.filterInstalled)
            << host::DescribeCode(result) << " where the clean run answered " << host::DescribeCode(usual);
      }
    }
  }
}

void FaultSweep::CheckReports(const RunRecord& run, const FaultContext& where, tl::ResultCode code) {
  for (std::size_t s = 0; s < run.steps.size(); ++s) {
    SCOPED_TRACE(Describe(run.steps[s].step));
    const StepRecord& step = run.steps[s];
    const bool reportImpossible =
        s == where.step && (where.acquisitionRow >= 0 || InErrorReport(*where.call));
    if (IsSilent(step.result) || reportImpossible) {
      EXPECT_TRUE(step.errorDialogs.empty()) << "an error dialog for " << host::DescribeCode(step.result);
    } else {
      ASSERT_EQ(step.errorDialogs.size(), 1u) << "for " << host::DescribeCode(step.result);
      const auto expected = reports_.find(step.result);
      ASSERT_NE(expected, reports_.end()) << "a code no sweep answers: " << host::DescribeCode(step.result);
      ASSERT_NE(step.errorDialogs[0].Item(tl::kErrorSentenceItem), nullptr);
      ASSERT_NE(step.errorDialogs[0].Item(tl::kErrorCodeItem), nullptr);
      EXPECT_EQ(step.errorDialogs[0].Item(tl::kErrorSentenceItem)->text, expected->second.sentence);
      EXPECT_EQ(step.errorDialogs[0].Item(tl::kErrorCodeItem)->text, expected->second.code);
    }
    // The suite alert: only for a dialog suite the host lacks, once the ADM
    // Basic Suite is held to show it.
    std::vector<std::string> alerts;
    if (s == where.step && where.acquisitionRow >= RowOf("ADM Dialog Suite")) {
      const host::OfferedSuite& suite = host::OfferedSuites()[static_cast<std::size_t>(where.acquisitionRow)];
      char text[256];
      std::snprintf(text, sizeof text, "Error: %d, suite: %s, version: %d!", static_cast<int>(code), suite.name,
                    static_cast<int>(suite.version));
      alerts.push_back(text);
    }
    EXPECT_EQ(step.alerts, alerts);
  }
}

void FaultSweep::CheckHeldSuitesAndHandles(const RunRecord& run, const FaultContext& where) {
  // Suites: a failed release in the table walk leaves that row and the later
  // ones held; a failed release of a suite a handler acquired itself leaves that one.
  std::vector<host::HeldSuite> held;
  if (Is(*where.call, Suite::kBasic, 1)) {
    const std::string name = where.call->args.substr(1, where.call->args.find('"', 1) - 1);
    if (where.releaseWalk) {
      bool from = false;
      for (int row = 0; row < SuiteRows(); ++row)
        if ((from = from || Row(row) == name)) held.push_back({Row(row), 1});
    } else {
      held.push_back({name, 1});
    }
  }
  std::vector<std::string> heldText, expectedText;
  for (const auto& suite : run.heldAfter) heldText.push_back(suite.name + " x" + std::to_string(suite.count));
  for (const auto& suite : held) expectedText.push_back(suite.name + " x" + std::to_string(suite.count));
  EXPECT_EQ(heldText, expectedText) << "suites still held after the run";

  // Matched-art lists: one disposal per list the host handed out, each of a
  // different list, none left.
  int lists = 0;
  std::set<tl::MemoryHandle> disposed;
  for (const CallRecord& call : run.log) {
    if (Is(call, Suite::kMatchingArt, 1) && call.result == tl::kNoError) ++lists;
    if (!Is(call, Suite::kMdMemory, 1)) continue;
    const tl::MemoryHandle handle = HandleIn(call);
    EXPECT_TRUE(disposed.insert(handle).second) << "disposed of twice: " << host::FormatCall(call);
    EXPECT_EQ(host::DisposalCount(handle), &call == where.call ? 0 : 1) << host::FormatCall(call);
  }
  EXPECT_EQ(static_cast<int>(disposed.size()), lists) << "matched-art lists handed out and disposed of";
  const std::size_t leaked = Is(*where.call, Suite::kMdMemory, 1) ? 1 : 0;
  EXPECT_EQ(run.liveHandlesAfter.size(), leaked) << "memory handles never disposed of";
}

void FaultSweep::CheckGlobals(const RunRecord& run, const FaultContext& where) {
  const auto shutdown = std::find_if(run.steps.begin(), run.steps.end(),
                                     [](const StepRecord& s) { return s.step.kind == Kind::kShutdown; });
  ASSERT_NE(shutdown, run.steps.end());
  const auto shutdownStep = static_cast<std::size_t>(shutdown - run.steps.begin());
  const bool shutdownHandled = !(where.step == shutdownStep && where.acquisitionRow >= 0);
  const bool startedUp = run.steps[0].result == tl::kNoError;

  // From start-up to shutdown the block keeps its address and contents; only
  // a filter run changes the last mode, to the mode it ran in.
  const GlobalsView& first = run.steps[0].globals;
  tidyline::SnapMode lastMode = first.bytes.empty() ? tidyline::kModeHorizontalVertical : first.LastMode();
  for (std::size_t s = 1; s < shutdownStep; ++s) {
    SCOPED_TRACE(Describe(run.steps[s].step));
    const StepRecord& step = run.steps[s];
    const GlobalsView& now = step.globals;
    if (!startedUp) {
      if (!now.bytes.empty()) lastMode = now.LastMode();
      continue;
    }
    ASSERT_EQ(now.address, first.address);
    if (step.step.kind == Kind::kGo) {
      // The run records its mode once it has gathered the selection.
      const bool gathered = step.result != tl::kNoSelection &&
                            !(s == where.step && (where.acquisitionRow >= 0 || Is(*where.call, Suite::kMatchingArt, 1)));
      if (gathered) lastMode = ModeOfGo(run, s, lastMode);
    }
    EXPECT_EQ(now.LastMode(), lastMode);
    std::vector<unsigned char> expected = first.bytes;
    std::memcpy(expected.data() + offsetof(tidyline::PluginGlobals, lastMode), &lastMode, sizeof lastMode);
    EXPECT_TRUE(now.bytes == expected) << "the globals block changed beyond its last mode";
    if (step.step.kind == Kind::kUnloadReload) {
      EXPECT_EQ(step.globalsSlot, first.address);
    }
    if (step.step.kind == Kind::kGetParameters && step.result == tl::kNoError && step.parameters) {
      const tidyline::SnapMode chosen = step.step.key != 0 ? step.step.key : GetParam().dialog.choose;
      EXPECT_EQ(*step.parameters, chosen) << "the mode of the invocation";
    }
  }

  // "Shutdown" frees the block, clears the host's slot and keeps the last mode.
  const bool blockKept = !shutdownHandled || Is(*where.call, Suite::kBlocks, 1) ||
                         (where.step == shutdownStep && Is(*where.call, Suite::kBasic, 0) &&
                          ArgsStartWith(*where.call, "\"SP Blocks Suite\""));
  EXPECT_EQ(run.liveBlocksAfter, blockKept && !first.bytes.empty() ? 1u : 0u) << "globals blocks left";
  if (shutdownHandled) {
    EXPECT_EQ(shutdown->globalsSlot, nullptr);
  }
  const bool written = shutdownHandled && !first.bytes.empty() &&
                       !(where.step == shutdownStep &&
                         (Is(*where.call, Suite::kPreference, 3) ||
                          (Is(*where.call, Suite::kBasic, 0) && ArgsStartWith(*where.call, "\"AI Preference Suite\""))));
  EXPECT_EQ(run.savedMode, std::to_string(written ? lastMode : 1)) << "the mode kept in the preference file";
}

// The codes to fail call `nth` with: always a four-character code; "S!Fd" at
// every suite acquisition and every fourth call, or at every call where the
// scenario asks; a negative code at every third.
std::vector<tl::ResultCode> CodesFor(int nth, const CallRecord& call, const Scenario& scenario) {
  std::vector<tl::ResultCode> codes{kFourChar};
  if (scenario.silentAtEveryCall || Is(call, Suite::kBasic, 0) || nth % 4 == 0) codes.push_back(tl::kSuiteNotFound);
  if (nth % 3 == 0) codes.push_back(kNegative);
  return codes;
}

TEST_P(FaultSweep, EveryFailableHostCallFailedInTurn) {
  reports_ = CleanReports(plugin.Ref());
  ASSERT_EQ(reports_.size(), 3u) << "the plug-in's own report of each code";
  const RunRecord clean = RunOnce();
  ASSERT_GT(clean.failableCalls, 0);
  ASSERT_EQ(clean.faultsFired, 0);
  // The clean run is judged as well: every step answers as designed.
  for (const StepRecord& step : clean.steps) {
    SCOPED_TRACE(Describe(step.step));
    const bool expectsNothing = !GetParam().selectArt && step.step.kind == Kind::kGo;
    const bool cancelled = GetParam().dialog.cancel && step.step.kind == Kind::kGetParameters;
    EXPECT_EQ(step.result, expectsNothing ? tl::kNoSelection : cancelled ? tl::kUserCancelled : tl::kNoError);
  }

  // The failable calls, each with the kind of message it belongs to.
  std::vector<std::pair<const CallRecord*, Kind>> failable;
  for (const StepRecord& step : clean.steps)
    for (std::size_t i = step.firstCall; i < step.endCall; ++i)
      if (clean.log[i].failable) failable.emplace_back(&clean.log[i], step.step.kind);
  ASSERT_EQ(static_cast<int>(failable.size()), clean.failableCalls);

  int runs = 0;
  int points = 0;
  int failedRuns = 0;
  for (int nth = 1; nth <= clean.failableCalls && failedRuns < 5; ++nth) {
    // Start-up and shutdown run the same calls in every scenario: one sweeps them.
    const Kind kind = failable[nth - 1].second;
    if (!GetParam().sweepLifeCycle && (kind == Kind::kStartup || kind == Kind::kShutdown)) continue;
    ++points;
    for (const tl::ResultCode code : CodesFor(nth, *failable[nth - 1].first, GetParam())) {
      RestartHost();
      const RunRecord run = RunOnce(nth, code);
      ++runs;
      ASSERT_EQ(run.faultsFired, 1);
      ASSERT_TRUE(run.faultStep && run.faultCall);
      const FaultContext where = Locate(clean, run);
      SCOPED_TRACE("failing call " + std::to_string(nth) + " of " + std::to_string(clean.failableCalls) + " (in " +
                   Describe(run.steps[where.step].step) + "): " + host::FormatCall(*where.call));
      CheckResults(clean, run, where, code);
      CheckReports(run, where, code);
      CheckHeldSuitesAndHandles(run, where);
      CheckGlobals(run, where);
      if (HasFailure()) ++failedRuns;
      if (HasFatalFailure()) return;
    }
  }
  std::cout << "[ sweep    ] " << GetParam().name << ": " << points << " of " << clean.failableCalls
            << " failable calls swept, " << runs << " runs\n";
}

Step S(Kind kind, tidyline::SnapMode key = 0) { return Step{kind, key}; }

Scenario GoInMode(tidyline::SnapMode mode) {
  return {"go_mode_" + std::to_string(mode), true, {}, {S(Kind::kStartup), S(Kind::kGetParameters, mode),
          S(Kind::kGo), S(Kind::kUnloadReload), S(Kind::kShutdown)}};
}

const Scenario kScenarios[] = {
    {"mode_dialog_with_help", true, {2, true, false},
     {S(Kind::kStartup), S(Kind::kGetParameters), S(Kind::kUnloadReload), S(Kind::kShutdown)}},
    {"mode_dialog_cancelled", true, {4, false, true},
     {S(Kind::kStartup), S(Kind::kGetParameters), S(Kind::kShutdown)}},
    // One "AI Go", in the mode that makes the most engine calls (the
    // estimation, turning both ways, snapping): what the shell does around a
    // failed engine call is the same in every mode. How the engine itself
    // answers each failed call, in each mode, is swept by
    // tests/engine/run_filter_test.cpp.
    GoInMode(tidyline::kModeDominantAxis),
    {"nothing_selected", false, {},
     {S(Kind::kStartup), S(Kind::kGetParameters, 4), S(Kind::kGo), S(Kind::kShutdown)}},
    {"life_cycle_and_about", true, {}, {S(Kind::kStartup), S(Kind::kAbout), S(Kind::kUnloadReload), S(Kind::kShutdown)},
     true},
    {"life_cycle_silent_everywhere", true, {}, {S(Kind::kStartup), S(Kind::kUnloadReload), S(Kind::kShutdown)}, true,
     true},
};

INSTANTIATE_TEST_SUITE_P(Runs, FaultSweep, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace hardening
