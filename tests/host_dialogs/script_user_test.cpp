// The scripted user: reading scripts, and what it records when the dialog
// does not go as the script expects.
#include "host/dialogs/dialog_manager.h"
#include "host/suites/tables.h"
#include "tests/support/ui_fixture.h"

namespace tidyline_test {
namespace {

using host::ParseScript;
using host::ScriptAction;

std::string Described(const std::vector<ScriptAction>& actions) {
  std::string text;
  // The described actions are joined with " | ", so a whole parse compares as one string; no
  // actions give the empty string.
  for (const ScriptAction& action : actions) text += (text.empty() ? "" : " | ") + host::Describe(action);
  return text;
}

TEST(ScriptParsing, ReadsEveryActionWithCommentsQuotesAndSeparators) {
  struct Case {
    const char* script;
    const char* actions;
  };
  // Newlines and semicolons both end an action and # starts a comment outside quotes. The word
  // item is optional, CRLF parses like LF, and quoted text keeps ;, # and escaped quotes. Describe
  // prints the canonical form.
  const Case cases[] = {
      {"", ""},
      {"  # only a comment\n\n", ""},
      {"click 5\nclick 1", "click 5 | click 1"},
      {"click item 5\nexpect item 3 on", "click 5 | expect 3 on"},
      {"click 5; click 1;", "click 5 | click 1"},
      {"close  # Escape\n", "close"},
      {"expect 3 on; expect 4 off", "expect 3 on | expect 4 off"},
      {"expect -1 text \"a; b # c\"", "expect -1 text \"a; b # c\""},
      {"expect 2 text \"say \\\"hi\\\"\"", "expect 2 text \"say \\\"hi\\\"\""},
      {"expect dialog \"Help dialog\"\r\nclick 1\r\n", "expect dialog \"Help dialog\" | click 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Described(ParseScript(c.script)), c.actions) << c.script;
}

TEST(ScriptParsing, RejectsMalformedScriptsNamingTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Messages count lines from 1. An id too large for an item, such as 99999999999, is rejected
  // like a non-number. A quote must close on its own line, and one still open at the end is
  // reported on the line where it began.
  const Case cases[] = {
      {"click", "script line 1: expected \"click N\""},
      {"click item", "script line 1: expected \"click N\""},
      {"click 1\nclick five", "script line 2: \"five\" is not an item id"},
      {"click 5x", "script line 1: \"5x\" is not an item id"},
      {"click 99999999999", "script line 1: \"99999999999\" is not an item id"},
      {"click 1 2", "script line 1: expected \"click N\""},
      {"press 1", "script line 1: unknown action \"press\" (click, close or expect)"},
      {"close 2", "script line 1: expected \"close\" alone"},
      {"expect 3",
       "script line 1: expected \"expect N on\", \"expect N off\", \"expect N text\" or \"expect dialog\""},
      {"expect 3 text", "script line 1: expected expect N text \"TEXT\""},
      {"expect dialog", "script line 1: expected expect dialog \"NAME\""},
      {"\n\nexpect 3 text \"open", "script line 3: a quoted text does not end"},
      {"expect 3 text \"open\nclick 1\"", "script line 1: a quoted text does not end on its line"},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.script);
      // Any script that parses without throwing fails the test.
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const host::ScriptError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.script;
    }
  }
}

class ScriptUserTest : public UiTest {
 protected:
  std::int32_t RunModeDialog() {
    // There is no init procedure and no user data, so the script sees the template's own state.
    return host::kAdmDialogTable.Modal(TestPlugin(), "Probe", 16100, 0, nullptr, nullptr);
  }
};

TEST_F(ScriptUserTest, FailedExpectationsAndRefusedClicksAreRecordedAndTheScriptGoesOn) {
  // The script keeps going after each failed expectation or refused click: the two later
  // expectations hold, and the final click 1 ends the dialog with 1.
  const auto script = Script(
      "expect 3 on; expect 7 text \"Which axis?\"; expect 99 on; expect dialog \"Other\";"
      "click 7; click 42; expect 7 text \"Square objects along which axis?\"; expect 3 off; click 1");
  EXPECT_EQ(RunModeDialog(), 1);
  // Each problem names the dialog it happened in; only the six failing actions appear.
  EXPECT_EQ(script->Problems(),
            (std::vector<std::string>{
                "in \"Probe\": expect 3 on failed: it is off",
                "in \"Probe\": expect 7 text \"Which axis?\" failed: its text is \"Square objects along "
                "which axis?\"",
                "in \"Probe\": expect 99 on failed: there is no such item",
                "in \"Probe\": expect dialog \"Other\" failed: the dialog on top is \"Probe\"",
                "in \"Probe\": item 7 is a static text and cannot be clicked",
                "in \"Probe\": the dialog has no item 42",
            }));
  EXPECT_FALSE(script->RanOut());
}

TEST_F(ScriptUserTest, AScriptThatRunsOutClosesTheDialogAndSaysSo) {
  // The click on 4 and the passing expect use up the script, so the scripted user then closes the
  // dialog and records one problem.
  const auto script = Script("click 4; expect 4 on");
  EXPECT_EQ(RunModeDialog(), 2);
  EXPECT_TRUE(script->RanOut());
  EXPECT_EQ(script->Problems(),
            std::vector<std::string>{"in \"Probe\": the script ran out of actions; the dialog was closed"});
  ASSERT_EQ(host::ShownDialogs().size(), 1u);
  // The closed dialog's result, 2, is the same as Cancel's.
  EXPECT_EQ(host::ShownDialogs()[0].result, 2);
}

}  // namespace
}  // namespace tidyline_test
