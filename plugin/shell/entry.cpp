#include "shell/entry.h"

#include <new>

#include "core/suites.h"
#include "engine/run_filter.h"
#include "shell/lifecycle.h"
#include "ui/error_report.h"
#include "ui/mode_dialog.h"

namespace tidyline {

namespace {

// Runs `work` and answers its code; an exception becomes a code the host
// knows, for no exception may cross the entry point: memory that could not be
// had answers "!MEM", anything else the error list's unknown error.
template <typename Work>
tl::ResultCode Guarded(Work work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return tl::kOutOfMemory;
  } catch (...) {
    return tl::kUnknownError;
  }
}

// The suites of one message: acquired when it starts and released when it
// ends, however it ends.
class MessageSuites {
 public:
  explicit MessageSuites(const tl::BasicSuite* basic)
      : basic_(basic), acquired_(Guarded([basic] { return AcquireSuites(basic); })) {}
  ~MessageSuites() {
    Guarded([this] { return ReleaseSuites(basic_); });
  }
  MessageSuites(const MessageSuites&) = delete;
  MessageSuites& operator=(const MessageSuites&) = delete;

  /// 0, or the code that ended the acquisition.
  tl::ResultCode Acquired() const { return acquired_; }

 private:
  const tl::BasicSuite* basic_;
  tl::ResultCode acquired_;
};

bool IsInstalledFilter(tl::FilterHandle handle, int slots) {
  if (gGlobals == nullptr || handle == nullptr) return false;
  for (int i = 0; i < slots; ++i)
    if (gGlobals->filters[i] == handle) return true;
  return false;
}

tl::ResultCode HandleInterface(const char* selector, tl::HostMessage* message) {
  const tl::BasicSuite* basic = message->basic;
  if (basic->IsEqual(selector, tl::kSelectorStartup)) return HandleStartup(message);
  if (basic->IsEqual(selector, tl::kSelectorAbout)) return HandleAbout(message);
  if (basic->IsEqual(selector, tl::kSelectorShutdown)) return HandleShutdown(message);
  return tl::kNoError;
}

tl::ResultCode HandleMessage(const char* caller, const char* selector, tl::HostMessage* message) {
  const tl::BasicSuite* basic = message->basic;
  if (basic->IsEqual(caller, tl::kCallerAccess)) {
    if (basic->IsEqual(selector, tl::kSelectorUnload)) return HandleUnload(message);
    if (basic->IsEqual(selector, tl::kSelectorReload)) return HandleReload(message);
    return tl::kNoError;
  }

  // A handler that throws is caught inside the suites' scope, so that its
  // failure is reported, and the suites given back, like any other.
  const MessageSuites suites{basic};
  tl::ResultCode result = suites.Acquired();
  if (result == tl::kNoError) {
    result = Guarded([&] {
      return basic->IsEqual(caller, tl::kCallerInterface) ? HandleInterface(selector, message)
                                                           : DispatchHostMessage(caller, selector, message);
    });
  }
  if (result != tl::kNoError && result != tl::kSuiteNotFound) {
    Guarded([&] {
      ReportError(message, result);
      return tl::kNoError;
    });
  }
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
  if (!IsInstalledFilter(message->filter, 1)) return tl::kNoError;
  return ChooseSnapMode(message, gGlobals->lastMode);
}

tl::ResultCode FilterGo(tl::HostMessage* message) {
  if (!IsInstalledFilter(message->filter, 2)) return tl::kNoError;
  return RunFilter(message, gGlobals->lastMode);
}

tl::ResultCode MenuGo(tl::HostMessage*) { return tl::kNoSelection; }

tl::ResultCode MenuUpdate(tl::HostMessage*) { return tl::kNoError; }

}  // namespace tidyline

extern "C" tl::ResultCode PluginMain(const char* caller, const char* selector, tl::HostMessage* message) {
  return tidyline::Guarded([&] { return tidyline::HandleMessage(caller, selector, message); });
}
