// Choosing the mode of one filter use: the key bypass, the parameters block,
// the mode dialog and the help dialog nested in it.
#include "ui/mode_dialog.h"

#include <sstream>

#include "host/core/trace.h"
#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/terminal_user.h"
#include "host/suites/md_memory.h"
#include "tidyline/plugin_names.h"
#include "tests/support/ui_fixture.h"
#include "user32_keyboard.h"

namespace tidyline_test {
namespace {

using tidyline::ChooseSnapMode;
using tidyline::SnapMode;

// Windows virtual-key codes for Shift, Control, Alt and the two Windows keys, used as indices into
// the 256-entry keyboard state each case sets.
constexpr int kShift = 16, kControl = 17, kAlt = 18, kLeftWindows = 91, kRightWindows = 92;
using tl::kHelpDialogName;
using tl::kModeDialogName;

class ModeDialogTest : public UiTest {
 protected:
  // The host passes a parameters block holding `mode`.
  void PassBlock(SnapMode mode) {
    // Each call allocates a fresh handle and replaces whatever block the message held, so every
    // case starts from its own value.
    message.parameters = host::NewMemoryHandle(sizeof(SnapMode));
    *Mode() = mode;
  }
  // Views the handle's block as a SnapMode; only meaningful while message.parameters is non-null.
  SnapMode* Mode() const { return static_cast<SnapMode*>(*message.parameters); }
};

TEST_F(ModeDialogTest, HeldKeysChooseTheModeWithoutTheDialog) {
  struct Case {
    std::vector<int> keys;
    // Any other value is the mode the held keys must write without showing a dialog.
    SnapMode mode;  // 0: the dialog opens
  };
  const Case cases[] = {
      {{}, 0},
      {{'A'}, 0},
      {{kLeftWindows}, 1},
      {{kRightWindows}, 1},
      {{kShift}, 2},
      {{kAlt}, 3},
      {{kControl}, 4},
      // With several keys, Windows wins over Shift over Alt over Control...
      {{kControl, kShift}, 2},
      {{kControl, kAlt}, 3},
      {{kShift, kAlt}, 2},
      {{kShift, kLeftWindows}, 1},
      {{kControl, kRightWindows}, 1},
      {{kControl, kAlt, kShift}, 2},
      {{kControl, kShift, kRightWindows}, 1},
      // ...but Alt with a Windows key always asks.
      {{kAlt, kLeftWindows}, 0},
      {{kAlt, kRightWindows}, 0},
      {{kAlt, kLeftWindows, kShift}, 0},
      {{kAlt, kRightWindows, kControl, kShift}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    // All 256 entries start released, and the high bit 0x80 marks a key as down; for {kControl,
    // kShift}, Shift outranks Control, so mode 2 is written.
    unsigned char state[256] = {};
    for (int key : c.keys) state[key] = 0x80;
    SetKeyboardState(state);
    // Cleared per case so that the dialog count below belongs to this case alone.
    host::ClearShownDialogs();
    // If the dialog opens, the script closes it, so the dialog cases end cancelled rather than
    // waiting for input.
    Script("close");
    // Seeding 0 lets a cancelled dialog show the restored value and a held key show the value it
    // wrote.
    PassBlock(0);
    if (c.mode == 0) {
      EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kUserCancelled);
      EXPECT_EQ(Shown(kModeDialogName).size(), 1u);
      EXPECT_EQ(*Mode(), 0);
    } else {
      EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kNoError);
      EXPECT_TRUE(host::ShownDialogs().empty());
      EXPECT_EQ(*Mode(), c.mode);
    }
  }
}

// With no block, one is allocated and filled from lastMode 3, so radio item 5 starts on; OK (item
// 1) keeps 3.
TEST_F(ModeDialogTest, AMissingBlockIsCreatedAndSeededFromTheLastMode) {
  // Counting must be on before the call for CallCount to see the allocation.
  host::SwitchInstrumentsOn();
  lastMode = 3;
  const auto script = Script("expect 5 on; expect 3 off; expect 4 off; expect 6 off; click 1");
  EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kNoError);
  ASSERT_NE(message.parameters, nullptr);
  EXPECT_EQ(host::HandleSize(message.parameters), 2);
  EXPECT_EQ(*Mode(), 3);
  // Exactly one call to the memory suite's entry 0, the one that creates the block.
  EXPECT_EQ(host::CallCount(host::Suite::kMdMemory, 0), 1);
  EXPECT_EQ(script->Problems(), std::vector<std::string>{});

