/*
 * Receives every host call at PluginMain and routes it by its caller and selector strings,
 * compared through the message's basic suite. Access calls (unload and reload) run without
 * acquiring suites. Every other call acquires the suites and runs its handler. It reports any
 * failure other than a missing suite in the error dialog, then releases the suites even when
 * acquiring them failed. Filter calls act only for handles recorded in gGlobals, and calls it does
 * not recognise answer kNoError without doing anything.
 */
#include "shell/entry.h"

#include "core/suites.h"
#include "engine/run_filter.h"
#include "shell/lifecycle.h"
#include "ui/error_report.h"
#include "ui/mode_dialog.h"

namespace tidyline {

namespace {

// Code answered if anything unexpected escapes a handler: the host must
// never see an exception cross the entry point.
constexpr tl::ResultCode kInternalError = tl::FourChar("!ERR");

// Searches only the first `slots` entries of gGlobals->filters; a null globals block or a null
// handle never matches.
bool IsInstalledFilter(tl::FilterHandle handle, int slots) {
  if (gGlobals == nullptr || handle == nullptr) return false;
  for (int i = 0; i < slots; ++i)
    if (gGlobals->filters[i] == handle) return true;
  return false;
}

tl::ResultCode HandleMessage(const char* caller, const char* selector, tl::HostMessage* message) {
  const tl::BasicSuite* basic = message->basic;
  auto is = [basic](const char* text, const char* literal) { return basic->IsEqual(text, literal) != 0; };

  if (is(caller, tl::kCallerAccess)) {
    if (is(selector, tl::kSelectorUnload)) return HandleUnload(message);
    if (is(selector, tl::kSelectorReload)) return HandleReload(message);
    return tl::kNoError;
  }

  tl::ResultCode result = AcquireSuites(basic);
  if (result == tl::kNoError) {
    if (is(caller, tl::kCallerInterface)) {
      if (is(selector, tl::kSelectorStartup))
        result = HandleStartup(message);
      else if (is(selector, tl::kSelectorAbout))
        result = HandleAbout(message);
      else if (is(selector, tl::kSelectorShutdown))
        result = HandleShutdown(message);
    } else {
      result = DispatchHostMessage(caller, selector, message);
    }
  }
  // kSuiteNotFound is left unreported; ReportError also skips kNoError and kUserCancelled, and
  // returns early when any suite it uses is null.
  if (result != tl::kNoError && result != tl::kSuiteNotFound) ReportError(message, result);
  ReleaseSuites(basic);
  return result;
}

}  // namespace

tl::ResultCode DispatchHostMessage(const char* caller, const char* selector, tl::HostMessage* message) {
  const tl::BasicSuite* basic = message->basic;
  auto is = [basic](const char* text, const char* literal) { return basic->IsEqual(text, literal) != 0; };
  if (is(caller, tl::kCallerMenu)) {
    if (is(selector, tl::kSelectorGo)) return MenuGo(message);
    if (is(selector, tl::kSelectorUpdate)) return MenuUpdate(message);
  } else if (is(caller, tl::kCallerFilter)) {
    if (is(selector, tl::kSelectorGetParameters)) return FilterGetParameters(message);
    if (is(selector, tl::kSelectorGo)) return FilterGo(message);
  }
  return tl::kNoError;
}

tl::ResultCode FilterGetParameters(tl::HostMessage* message) {
  // Only the handle in slot 0 gets its mode chosen here, while FilterGo below accepts slots 0 and
  // 1.
  if (!IsInstalledFilter(message->filter, 1)) return tl::kNoError;
  return ChooseSnapMode(message, gGlobals->lastMode);
}

tl::ResultCode FilterGo(tl::HostMessage* message) {
  if (!IsInstalledFilter(message->filter, 2)) return tl::kNoError;
  return RunFilter(message, gGlobals->lastMode);
}

// Answers kNoSelection without doing any work, so HandleMessage passes that code to ReportError.
tl::ResultCode MenuGo(tl::HostMessage*) { return tl::kNoSelection; }

tl::ResultCode MenuUpdate(tl::HostMessage*) { return tl::kNoError; }

}  // namespace tidyline

extern "C" tl::ResultCode PluginMain(const char* caller, const char* selector, tl::HostMessage* message) {
  try {
    return tidyline::HandleMessage(caller, selector, message);
  } catch (...) {
    return tidyline::kInternalError;
  }
}
