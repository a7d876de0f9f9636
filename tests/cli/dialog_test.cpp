// How the mode is chosen: the dialog on the remembered mode, --mode, held
// keys, and the person at the terminal, who may also cancel.
#include <cstdio>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

// A path that every mode leaves differently: hv snaps it, collapse keeps its
// anchors; the remembered mode after the run tells which one ran.
const std::string kPath = Svg(R"(<path id="p" d="M0 0 L10 1 L11 12"/>)");
constexpr const char* kSnapped = "M0 0.5 L10.5 0.5 L10.5 12";
constexpr const char* kCollapsed = "M0 0 L10 1 L11 12";

using DialogTest = CommandTest;

TEST_F(DialogTest, WithoutModeTheDialogIsAcceptedOnTheRememberedMode) {
  Write("in.svg", kPath);
  Write("prefs", "Tidyline/mode=4\n");
  Result result = Run({"in.svg", "-o", "out.svg", "--prefs", "prefs"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(AttributeOf(Read("out.svg"), "p", "d"), kCollapsed);

  // --mode is remembered for the next run.
  ASSERT_EQ(Run({"in.svg", "-o", "out.svg", "--prefs", "prefs", "--mode", "hv"}).status, 0);
  EXPECT_NE(Read("prefs").find("Tidyline/mode=1\n"), std::string::npos) << Read("prefs");
  result = Run({"in.svg", "-o", "out.svg", "--prefs", "prefs"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(AttributeOf(Read("out.svg"), "p", "d"), kSnapped);
}

TEST_F(DialogTest, ThePreferenceFileDefaultsToTheXdgConfigFolder) {
  Write("in.svg", kPath);
  const std::string config = (folder() / "config").string();
  ASSERT_EQ(Run({"in.svg", "-o", "out.svg", "--mode", "collapse"}, "", {{"XDG_CONFIG_HOME", config}}).status, 0);
  EXPECT_EQ(Read("config/tidyline/preferences").find("Tidyline/mode=4\n") != std::string::npos, true)
      << Read("config/tidyline/preferences");
  const Result result = Run({"in.svg", "-o", "out.svg"}, "", {{"XDG_CONFIG_HOME", config}});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(AttributeOf(Read("out.svg"), "p", "d"), kCollapsed);
}

// Each --key reaches the keyboard as its own modifier, and repeated ones are
// held together. Which held keys choose which mode, and which open the dialog
// after all, is the mode dialog's own rule (tests/ui/mode_dialog_test.cpp).
TEST_F(DialogTest, EachHeldKeyReachesTheKeyboard) {
  struct Case {
    std::vector<std::string> keys;
    std::string mode;  // the mode the run used, as the preference file keeps it
  };
  const std::vector<Case> cases = {
      {{"win"}, "1"}, {{"shift"}, "2"}, {{"alt"}, "3"}, {{"ctrl"}, "4"},
      {{"alt", "win"}, "4"},  // both held: the dialog opens after all, and --mode picks collapse there
  };
  Write("in.svg", kPath);
  for (const Case& c : cases) {
    std::string trace;
    Write("prefs", "");
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--prefs", "prefs", "--constrain-angle", "0"};
    for (const std::string& key : c.keys) {
      args.insert(args.end(), {"--key", key});
      trace += key + " ";
    }
    const bool dialog = c.keys == std::vector<std::string>{"alt", "win"};
    if (dialog) args.insert(args.end(), {"--mode", "collapse"});
    SCOPED_TRACE(trace);
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(Read("prefs").find("Tidyline/mode=" + c.mode + "\n"), std::string::npos) << Read("prefs");
  }
}

TEST_F(DialogTest, ModeWithAKeyThatSkipsTheDialogSaysItWasNotUsed) {
  Write("in.svg", kPath);
  const Result result = Run({"in.svg", "-o", "out.svg", "--prefs", "prefs", "--key", "ctrl", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("--mode was not used"), std::string::npos) << result.err;
  EXPECT_EQ(AttributeOf(Read("out.svg"), "p", "d"), kCollapsed);
}

TEST_F(DialogTest, ThePersonAtTheTerminalPicksOrCancels) {
  Write("in.svg", kPath);
  struct Case {
    std::string answers;
    int status;
    const char* d;  // nullptr: no output
  };
  const std::vector<Case> cases = {
      {"1\n\n", 0, kSnapped},  // radio button 1, then Enter for OK
      {"o\n", 0, kCollapsed},  // OK on the remembered mode
      {"c\n", 3, nullptr},     // the Cancel button
      {"Cancel\n", 3, nullptr},  // not an answer; the end of the input then closes the dialog
      {"", 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Write("prefs", "Tidyline/mode=4\n");
    std::remove((folder() / "out.svg").c_str());
    const Result result = Run({"in.svg", "-o", "out.svg", "--prefs", "prefs", "--interactive"}, c.answers);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find("Square objects along which axis?"), std::string::npos) << result.err;
    if (c.d == nullptr) {
      EXPECT_FALSE(Exists("out.svg"));
      EXPECT_NE(result.err.find("cancelled"), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(AttributeOf(Read("out.svg"), "p", "d"), c.d);
    }
  }
  EXPECT_NE(Read("prefs").find("Tidyline/mode=4\n"), std::string::npos) << "a cancel keeps the remembered mode";
}

}  // namespace
}  // namespace tidyline_cli_test
