/*
 * Drives a scripted plug-in session against the simulated host for the hardening tests. Run builds
 * a fixed document, sets the constrain-angle preference, installs a dialog user that answers by
 * dialog name, and then either arms a failure on the host's nth call or only switches instruments
 * on. It sends each Step in order. After each step it records the step's slice of the call log,
 * the error dialogs and alerts it raised, a byte copy of the globals block, the filter's parameter
 * mode and the globals slot. After the last step it snapshots the log, held suites, live handles
 * and blocks, whether a filter is installed, and the saved mode preference.
 */
#include "tests/hardening/scripted_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "host/core/alerts.h"
#include "host/core/keyboard.h"
#include "host/dialogs/dialog_manager.h"
#include "host/document/document.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "host/suites/preference.h"

namespace hardening {

namespace {

// Answers every dialog by its name: the mode dialog as scripted, every other
// dialog with OK. Each dialog gets its own count of actions, so a dialog that
// appears unplanned (an error report) never eats another dialog's actions.
class ByNameUser final : public host::DialogUser {
 public:
  explicit ByNameUser(ModeDialogScript script) : script_(script) {}

  // Each opening resets this dialog's count to zero, so a dialog shown again starts its plan from
  // the beginning.
  void Opened(const host::DialogState& dialog) override { actions_[dialog.ref] = 0; }

  host::UserAction NextAction(const host::DialogState& dialog) override {
    const int n = actions_[dialog.ref]++;
    // Any dialog other than the mode dialog gets one click on item 1 (OK), then Close if it asks
    // again.
    if (dialog.name != tl::kModeDialogName) return n == 0 ? host::UserAction::Click(1) : host::UserAction::Close();
    // The mode dialog's plan is to click the radio for the mode (item choose+2, so mode 1 is item
    // 3), optionally help (item 8), then OK (1) or Cancel (2); past the plan it closes. For
    // example, choose 2 with help and no cancel gives clicks 4, 8, 1.
    std::vector<host::UserAction> plan{host::UserAction::Click(script_.choose + 2)};
    if (script_.openHelp) plan.push_back(host::UserAction::Click(8));
    plan.push_back(host::UserAction::Click(script_.cancel ? 2 : 1));
    return n < static_cast<int>(plan.size()) ? plan[n] : host::UserAction::Close();
  }

