#include "tests/scenarios/scenarios.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/keyboard.h"
#include "host/dialogs/recording.h"
#include "host/document/document.h"
#include "host/loader/plugin_object.h"
#include "host/suites/blocks.h"
#include "host/suites/basic.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "tests/scenarios/fixtures.h"
#include "tests/scenarios/platform.h"
#include "tests/scenarios/session.h"
#include "tidyline/message.h"
#include "tidyline/plugin_names.h"

namespace scenarios {

namespace {

// What a scenario records: each message's answer, each dialog as it opened
// with its items, the modes chosen, the document after a run, the preference
// file. A run under wine must record exactly what the native run does; that
// the records themselves are right is shown by the unit tests.

std::string ClickMode(tl::SnapMode mode) { return "click " + std::to_string(tl::ModeRadioItem(mode)); }

// Records the mode the host keeps for the filter's next run.
void PrintParametersMode(Session& s) { s.report.Line("parameters mode " + std::to_string(s.ParametersMode())); }

// Records the preference file's entries.
void PrintPreferences(Session& s) {
  const std::string text = s.PreferenceText();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] != '#') s.report.Line("preference " + line);
    at = end + 1;
  }
}

// Nothing the plug-in took from the host may be left once it has shut down.
void CheckNothingLeft(Session& s) {
  for (const host::HeldSuite& held : host::HeldSuites())
    s.report.Fail("suite \"" + held.name + "\" is still held " + std::to_string(held.count) + " times");
  for (const host::LiveBlock& block : host::LiveBlocks())
    s.report.Fail("block \"" + block.name + "\" of " + std::to_string(block.size) + " bytes is still allocated");
  s.report.Check(host::LiveHandles().empty(),
                 std::to_string(host::LiveHandles().size()) + " memory handles are still allocated");
}

// "AI Get Parameters" with the mode dialog answered by `script`.
std::int32_t ChooseWithDialog(Session& s, const std::string& script, std::int32_t expected) {
  s.Script(script);
  const std::int32_t result = s.Expect(s.plugin.GetParameters(s.Filter()), expected, "AI Get Parameters");
  s.CheckScript();
  return result;
}

// The life cycle: start-up, unload and reload between every message (the
// library really leaves the process), a filter use, shutdown, and a restart
// of the host that finds the mode remembered.
void LifeCycle(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "life-cycle");
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  const std::vector<host::InstalledFilter> filters = host::InstalledFilters();
  report.Check(filters.size() == 1, std::to_string(filters.size()) + " filters installed, not 1");
  for (const host::InstalledFilter& f : filters)
    report.Line("filter " + Quote(f.category) + " > " + Quote(f.title) + " named " + Quote(f.name));

  auto unloadAndReload = [&](const char* when) {
    report.Check(s.plugin.Unload().empty(), std::string("Unload ") + when + " failed");
    report.Check(host::FindBlock(tl::kGlobalsBlockName) != nullptr,
                 std::string("the globals block is gone after Unload ") + when);
    report.Check(s.plugin.Reload().empty(), std::string("Reload ") + when + " failed");
  };
  unloadAndReload("after Startup");
  ChooseWithDialog(s, ClickMode(tl::kModeCollapseOnly) + "; click 1", tl::kNoError);
  PrintParametersMode(s);
  unloadAndReload("between AI Get Parameters and AI Go");

  BuildFixture(Fixtures().front());
  // Unloaded when the run comes: the host loads the library again first.
  report.Check(s.plugin.Unload().empty(), "Unload before AI Go failed");
  s.Expect(s.plugin.Go(s.Filter()), tl::kNoError, "AI Go");
  s.PrintDocument();
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown");
  s.PrintMessages();
  s.PrintDialogs();
  CheckNothingLeft(s);
  PrintPreferences(s);

  // The dialog opens on the mode remembered.
  if (!s.Restart()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup after the restart");
  ChooseWithDialog(s, "close", tl::kUserCancelled);
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown after the restart");
  s.PrintMessages();
  s.PrintDialogs();
  CheckNothingLeft(s);
}

// One use of the filter in `mode`, chosen in the mode dialog, on each fixture.
void FilterInMode(Report& report, const Paths& paths, int mode) {
  Session s(report, paths.plugin, paths.work, "filter-mode-" + std::to_string(mode));
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  for (const Fixture& fixture : Fixtures()) {
    report.Line("fixture " + fixture.name);
    BuildFixture(fixture);
    ChooseWithDialog(s, ClickMode(static_cast<tl::SnapMode>(mode)) + "; click 1", tl::kNoError);
    PrintParametersMode(s);
    s.Expect(s.plugin.Go(s.Filter()), tl::kNoError, "AI Go on " + fixture.name);
    s.PrintDocument();
  }
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown");
  s.PrintMessages();
  s.PrintDialogs();
  CheckNothingLeft(s);
}

