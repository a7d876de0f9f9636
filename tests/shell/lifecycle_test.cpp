// The plug-in's life cycle as the host drives it: start-up, unloading and
// reloading the library between messages, shutdown.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/core/alerts.h"
#include "host/core/keyboard.h"
#include "host/core/trace.h"
#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/recording.h"
#include "host/dialogs/script_user.h"
#include "host/loader/library.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "host/suites/menu.h"
#include "host/suites/preference.h"
#include "tests/support/plugin_test.h"
#include "tidyline/plugin_names.h"

namespace {

using host::Suite;
using tidyline_test::PluginTest;

// No additions: each test starts with a freshly loaded library, a reset host and an empty
// preference folder.
class Lifecycle : public PluginTest {};

// After start-up there is exactly one filter, its menu item has an update handler, and the globals
// block records that filter's handle with a count of 1. After shutdown there are no blocks,
// handles, held suites or alerts, and the globals slot is cleared.
TEST_F(Lifecycle, StartupInstallsTheFilterAndShutdownLeavesNothingBehind) {
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  const auto filters = host::InstalledFilters();
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].category, "Paths");
  EXPECT_EQ(filters[0].title, "Tidyline");
  const auto item = host::FindMenuItem(filters[0].menuItem);
  ASSERT_TRUE(item && item->update);
  ASSERT_NE(Globals(), nullptr);
  EXPECT_EQ(Globals()->filters[0], filters[0].handle);
  EXPECT_EQ(Globals()->filterCount, 1);
  // The globals block is the only block the host holds.
  EXPECT_EQ(host::LiveBlocks().size(), 1u);
  EXPECT_TRUE(host::HeldSuites().empty());

  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_TRUE(host::LiveBlocks().empty());
  EXPECT_TRUE(host::LiveHandles().empty());
  EXPECT_TRUE(host::HeldSuites().empty());
  EXPECT_TRUE(host::Alerts().empty());
  EXPECT_EQ(plugin.GlobalsSlot(), nullptr);
}

TEST_F(Lifecycle, ParametersHandleIsKeptUntilShutdownAndDisposedOfOnce) {
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  const tl::FilterHandle filter = FirstFilter();
  // Control picks collapse-only mode without opening the mode dialog.
  host::SetModifierKeys({.control = true});  // collapse only, no dialog
  ASSERT_EQ(plugin.GetParameters(filter), tl::kNoError);
  const tl::MemoryHandle parameters = plugin.Parameters(filter);
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(*static_cast<const tidyline::SnapMode*>(*parameters), tidyline::kModeCollapseOnly);

  // The next request gets the same handle back, and the plug-in keeps using it.
  host::SetModifierKeys({.shift = true});
  // Shift then picks constrain-angle: the same handle is rewritten in place, so only one handle is
  // ever live.
  ASSERT_EQ(plugin.GetParameters(filter), tl::kNoError);
  EXPECT_EQ(plugin.Parameters(filter), parameters);
  EXPECT_EQ(host::LiveHandles().size(), 1u);
  EXPECT_EQ(*static_cast<const tidyline::SnapMode*>(*parameters), tidyline::kModeConstrainAngle);

  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  // Shutdown disposes of the handle exactly once.
  EXPECT_EQ(host::DisposalCount(parameters), 1);
  EXPECT_TRUE(host::LiveHandles().empty());
}