  // A held key writes into the new block too.
  message.parameters = nullptr;
  // Shift still writes mode 2 without a dialog when the block had to be created first.
  HoldKeys({kShift});
  EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kNoError);
  ASSERT_NE(message.parameters, nullptr);
  EXPECT_EQ(host::HandleSize(message.parameters), 2);
  EXPECT_EQ(*Mode(), 2);
}

// A passed block of 2 wins over lastMode 3: item 4 is on, the handle is not replaced and no memory
// call is made.
TEST_F(ModeDialogTest, ABlockPassedInKeepsItsValueWhateverTheLastMode) {
  host::SwitchInstrumentsOn();
  lastMode = 3;
  PassBlock(2);
  const tl::MemoryHandle passed = message.parameters;
  const auto script = Script("expect 4 on; expect 5 off; click 1");
  EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kNoError);
  EXPECT_EQ(message.parameters, passed);
  EXPECT_EQ(*Mode(), 2);
  EXPECT_EQ(host::CallCount(host::Suite::kMdMemory, 0), 0);
  EXPECT_EQ(script->Problems(), std::vector<std::string>{});
}

// Radio items 3 to 6 stand for modes 1 to 4: clicking item 5 and then OK stores 5 − 2 = 3.
TEST_F(ModeDialogTest, OkStoresTheModeOfTheRadioButtonOn) {
  struct Case {
    SnapMode before;
    const char* script;
    SnapMode after;
  };
  const Case cases[] = {
      {4, "click 3; click 1", 1},
      {1, "click 4; click 1", 2},
      {1, "click 5; click 1", 3},
      {2, "click 6; click 1", 4},
      {3, "click 1", 3},
      // A block outside 1 to 4 shows no radio button on, and OK then stores 1.
      {0, "expect 3 off; expect 4 off; expect 5 off; expect 6 off; click 1", 1},
      {5, "expect 3 off; expect 4 off; expect 5 off; expect 6 off; click 1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PassBlock(c.before);
    const auto script = Script(c.script);
    EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kNoError);
    EXPECT_EQ(*Mode(), c.after);
    EXPECT_EQ(script->Problems(), std::vector<std::string>{});
  }
}

// Cancel (item 2) or closing the dialog puts back the value the block held before, even after a
// radio button was clicked; item 8 opens the help, whose OK returns to the mode dialog.
TEST_F(ModeDialogTest, CancelAndClosingRestoreTheBlockAndAnswerStop) {
  struct Case {
    SnapMode before;
    const char* script;
  };
  const Case cases[] = {
      {3, "click 2"},
      {3, "click 6; click 2"},
      {1, "click 4; close"},
      {0, "click 5; close"},
      {2, "click 3; click 8; click 1; close"},
      {4, ""},  // nobody answers: the script closes the dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PassBlock(c.before);
    Script(c.script);
    EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kUserCancelled);
    EXPECT_EQ(*Mode(), c.before);
  }
}

// A failing call of the dialog suite means no dialog is shown, the block keeps 3 and neither of
// the two script steps is used.
TEST_F(ModeDialogTest, ADialogThatCannotRunRestoresTheBlockAndAnswersStop) {
  PassBlock(3);
  const auto script = Script("click 6; click 1");
  host::FailCall(host::Suite::kAdmDialog, 1, 1, tl::FourChar("Fail"));
  EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kUserCancelled);
  EXPECT_EQ(*Mode(), 3);
  EXPECT_TRUE(host::ShownDialogs().empty());
  EXPECT_EQ(script->Remaining(), 2u);
}

