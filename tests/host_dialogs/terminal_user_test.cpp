// The terminal user: the dialog drawn as text, answered line by line.
#include "host/dialogs/terminal_user.h"

#include <sstream>

#include "host/dialogs/dialog_manager.h"
#include "host/suites/tables.h"
#include "tests/support/ui_fixture.h"

namespace tidyline_test {
namespace {

const tl::AdmDialogSuite& Dialogs() { return host::kAdmDialogTable; }
const tl::AdmItemSuite& Items() { return host::kAdmItemTable; }

std::int32_t TurnOnSecondMode(tl::DialogRef dialog) {
  Items().SetBooleanValue(Dialogs().GetItem(dialog, 4), 1);
  return 0;
}

class TerminalUserTest : public UiTest {
 protected:
  // Runs the mode dialog with `answers` typed in; returns the result.
  std::int32_t Type(const std::string& answers) {
    input.clear();
    input.str(answers);
    host::SetDialogUser(std::make_shared<host::TerminalUser>(input, output, 60));
    return Dialogs().Modal(TestPlugin(), "Probe", 16100, 0, TurnOnSecondMode, nullptr);
  }
  std::istringstream input;
  std::ostringstream output;
};

TEST_F(TerminalUserTest, DrawsTheDialogFromItsTemplateAndState) {
  EXPECT_EQ(Type("o\n"), 1);
  EXPECT_EQ(output.str(),
            "\n"
            "+- Tidyline -----------------------------------------------+\n"
            "| Square objects along which axis?                         |\n"
            "| 1 ( ) Horizontal and vertical                            |\n"
            "| 2 (*) Preferences constrain angle                        |\n"
            "| 3 ( ) Object's dominant axis                             |\n"
            "| 4 ( ) Just collapse control handles                      |\n"
            "|                                                          |\n"
            "| [h: Help]  [c: Cancel]  <o: OK>                          |\n"
            "+----------------------------------------------------------+\n"
            "Choose 1-4, press h, c or o; Enter for OK; Esc closes> "
            "(\"Tidyline\" closed with OK)\n");
}

TEST_F(TerminalUserTest, AnswersChooseRadioButtonsAndPressButtons) {
  struct Case {
    const char* typed;
    std::int32_t result;
    std::int32_t radioOn;  // the radio button on at the end
  };
  const Case cases[] = {
      {"3\no\n", 1, 5}, {" 4 \n\n", 1, 6},  // Enter presses the default button
      {"1\nC\n", 2, 3}, {"1\nesc\n", 2, 3},
      {"\x1b\n", 2, 4}, {"3\n", 2, 5},        // the end of the input closes the dialog
      {"", 2, 4},       {"h\nh\no\n", 1, 4},  // Help has no notifier here: nothing happens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    host::ClearShownDialogs();
    output.str("");
    EXPECT_EQ(Type(c.typed), c.result);
    const host::ShownDialog& shown = host::ShownDialogs().at(0);
    // The recording holds the state after init; redraws show the final one.
    EXPECT_TRUE(shown.Item(4)->on);
    const std::string last = output.str().substr(output.str().rfind("+- Tidyline"));
    for (std::int32_t id = 3; id <= 6; ++id) {
      const std::string mark = (id == c.radioOn ? "(*) " : "( ) ") + shown.Item(id)->text;
      EXPECT_NE(last.find(mark), std::string::npos) << mark;
    }
  }
}

TEST_F(TerminalUserTest, AnUnknownAnswerIsSaidAndAskedAgain) {
  EXPECT_EQ(Type("z\n9\n2\no\n"), 1);
  const std::string text = output.str();
  EXPECT_NE(text.find("No item answers \"z\"."), std::string::npos);
  EXPECT_NE(text.find("No item answers \"9\"."), std::string::npos);
  EXPECT_EQ(host::ShownDialogs().at(0).result, 1);
}

}  // namespace
}  // namespace tidyline_test
