// The seam between the dialog manager and a window system (real Win32
// dialogs on Windows): the ADM suites stay the same code, every change to an
// item reaches its control, on/off states are read back from the control,
// and the window system runs the modal dialog. A fake window system keeps
// its own control states, so that a test can tell them from the model's.
#include "host/dialogs/dialog_windows.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/dialogs/dialog_manager.h"
#include "host/suites/tables.h"
#include "tests/support/ui_fixture.h"

namespace tidyline_test {
namespace {

using host::ItemChange;

const tl::AdmDialogSuite& Dialogs() { return host::kAdmDialogTable; }
const tl::AdmItemSuite& Items() { return host::kAdmItemTable; }

class FakeWindows final : public host::DialogWindows {
 public:
  struct Change {
    std::string dialog;
    std::int32_t item;
    ItemChange what;
    bool on;
    std::string text;
    std::int32_t font;
    bool operator==(const Change&) const = default;
  };

  std::int32_t Run(host::DialogState& dialog, host::ModalRun& run) override {
    runs.push_back({dialog.name, host::ModalDepth()});
    if (!run.Init()) return host::kModalFailed;
    run.Shown();
    while (!dialog.ended) {
      host::DialogUser* user = run.User();
      if (user == nullptr) {
        host::EndDialog(dialog, host::kCancelItemId);
        break;
      }
      const host::UserAction action = user->NextAction(dialog);
      if (std::optional<std::string> refusal = host::Perform(dialog, action)) user->Refused(dialog, action, *refusal);
    }
    run.Finished(dialog.result);
    return dialog.result;
  }

  void Changed(const host::DialogState& dialog, const host::ItemState& item, ItemChange what) override {
    changes.push_back({dialog.name, item.id, what, item.on, item.text, item.font});
    if (what == ItemChange::kOn) controlOn[item.ref] = item.on;
  }

  std::optional<bool> ShownOn(const host::DialogState&, const host::ItemState& item) const override {
    const auto found = controlOn.find(item.ref);
    if (found == controlOn.end()) return std::nullopt;
    return found->second;
  }

  void Ended(const host::DialogState& dialog) override { ended.push_back({dialog.name, dialog.result}); }

  std::vector<std::pair<std::string, std::size_t>> runs;  // dialog name, modal depth while it ran
  std::vector<Change> changes;
  std::map<tl::ItemRef, bool> controlOn;  // what each control shows
  std::vector<std::pair<std::string, std::int32_t>> ended;
};

// What a test's init procedure does.
std::function<void(tl::DialogRef)> gInit;
std::int32_t gInitResult = 0;
std::int32_t TestInit(tl::DialogRef dialog) {
  if (gInit) gInit(dialog);
  return gInitResult;
}

class DialogWindowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    windows = std::make_shared<FakeWindows>();
    host::SetDialogWindows(windows);
  }
  void TearDown() override {
    host::SetDialogWindows(nullptr);
    gInit = nullptr;
    gInitResult = 0;
    UiTest::TearDown();
  }
  std::int32_t RunMode() { return Dialogs().Modal(TestPlugin(), "Mode", 16100, 0, TestInit, nullptr); }

  std::shared_ptr<FakeWindows> windows;
};

TEST_F(DialogWindowsTest, ChangesThePlugInMakesReachTheControls) {
  gInit = [](tl::DialogRef dialog) {
    Items().SetText(Dialogs().GetItem(dialog, 7), "Which axis?");
    Items().SetFont(Dialogs().GetItem(dialog, 7), tl::kPaletteFont);
    Items().SetBooleanValue(Dialogs().GetItem(dialog, 5), 1);
  };
  Script("close");
  EXPECT_EQ(RunMode(), host::kCancelItemId);
  const std::vector<FakeWindows::Change> expected{
      {"Mode", 7, ItemChange::kText, false, "Which axis?", host::kDefaultFont},
      {"Mode", 7, ItemChange::kFont, false, "Which axis?", tl::kPaletteFont},
      {"Mode", 5, ItemChange::kOn, true, "Object's dominant axis", host::kDefaultFont},
  };
  EXPECT_EQ(windows->changes, expected);
  ASSERT_EQ(windows->runs.size(), 1u);
  EXPECT_EQ(windows->ended, (std::vector<std::pair<std::string, std::int32_t>>{{"Mode", host::kCancelItemId}}));
}

TEST_F(DialogWindowsTest, OnOffStatesAreReadFromTheControls) {
  std::vector<std::int32_t> read;
  gInit = [&read, this](tl::DialogRef dialog) {
    Items().SetBooleanValue(Dialogs().GetItem(dialog, 3), 1);
    // The control of item 4 shows on although its model is off, as after a
    // click the model has not heard of yet: the control is what counts.
    windows->controlOn[Dialogs().GetItem(dialog, 4)] = true;
    for (std::int32_t id = 3; id <= 6; ++id) read.push_back(Items().GetBooleanValue(Dialogs().GetItem(dialog, id)));
  };
  Script("close");
  RunMode();
  // Item 5 and 6 have no control state yet: their model answers.
  EXPECT_EQ(read, (std::vector<std::int32_t>{1, 1, 0, 0}));
}

TEST_F(DialogWindowsTest, ARadioClickShowsOnTheWholeRunAndOkEndsTheWindow) {
  Script("click 4; click 6; click 1");
  EXPECT_EQ(RunMode(), host::kOkItemId);
  std::vector<std::pair<std::int32_t, bool>> shown;
  for (const FakeWindows::Change& change : windows->changes)
    if (change.what == ItemChange::kOn) shown.emplace_back(change.item, change.on);
  const std::vector<std::pair<std::int32_t, bool>> expected{
      {3, false}, {4, true}, {5, false}, {6, false},  // click 4
      {3, false}, {4, false}, {5, false}, {6, true},  // click 6
  };
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(windows->ended, (std::vector<std::pair<std::string, std::int32_t>>{{"Mode", host::kOkItemId}}));
}

TEST_F(DialogWindowsTest, ADialogOpenedFromANotifierRunsOnTopOfTheFirst) {
  gInit = [](tl::DialogRef dialog) {
    Items().SetNotifyProc(Dialogs().GetItem(dialog, 8), [](tl::ItemRef item, tl::NotifierRef) {
      Dialogs().Modal(Items().GetPluginRef(item), "Help", 16200, 0, nullptr, nullptr);
    });
  };
  Script("click 8; click 1; click 2");
  EXPECT_EQ(RunMode(), host::kCancelItemId);
  EXPECT_EQ(windows->runs, (std::vector<std::pair<std::string, std::size_t>>{{"Mode", 1}, {"Help", 2}}));
  EXPECT_EQ(windows->ended,
            (std::vector<std::pair<std::string, std::int32_t>>{{"Help", host::kOkItemId}, {"Mode", host::kCancelItemId}}));
}

TEST_F(DialogWindowsTest, AFailedInitIsNeverShown) {
  gInitResult = 1;
  auto user = Script("click 1");
  EXPECT_EQ(RunMode(), host::kModalFailed);
  EXPECT_EQ(windows->runs.size(), 1u);
  EXPECT_TRUE(host::ShownDialogs().empty());
  EXPECT_EQ(user->Remaining(), 1u);
}

}  // namespace
}  // namespace tidyline_test
