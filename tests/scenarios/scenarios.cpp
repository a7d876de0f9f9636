#include "tests/scenarios/scenarios.h"

#include <string>
#include <vector>

#include "host/core/keyboard.h"
#include "host/dialogs/recording.h"
#include "host/document/document.h"
#include "host/loader/library.h"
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

constexpr char kModeDialog[] = "Tidyline dialog";
constexpr char kHelpDialog[] = "Help dialog";

// The radio button of mode m has the id m + 2.
std::string ClickMode(int mode) { return "click " + std::to_string(mode + 2); }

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
  const std::filesystem::path library = std::filesystem::absolute(paths.plugin).lexically_normal();
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  const std::vector<host::InstalledFilter> filters = host::InstalledFilters();
  report.Check(filters.size() == 1, std::to_string(filters.size()) + " filters installed, not 1");
  for (const host::InstalledFilter& f : filters)
    report.Line("filter " + Quote(f.category) + " > " + Quote(f.title) + " named " + Quote(f.name));

  auto unloadAndReload = [&](const char* when) {
    report.Check(s.plugin.Unload().empty(), std::string("Unload ") + when + " failed");
    report.Check(!host::IsLibraryMapped(library), std::string("the library is still mapped after Unload ") + when);
    report.Check(host::FindBlock(tl::kGlobalsBlockName) != nullptr,
                 std::string("the globals block is gone after Unload ") + when);
    report.Check(s.plugin.Reload().empty(), std::string("Reload ") + when + " failed");
    report.Check(host::IsLibraryMapped(library), std::string("the library is not mapped after Reload ") + when);
  };
  unloadAndReload("after Startup");
  ChooseWithDialog(s, std::string("expect dialog \"") + kModeDialog + "\"; expect 3 on; " + ClickMode(4) + "; click 1",
                   tl::kNoError);
  report.Check(s.ParametersMode() == 4, "the parameters hold mode " + std::to_string(s.ParametersMode()) + ", not 4");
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
  const std::string preferences = s.PreferenceText();
  report.Check(preferences.find("Tidyline/mode=4") != std::string::npos,
               "the preference file does not hold mode 4: " + Quote(preferences));

  if (!s.Restart()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup after the restart");
  ChooseWithDialog(s, std::string("expect dialog \"") + kModeDialog + "\"; expect 6 on; expect 3 off; close",
                   tl::kUserCancelled);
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
    const std::string on = "expect " + std::to_string(mode + 2) + " on";
    ChooseWithDialog(s, ClickMode(mode) + "; " + on + "; click 1", tl::kNoError);
    report.Check(s.ParametersMode() == mode, "the parameters hold mode " + std::to_string(s.ParametersMode()));
    s.Expect(s.plugin.Go(s.Filter()), tl::kNoError, "AI Go on " + fixture.name);
    s.PrintDocument();
  }
  s.Expect(s.plugin.Shutdown(), tl::kNoError, "Shutdown");
  s.PrintMessages();
  s.PrintDialogs();
  CheckNothingLeft(s);
}

