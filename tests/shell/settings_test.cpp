// The remembered mode: read from the preference file at start-up, written at
// shutdown, and so carried from one run of the host to the next. Tests at
// other levels leave it to these.
#include <gtest/gtest.h>

#include <string>

#include "host/core/codes.h"
#include "host/core/keyboard.h"
#include "host/core/trace.h"
#include "host/suites/basic.h"
#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/script_user.h"
#include "host/document/document.h"
#include "host/suites/preference.h"
#include "tests/support/case_name.h"
#include "tests/support/plugin_test.h"

namespace {

using host::Suite;
using tidyline_test::PluginTest;

class Settings : public PluginTest {};

// What one use of the filter leaves as the remembered mode, through
// shutdown and the next start-up, where the mode dialog then opens on it.
struct UseCase {
  const char* what;
  const char* keyOrScript;  // "control": the key bypass; else the mode dialog's script
  bool selectPath;
  tidyline::SnapMode remembered;
};

void PrintTo(const UseCase& c, std::ostream* out) { *out << c.what; }

const UseCase kUses[] = {
    {"a run in mode 4 chosen by a key", "control", true, tidyline::kModeCollapseOnly},
    {"a run in mode 3 chosen in the dialog", "click 5; click 1", true, tidyline::kModeDominantAxis},
    // The stored mode is 2 before each use.
    {"a use cancelled in the dialog", "click 5; click 2", true, tidyline::kModeConstrainAngle},
    {"a run with nothing selected", "click 6; click 1", false, tidyline::kModeConstrainAngle},
};

class RememberedMode : public Settings, public ::testing::WithParamInterface<UseCase> {};

TEST_P(RememberedMode, TheLastRunsModeSurvivesShutdownAndTheNextStartup) {
  const UseCase& c = GetParam();
  host::ResetDocument();
  WritePreferences("Tidyline/mode=2\n");
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  ASSERT_NE(Globals(), nullptr);
  EXPECT_EQ(Globals()->lastMode, tidyline::kModeConstrainAngle);

  const tl::SegmentRecord segments[] = {{{0, 0}, {0, 0}, {3, 1}, 0}, {{10, 1}, {7, 1}, {10, 1}, 0}};
  host::SetSelected(host::AddPath(host::DocumentRoot(), segments), c.selectPath);
  if (std::string(c.keyOrScript) == "control") {
    host::SetModifierKeys({.control = true});
  } else {
    host::SetDialogUser(std::make_shared<host::ScriptUser>(host::ParseScript(c.keyOrScript)));
  }
  const tl::ResultCode chosen = plugin.GetParameters(FirstFilter());
  host::SetModifierKeys({});
  if (chosen == tl::kNoError) plugin.Go(FirstFilter());
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_NE(ReadPreferences().find("Tidyline/mode=" + std::to_string(c.remembered) + "\n"), std::string::npos)
      << ReadPreferences();

  RestartHost();
  host::ResetDocument();
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  ASSERT_NE(Globals(), nullptr);
  EXPECT_EQ(Globals()->lastMode, c.remembered);
  // The mode dialog opens on it: OK alone keeps it.
  host::SetDialogUser(std::make_shared<host::ScriptUser>(host::ParseScript("click 1")));
  ASSERT_EQ(plugin.GetParameters(FirstFilter()), tl::kNoError);
  ASSERT_NE(plugin.Parameters(FirstFilter()), nullptr);
  EXPECT_EQ(*static_cast<const tidyline::SnapMode*>(*plugin.Parameters(FirstFilter())), c.remembered);
}

INSTANTIATE_TEST_SUITE_P(Uses, RememberedMode, ::testing::ValuesIn(kUses),
                         [](const auto& info) { return tidyline_test::CaseName(info.param.what); });

struct StoredMode {
  const char* name;
  const char* file;
  tidyline::SnapMode lastMode;
};

void PrintTo(const StoredMode& c, std::ostream* out) { *out << '"' << c.file << '"'; }

const StoredMode kStoredModes[] = {
    {"NoFile", "", 1},
    {"Mode3", "Tidyline/mode=3\n", 3},
    {"BeyondSixteenBits", "Tidyline/mode=65539\n", 3},  // the low 16 bits
    {"Negative", "Tidyline/mode=-1\n", -1},
    {"NoSuchMode", "Tidyline/mode=7\n", 7},  // kept as it is; the run treats it as mode 1
    {"AnotherPluginsMode", "Other/mode=3\n", 1},
};

class StoredModes : public Settings, public ::testing::WithParamInterface<StoredMode> {};

TEST_P(StoredModes, StartupReadsTheLastMode) {
  WritePreferences(GetParam().file);
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  ASSERT_NE(Globals(), nullptr);
  EXPECT_EQ(Globals()->lastMode, GetParam().lastMode);
}

INSTANTIATE_TEST_SUITE_P(File, StoredModes, ::testing::ValuesIn(kStoredModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, NegativeModeIsWrittenBackWithItsSign) {
  WritePreferences("Tidyline/mode=-1\n");
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_EQ(host::PluginPreference("Tidyline", "mode"), "-1");
}

// The failures below answer "S!Fd", which the plug-in passes to the host
// without an error dialog, so that they need no dialogs.

TEST_F(Settings, FailedFilterInstallationReadsNoSetting) {
  WritePreferences("Tidyline/mode=3\n");
  host::FailCall(Suite::kFilter, 0, 1, tl::kSuiteNotFound);
  EXPECT_EQ(plugin.Startup(), tl::kSuiteNotFound);
  EXPECT_EQ(host::AcquireCount("AI Preference Suite"), 1) << "only the acquisition of all suites";
  EXPECT_EQ(host::CallCount(Suite::kPreference, 2), 0);
  ASSERT_NE(Globals(), nullptr);
  EXPECT_NE(Globals()->lastMode, tidyline::kModeDominantAxis);
}

TEST_F(Settings, FailedReadFailsStartup) {
  WritePreferences("Tidyline/mode=3\n");
  host::FailCall(Suite::kPreference, 2, 1, tl::kSuiteNotFound);
  EXPECT_EQ(plugin.Startup(), tl::kSuiteNotFound);
  EXPECT_TRUE(host::HeldSuites().empty()) << "the settings give back their own acquisition too";
  ASSERT_NE(Globals(), nullptr);
  EXPECT_EQ(Globals()->lastMode, tidyline::kModeHorizontalVertical);
}

}  // namespace