// Modifier keys held while the filter is chosen: the keyboard state that the
// host sets is what the plug-in reads. Each key alone, and Alt with Windows,
// which shows the dialog; which key wins over which is the plug-in's own
// matter, shown by its unit tests.
void KeyBypass(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "key-bypass");
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  struct Case {
    const char* keys;
    host::ModifierKeys held;
  };
  const Case cases[] = {
      {"Windows", {.windows = true}},
      {"Shift", {.shift = true}},
      {"Alt", {.alt = true}},
      {"Control", {.control = true}},
      {"Alt+Windows", {.alt = true, .windows = true}},
  };
  for (const Case& c : cases) {
    host::SetModifierKeys(c.held);
    // A dialog that opens is closed: the block keeps what it held.
    s.Script("close");
    const tl::ResultCode result = s.plugin.GetParameters(s.Filter());
    host::SetModifierKeys({});
    const std::size_t dialogs = s.PrintDialogs();
    report.Line(std::string("keys ") + c.keys + " -> " + CodeText(result) + ", parameters mode " +
                std::to_string(s.ParametersMode()) + ", dialogs " + std::to_string(dialogs));
  }
  // A run after a key choice uses the mode the key chose (Alt: the dominant axis).
  host::SetModifierKeys({.alt = true});
  s.Expect(s.plugin.GetParameters(s.Filter()), tl::kNoError, "AI Get Parameters with Alt");
  host::SetModifierKeys({});
  BuildFixture(Fixtures().back());
  s.Expect(s.plugin.Go(s.Filter()), tl::kNoError, "AI Go");
  s.PrintDocument();
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown");
  s.PrintMessages();
  PrintPreferences(s);
}

// Help opened twice from the mode dialog, each time a second modal dialog on
// top of it; then OK in the mode dialog.
void HelpInMode(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "help-in-mode");
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  ChooseWithDialog(s, ClickMode(tl::kModeDominantAxis) + "; click 8; click 1; click 8; click 1; click 1", tl::kNoError);
  PrintParametersMode(s);
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown");
  s.PrintMessages();
  s.PrintDialogs();
}

// A run with nothing selected: "!sel" reaches the host, and the error dialog
// shows the sentence and the code.
void ErrorNoSelection(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "error-no-selection");
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  host::SetModifierKeys({.shift = true});
  s.Expect(s.plugin.GetParameters(s.Filter()), tl::kNoError, "AI Get Parameters with Shift");
  host::SetModifierKeys({});
  BuildUnselectedDocument();
  s.Script("click 1");
  s.Expect(s.plugin.Go(s.Filter()), tl::kNoSelection, "AI Go with nothing selected");
  s.CheckScript();
  s.PrintDocument();
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown");
  s.PrintMessages();
  s.PrintDialogs();
}

// The about box, with its texts and picture, closed with OK.
void About(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "about");
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  s.Script("click 1");
  s.Expect(s.plugin.About(), tl::kNoError, "About");
  s.CheckScript();
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown");
  s.PrintMessages();
  s.PrintDialogs();
}

// The plug-in's string lists as the host reads them from its resources; on
// Windows the system's LoadString must read every entry the same.
void Strings(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "string-lists");
  if (!s.Loaded()) return;
  const host::PluginResources* resources = host::PluginResourcesOf(s.plugin.Ref());
  if (!report.Check(resources != nullptr, "the host holds no resources for the plug-in")) return;
  // The filter list and the error list, and the blocks they lie in.
  for (auto id = static_cast<std::uint16_t>(tl::kFilterStringList); id <= tl::kErrorMessageList + 13; ++id) {
    const std::optional<std::string> text = resources->String(id);
    if (!text) {
      report.Line("string " + std::to_string(id) + " none");
      continue;
    }
    report.Line("string " + std::to_string(id) + " " + Quote(*text));
    const std::string difference = CompareWithSystemString(s.plugin, id, *text);
    report.Check(difference.empty(), difference);
  }
}

}  // namespace

const std::vector<Scenario>& AllScenarios() {
  static const std::vector<Scenario> all{
      {"life-cycle", LifeCycle},
      {"filter-mode-1", [](Report& r, const Paths& p) { FilterInMode(r, p, 1); }},
      {"filter-mode-2", [](Report& r, const Paths& p) { FilterInMode(r, p, 2); }},
      {"filter-mode-3", [](Report& r, const Paths& p) { FilterInMode(r, p, 3); }},
      {"filter-mode-4", [](Report& r, const Paths& p) { FilterInMode(r, p, 4); }},
      {"key-bypass", KeyBypass},
      {"help-in-mode", HelpInMode},
      {"error-no-selection", ErrorNoSelection},
      {"about", About},
      {"string-lists", Strings},
  };
  return all;
}

}  // namespace scenarios
