// The about box, shown through the entry point as the host asks for it.
#include "ui/about_dialog.h"

#include <string>

#include "shell/entry.h"
#include "tests/support/ui_fixture.h"

namespace tidyline_test {
namespace {

class AboutDialogTest : public UiTest {};

// The script expects the dialog named "About Dialog" and clicks item 1. The only dialog recorded
// must be the about box itself, with its caption, its 4 items and the major version in its text.
TEST_F(AboutDialogTest, OkClosesTheBoxAndTheHostHearsNoError) {
  const auto script = Script("expect dialog \"About Dialog\"; click 1");
  EXPECT_EQ(PluginMain(tl::kCallerInterface, tl::kSelectorAbout, &message), tl::kNoError);
  EXPECT_EQ(script->Problems(), std::vector<std::string>{});
  ASSERT_EQ(host::ShownDialogs().size(), 1u);  // no error dialog followed
  const host::ShownDialog& about = host::ShownDialogs()[0];
  EXPECT_EQ(about.resource, 16050);
  EXPECT_EQ(about.caption, "About Tidyline");
  EXPECT_EQ(about.result, 1);
  ASSERT_EQ(about.items.size(), 4u);
  EXPECT_EQ(about.items[1].text, "Tidyline, v " + std::to_string(TIDYLINE_VERSION_MAJOR));
  EXPECT_EQ(about.Item(4)->picture, 16502);
}

TEST_F(AboutDialogTest, TheModalResultIsTheItemThatClosedTheBox) {
  Script("click 1");
  // The modal result is the number of the closing item: clicking item 1 gives 1, and closing the
  // window gives 2.
  EXPECT_EQ(tidyline::ShowAboutDialog(&message), 1);
  Script("close");
  EXPECT_EQ(tidyline::ShowAboutDialog(&message), 2);
}

}  // namespace
}  // namespace tidyline_test