// The code from the failed allocation is handed back unchanged, with no block left behind and no
// dialog shown.
TEST_F(ModeDialogTest, AFailedAllocationIsAnsweredAtOnce) {
  const tl::ResultCode code = tl::FourChar("mem!");
  host::FailCall(host::Suite::kMdMemory, 0, 1, code);
  Script("click 1");
  EXPECT_EQ(ChooseSnapMode(&message, lastMode), code);
  EXPECT_EQ(message.parameters, nullptr);
  EXPECT_TRUE(host::ShownDialogs().empty());
}

// Opening the help twice, closed once with OK and once by closing, must leave the mode dialog's
// radio state and its help button text unchanged.
TEST_F(ModeDialogTest, HelpOpenedTwiceLeavesTheModeDialogAsItWas) {
  PassBlock(3);
  const auto script = Script(
      "click 8; expect dialog \"Help dialog\"; click 1;"
      "expect dialog \"Tidyline dialog\"; expect 5 on; expect 3 off; expect 4 off; expect 6 off;"
      "click 8; expect dialog \"Help dialog\"; close;"
      "expect dialog \"Tidyline dialog\"; expect 5 on; expect 8 text \"Help\"; click 1");
  EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kNoError);
  EXPECT_EQ(*Mode(), 3);
  EXPECT_EQ(script->Problems(), std::vector<std::string>{});
  EXPECT_EQ(script->Remaining(), 0u);

  ASSERT_EQ(Shown(kModeDialogName).size(), 1u);
  // Only OK gives 1; closing a dialog records 2, as help[1] shows.
  EXPECT_EQ(Shown(kModeDialogName)[0].result, 1);
  const std::vector<host::ShownDialog> help = Shown(kHelpDialogName);
  ASSERT_EQ(help.size(), 2u);
  for (const host::ShownDialog& shown : help) {
    // Both help openings use the same resource and caption.
    EXPECT_EQ(shown.resource, 16200);
    EXPECT_EQ(shown.caption, "Tidyline help");
    // The descriptions are in the host's font 2; headings and OK keep the dialog's.
    for (std::int32_t id : {6, 7, 8, 9}) EXPECT_EQ(shown.Item(id)->font, tl::kPaletteFont) << id;
    for (std::int32_t id : {1, 2, 3, 4, 5}) EXPECT_EQ(shown.Item(id)->font, tl::kDialogFont) << id;
  }
  EXPECT_EQ(help[0].result, 1);
  EXPECT_EQ(help[1].result, 2);
}

// The typed lines open the help, close it with OK and pick a mode, so the block goes from 1 to 3.
TEST_F(ModeDialogTest, APersonAtTheTerminalCanReadTheHelpAndChoose) {
  PassBlock(1);
  std::istringstream typed("h\no\n3\n\n");
  std::ostringstream screen;
  host::SetDialogUser(std::make_shared<host::TerminalUser>(typed, screen));
  EXPECT_EQ(ChooseSnapMode(&message, lastMode), tl::kNoError);
  EXPECT_EQ(*Mode(), 3);
  const std::string text = screen.str();
  const std::size_t help = text.find("+- Tidyline help ");
  // Searching from help + 1 skips the help frame's own heading, which also begins with "+-
  // Tidyline ", and finds the mode dialog drawn again.
  const std::size_t back = text.find("+- Tidyline ", help + 1);
  ASSERT_NE(help, std::string::npos);
  ASSERT_NE(back, std::string::npos);
  const std::string helpScreen = text.substr(help, back - help);
  for (const char* words :
       {"Horizontal and vertical", "Windows key", "Preferences constrain angle", "Shift key",
        "Object's dominant axis", "Alt key", "Just collapse control handles", "Control key", "<o: OK>"})
    EXPECT_NE(helpScreen.find(words), std::string::npos) << words;
  // The transcript states which way the help was closed.
  EXPECT_NE(text.find("(\"Tidyline help\" closed with OK)"), std::string::npos);
}

}  // namespace
}  // namespace tidyline_test