// Modifier keys held while the filter is chosen: the keyboard state that the
// host sets is what the plug-in reads, and the mode is taken without a dialog.
void KeyBypass(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "key-bypass");
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  struct Case {
    const char* keys;
    host::ModifierKeys held;
    int mode;  // 0: the dialog opens
  };
  const Case cases[] = {
      {"Windows", {.windows = true}, 1},
      {"Shift", {.shift = true}, 2},
      {"Alt", {.alt = true}, 3},
      {"Control", {.control = true}, 4},
      {"Control+Shift", {.shift = true, .control = true}, 2},
      {"Control+Alt", {.control = true, .alt = true}, 3},
      {"Control+Alt+Shift", {.shift = true, .control = true, .alt = true}, 2},
      {"Shift+Windows", {.shift = true, .windows = true}, 1},
      {"Alt+Windows", {.alt = true, .windows = true}, 0},
      {"Control+Alt+Shift+Windows", {.shift = true, .control = true, .alt = true, .windows = true}, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t before = s.ParametersMode();
    host::SetModifierKeys(c.held);
    // With a dialog, the user closes it: the block keeps what it held.
    ChooseWithDialog(s, c.mode == 0 ? std::string("expect dialog \"") + kModeDialog + "\"; close" : "",
                     c.mode == 0 ? tl::kUserCancelled : tl::kNoError);
    host::SetModifierKeys({});
    const std::size_t dialogs = s.PrintDialogs();
    const std::int32_t after = s.ParametersMode();
    report.Line(std::string("keys ") + c.keys + " -> mode " + std::to_string(after) + ", dialogs " +
                std::to_string(dialogs));
    if (c.mode == 0) {
      report.Check(dialogs == 1, std::string(c.keys) + ": the mode dialog did not open");
      report.Check(after == before, std::string(c.keys) + ": the cancelled dialog changed the mode");
    } else {
      report.Check(dialogs == 0, std::string(c.keys) + ": a dialog opened");
      report.Check(after == c.mode, std::string(c.keys) + ": mode " + std::to_string(after) + ", not " +
                                        std::to_string(c.mode));
    }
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
  report.Check(s.PreferenceText().find("Tidyline/mode=3") != std::string::npos, "the run's mode 3 was not kept");
}

// Help opened twice from the mode dialog, each time a second modal dialog on
// top of it; the mode dialog keeps its state, and OK then works as usual.
void HelpInMode(Report& report, const Paths& paths) {
  Session s(report, paths.plugin, paths.work, "help-in-mode");
  if (!s.Loaded()) return;
  s.Expect(s.plugin.Startup(), tl::kNoError, "Startup");
  const std::string mode = std::string("expect dialog \"") + kModeDialog + "\"";
  const std::string help = std::string("expect dialog \"") + kHelpDialog + "\"";
  ChooseWithDialog(s,
                   mode + "; " + ClickMode(3) + "; click 8; " + help + "; click 1; " + mode +
                       "; expect 5 on; expect 3 off; click 8; " + help + "; click 1; " + mode +
                       "; expect 5 on; click 1",
                   tl::kNoError);
  report.Check(s.ParametersMode() == 3, "the parameters hold mode " + std::to_string(s.ParametersMode()));
  const std::vector<host::ShownDialog> helps = host::ShownDialogsNamed(kHelpDialog);
  report.Check(helps.size() == 2, std::to_string(helps.size()) + " help dialogs shown, not 2");
  for (const host::ShownDialog& shown : helps)
    for (std::int32_t id = 2; id <= 9; ++id)
      if (const host::ShownItem* item = shown.Item(id))
        report.Check(item->font == (id >= 6 ? tl::kPaletteFont : host::kDefaultFont),
                     "help item " + std::to_string(id) + " has font " + std::to_string(item->font));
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
  s.Script(
      "expect dialog \"Error Dialog\"; expect 2 text \"The selection is not valid for this filter.\"; "
      "expect 3 text \"!sel\"; click 1");
  s.Expect(s.plugin.Go(s.Filter()), tl::kNoSelection, "AI Go with nothing selected");
  s.CheckScript();
  const std::vector<host::ShownDialog> errors = host::ShownDialogsNamed("Error Dialog");
  report.Check(errors.size() == 1 && errors.front().result == 1, "the error dialog was not shown once and closed with OK");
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
  s.Script("expect dialog \"About Dialog\"; click 1");
  s.Expect(s.plugin.About(), tl::kNoError, "About");
  s.CheckScript();
  const std::vector<host::ShownDialog> abouts = host::ShownDialogsNamed("About Dialog");
  if (report.Check(abouts.size() == 1, "the about box was not shown once")) {
    const host::ShownItem* picture = abouts.front().Item(4);
    report.Check(picture != nullptr && picture->picture == 16502, "the about box has no picture of bitmap 16502");
    report.Check(abouts.front().result == 1, "the about box did not close with OK");
  }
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
  for (std::uint16_t id = 16000; id <= 16063; ++id) {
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
