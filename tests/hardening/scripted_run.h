// Whole host runs, scripted: a document with every kind of art the filter
// meets, a user who answers each dialog by its name, and a list of messages
// sent through the loaded library. A run records what a test needs to judge
// it afterwards: every message's result, the call log, the dialogs and alerts
// shown during each message, and the globals block as each message left it.
#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/dialogs/recording.h"
#include "host/loader/plugin.h"
#include "host/suites/basic.h"
#include "core/globals.h"
#include "tidyline/result.h"

namespace hardening {

struct Step {
  enum class Kind : std::uint8_t { kStartup, kGetParameters, kGo, kAbout, kShutdown, kUnloadReload };
  Kind kind = Kind::kStartup;
  /// kGetParameters: the mode a held key picks (1 Windows, 2 Shift, 3 Alt,
  /// 4 Control), or 0 to run the mode dialog.
  tidyline::SnapMode key = 0;
};

/// What the user does in the mode dialog.
struct ModeDialogScript {
  tidyline::SnapMode choose = 2;  // the radio button clicked
  bool openHelp = true;           // the help dialog is opened (and closed with OK) first
  bool cancel = false;            // Cancel instead of OK
};

struct Scenario {
  std::string name;
  bool selectArt = true;  // false: the same document, nothing selected
  ModeDialogScript dialog;
  std::vector<Step> steps;
  bool sweepLifeCycle = false;  // a fault sweep fails the calls of "Startup" and "Shutdown" too
  bool silentAtEveryCall = false;  // and fails every call with "S!Fd" as well as with its other codes
};

inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

/// A snapshot of the globals block after a message, when there is one.
struct GlobalsView {
  void* address = nullptr;
  std::vector<unsigned char> bytes;  // sizeof(PluginGlobals) bytes
  tidyline::SnapMode LastMode() const;
};

struct StepRecord {
  Step step;
  tl::ResultCode result = 0;
  std::size_t firstCall = 0;  // index into the call log of its first host call
  std::size_t endCall = 0;    // one past its last
  std::vector<host::ShownDialog> errorDialogs;
  std::vector<std::string> alerts;
  GlobalsView globals;
  /// The mode in the parameters block the host keeps for the filter, if any.
  std::optional<tidyline::SnapMode> parameters;
  void* globalsSlot = nullptr;  // what the host holds in the globals slot afterwards
};

struct RunRecord {
  std::vector<StepRecord> steps;
  std::vector<host::CallRecord> log;
  int failableCalls = 0;
  int faultsFired = 0;
  /// The step in which the armed fault fired, and its log index.
  std::optional<std::size_t> faultStep;
  std::optional<std::size_t> faultCall;
  std::vector<host::HeldSuite> heldAfter;
  std::vector<tl::MemoryHandle> liveHandlesAfter;
  std::size_t liveBlocksAfter = 0;
  bool filterInstalled = false;
  std::optional<std::string> savedMode;  // "Tidyline/mode" in the preference file after the run
};

/// The constrain angle mode 2 reads during every run.
inline constexpr double kConstrainAngle = 30.0;

/// Builds the fixture document: a group holding a closed path, a compound
/// path of two closed paths, an open path and a closed path, all curved and
/// a little off their axes; selected unless `select` is false.
void BuildDocument(bool select);

/// Runs `scenario` on `plugin` (loaded, no message sent yet, host freshly
/// reset), with the nth failable call failing with `code` when nth > 0.
/// The preference file must hold mode 1 when it starts.
RunRecord Run(host::Plugin& plugin, const Scenario& scenario, int nth = 0, tl::ResultCode code = 0);

std::string Describe(const Step& step);

}  // namespace hardening