 private:
  ModeDialogScript script_;
  std::map<tl::DialogRef, int> actions_;
};

// Places both direction points off the anchor, at (-2,+1) and (+2,-1) from it, so the segment is
// not straight before a run.
tl::SegmentRecord Curved(float x, float y) { return {{x, y}, {x - 2.0f, y + 1.0f}, {x + 2.0f, y - 1.0f}, 0x5EED}; }

std::vector<tl::SegmentRecord> Shape(std::initializer_list<tl::RealPoint> anchors) {
  std::vector<tl::SegmentRecord> segments;
  for (const tl::RealPoint& p : anchors) segments.push_back(Curved(p.x, p.y));
  return segments;
}

// Returns null when no filter is installed, for example after a failed startup, and the plug-in
// calls below then receive that null.
tl::FilterHandle Filter() {
  const auto filters = host::InstalledFilters();
  return filters.empty() ? nullptr : filters.front().handle;
}

// Sets at most one key, the one matching the mode; a mode that matches none of them, such as 0,
// leaves every key up, which Describe names the dialog path.
host::ModifierKeys KeysFor(tidyline::SnapMode mode) {
  host::ModifierKeys keys;
  keys.windows = mode == tidyline::kModeHorizontalVertical;
  keys.shift = mode == tidyline::kModeConstrainAngle;
  keys.alt = mode == tidyline::kModeDominantAxis;
  keys.control = mode == tidyline::kModeCollapseOnly;
  return keys;
}

tl::ResultCode Send(host::Plugin& plugin, const Step& step) {
  switch (step.kind) {
    case Step::Kind::kStartup: return plugin.Startup();
    case Step::Kind::kGetParameters: {
      host::SetModifierKeys(KeysFor(step.key));
      const tl::ResultCode result = plugin.GetParameters(Filter());
      host::SetModifierKeys({});
      return result;
    }
    case Step::Kind::kGo: return plugin.Go(Filter());
    case Step::Kind::kAbout: return plugin.About();
    case Step::Kind::kShutdown: return plugin.Shutdown();
    case Step::Kind::kUnloadReload: {
      // Unload and Reload return an error text, where empty means success; the step itself always
      // returns kNoError.
      EXPECT_EQ(plugin.Unload(), "");
      EXPECT_EQ(plugin.Reload(), "");
      return tl::kNoError;
    }
  }
  // Reached only for a Kind outside the listed cases.
  return tl::kNoError;
}

}  // namespace

// Copies lastMode out of the snapshot at its offset, so the vector's storage never has to be
// aligned for PluginGlobals.
tidyline::SnapMode GlobalsView::LastMode() const {
  tidyline::SnapMode mode = 0;
  std::memcpy(&mode, bytes.data() + offsetof(tidyline::PluginGlobals, lastMode), sizeof mode);
  return mode;
}

// Builds a group holding a four-anchor path, a compound of two four-anchor paths, a five-anchor
// path and a three-anchor path; with select, it selects the group and compound trees and both
// loose paths.
void BuildDocument(bool select) {
  const tl::ArtHandle root = host::DocumentRoot();
  const tl::ArtHandle group = host::AddGroup(root);
  host::AddPath(group, Shape({{0, 0}, {40.5f, 1.5f}, {41, 19}, {-1, 20.5f}}), true);
  const tl::ArtHandle compound = host::AddCompoundPath(root);
  host::AddPath(compound, Shape({{100, 0}, {160, 3}, {158, 62}, {101, 59}}), true);
  host::AddPath(compound, Shape({{115, 15}, {143, 17}, {141, 44}, {116, 42}}), true);
  const tl::ArtHandle open = host::AddPath(root, Shape({{0, 100}, {30, 104}, {33, 140}, {70, 143}, {74, 180}}));
  const tl::ArtHandle closed = host::AddPath(root, Shape({{200, 200}, {260, 230}, {230, 290}}), true);
  if (select) {
    host::SelectTree(group);
    host::SelectTree(compound);
    host::SetSelected(open, true);
    host::SetSelected(closed, true);
  }
}

RunRecord Run(host::Plugin& plugin, const Scenario& scenario, int nth, tl::ResultCode code) {
  BuildDocument(scenario.selectArt);
  host::SetHostPreference(host::kConstrainAngleKey, kConstrainAngle);
  host::SetDialogUser(std::make_shared<ByNameUser>(scenario.dialog));
  host::SetModifierKeys({});
  // A positive nth arms the failure of that call with code; zero or less runs the session with
  // instruments only.
  if (nth > 0)
    host::FailNthCall(nth, code);
  else
    host::SwitchInstrumentsOn();

  RunRecord run;
  for (const Step& step : scenario.steps) {
    StepRecord record;
    record.step = step;
    // firstCall and endCall bound this step's calls in the log as a half-open range.
    record.firstCall = host::CallLog().size();
    const std::size_t dialogsBefore = host::ShownDialogs().size();
    const std::size_t alertsBefore = host::Alerts().size();
    const int faultsBefore = host::FaultsFired();

    record.result = Send(plugin, step);

    record.endCall = host::CallLog().size();
    const auto& shown = host::ShownDialogs();
    // Keeps only the error dialogs shown during this step, skipping any dialogs shown earlier.
    for (std::size_t i = dialogsBefore; i < shown.size(); ++i)
      if (shown[i].name == tl::kErrorDialogName) record.errorDialogs.push_back(shown[i]);
    record.alerts.assign(host::Alerts().begin() + static_cast<std::ptrdiff_t>(alertsBefore), host::Alerts().end());
    // Without a globals block, for instance before startup, the snapshot stays empty and its
    // address stays unset.
    if (void* block = host::FindBlock(tl::kGlobalsBlockName)) {
      record.globals.address = block;
      const auto* bytes = static_cast<const unsigned char*>(block);
      record.globals.bytes.assign(bytes, bytes + sizeof(tidyline::PluginGlobals));
    }
    // Reads the mode only when both the handle and the memory it points to are non-null.
    if (const tl::MemoryHandle parameters = plugin.Parameters(Filter());
        parameters != nullptr && *parameters != nullptr)
      record.parameters = *static_cast<const tidyline::SnapMode*>(*parameters);
    record.globalsSlot = plugin.GlobalsSlot();
    // When a fault fired in this step, the step becomes faultStep and faultCall becomes the last
    // call in its range with a result other than kNoError, since later failing calls overwrite
    // earlier ones.
    if (host::FaultsFired() > faultsBefore) {
      run.faultStep = run.steps.size();
      for (std::size_t i = record.firstCall; i < record.endCall; ++i)
        if (host::CallLog()[i].result != tl::kNoError) run.faultCall = i;
    }
    run.steps.push_back(std::move(record));
  }
  run.log = host::CallLog();
  run.failableCalls = host::FailableCallCount();
  run.faultsFired = host::FaultsFired();
  run.heldAfter = host::HeldSuites();
  run.liveHandlesAfter = host::LiveHandles();
  run.liveBlocksAfter = host::LiveBlocks().size();
  run.filterInstalled = Filter() != nullptr;
  run.savedMode = host::PluginPreference("Tidyline", "mode");
  return run;
}

std::string Describe(const Step& step) {
  switch (step.kind) {
    case Step::Kind::kStartup: return "Startup";
    case Step::Kind::kGetParameters:
      return step.key == 0 ? "AI Get Parameters (dialog)"
                           : "AI Get Parameters (key for mode " + std::to_string(step.key) + ")";
    case Step::Kind::kGo: return "AI Go";
    case Step::Kind::kAbout: return "About";
    case Step::Kind::kShutdown: return "Shutdown";
    case Step::Kind::kUnloadReload: return "Unload and Reload";
  }
  // Returned only for a Kind outside the listed cases.
  return "?";
}

}  // namespace hardening