TEST_F(Lifecycle, UnloadAndReloadRestoreTheSameBlock) {
  // Mode 3 in the file becomes kModeDominantAxis in the block.
  WritePreferences("Tidyline/mode=3\n");
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  tidyline::PluginGlobals* block = Globals();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->lastMode, tidyline::kModeDominantAxis);
  // A byte copy taken before the unload lets the test check that the reload leaves every byte of
  // the block unchanged.
  std::vector<unsigned char> before(sizeof *block);
  std::memcpy(before.data(), block, before.size());

  ASSERT_EQ(plugin.Unload(), "");
  // While the library is unloaded, the host keeps the block's address in the globals slot.
  EXPECT_EQ(plugin.GlobalsSlot(), block);

  ASSERT_EQ(plugin.Reload(), "");
  // The reload gets back that same address, not a new block.
  ASSERT_EQ(Globals(), block);
  EXPECT_EQ(std::memcmp(before.data(), block, before.size()), 0);

  // The reloaded library knows its filter again, from the block alone.
  host::SetModifierKeys({.control = true});
  EXPECT_EQ(plugin.GetParameters(FirstFilter()), tl::kNoError);
  EXPECT_NE(plugin.Parameters(FirstFilter()), nullptr);

  // And shutdown writes the last mode from the block and frees exactly that block.
  host::SwitchInstrumentsOn();
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_EQ(host::PluginPreference("Tidyline", "mode"), "3");
  EXPECT_TRUE(host::LiveBlocks().empty());
  EXPECT_EQ(host::CallCount(Suite::kBlocks, 1), 1);
}

TEST_F(Lifecycle, ShutdownClearsTheGlobalsSlot) {
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  ASSERT_EQ(plugin.Unload(), "");
  ASSERT_NE(plugin.GlobalsSlot(), nullptr);
  ASSERT_EQ(plugin.Reload(), "");
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_EQ(plugin.GlobalsSlot(), nullptr);

  // A later unload hands the host nothing stale.
  ASSERT_EQ(plugin.Unload(), "");
  EXPECT_EQ(plugin.GlobalsSlot(), nullptr);
  ASSERT_EQ(plugin.Reload(), "");
  EXPECT_EQ(plugin.GlobalsSlot(), nullptr);
}

TEST_F(Lifecycle, FailedStartupKeepsItsBlockUntilShutdown) {
  // "S!Fd" reaches the host without an error dialog.
  host::FailCall(Suite::kMenu, 8, 1, tl::kSuiteNotFound);
  EXPECT_EQ(plugin.Startup(), tl::kSuiteNotFound);
  // The block survives the failed start-up with its default mode, since no preference file was
  // written.
  ASSERT_NE(Globals(), nullptr);
  EXPECT_EQ(Globals()->lastMode, tidyline::kModeHorizontalVertical);
  EXPECT_TRUE(host::HeldSuites().empty());
  EXPECT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_TRUE(host::LiveBlocks().empty());
}

TEST_F(Lifecycle, AboutAnswersZeroWhateverTheBoxDoes) {
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  struct Case {
    const char* what;
    std::int32_t boxResult;  // what the about box ended with
  };
  // Only "OK clicked" gets a scripted user. With no user, the box ends with result 2, as the
  // closed case expects.
  for (const Case& c : {Case{"OK clicked", 1}, Case{"closed", 2}, Case{"cannot be built", host::kModalFailed}}) {
    SCOPED_TRACE(c.what);
    host::ClearShownDialogs();
    host::SetDialogUser(c.boxResult == 1 ? std::make_shared<host::ScriptUser>(host::ParseScript("click 1")) : nullptr);
    host::ResetInstruments();
    host::SwitchInstrumentsOn();
    // A box the host cannot build answers as a failed modal call.
    if (c.boxResult == host::kModalFailed) host::FailCall(Suite::kAdmDialog, 1, 1, host::kModalFailed);

    EXPECT_EQ(plugin.About(), tl::kNoError);
    // The box is asked for once even when the modal call fails.
    EXPECT_EQ(host::CallCount(Suite::kAdmDialog, 1), 1) << "the about box is asked for once";
    EXPECT_TRUE(host::ShownDialogsNamed(tl::kErrorDialogName).empty()) << "nothing is reported";
    // A box that cannot be built records no shown dialog, so only the other two cases check its
    // result.
    if (c.boxResult != host::kModalFailed) {
      const auto shown = host::ShownDialogsNamed(tl::kAboutDialogName);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].result, c.boxResult);
    }
    EXPECT_TRUE(host::HeldSuites().empty());
  }
}

}  // namespace
