// Whole uses of the filter through the loaded library, as a user makes them:
// the host starts the plug-in, the user picks a mode in the dialog, the filter
// runs on the document, and the host shuts the plug-in down.
#include <cmath>
#include <vector>

#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/recording.h"
#include "host/dialogs/script_user.h"
#include "host/document/document.h"
#include "host/suites/preference.h"
#include "tests/support/plugin_test.h"
#include "tidyline/plugin_names.h"

namespace tidyline_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A hand-drawn quadrilateral: a 40 by 20 rectangle turned by 30 degrees, its
// corners a little off and its sides slightly curved.
std::vector<tl::SegmentRecord> CrookedRectangle() {
  const double turn = 30.0 * kPi / 180.0;
  const double corners[4][2] = {{0, 0}, {40.6, 0.3}, {40.2, 19.5}, {-0.4, 20.4}};
  std::vector<tl::SegmentRecord> segments;
  for (const auto& corner : corners) {
    const auto x = static_cast<float>(corner[0] * std::cos(turn) - corner[1] * std::sin(turn) + 100);
    const auto y = static_cast<float>(corner[0] * std::sin(turn) + corner[1] * std::cos(turn) + 50);
    segments.push_back({{x, y}, {x - 1.5f, y + 0.7f}, {x + 1.5f, y - 0.7f}, 0});
  }
  return segments;
}

class WholeUse : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    host::ResetDocument();
  }
  void TearDown() override {
    host::ResetDocument();
    PluginTest::TearDown();
  }
};

TEST_F(WholeUse, TheModeChosenInTheDialogStraightensThePath) {
  const tl::ArtHandle path = host::AddPath(host::DocumentRoot(), CrookedRectangle(), true);
  host::SetSelected(path, true);

  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  const auto user = std::make_shared<host::ScriptUser>(host::ParseScript(
      "expect dialog \"Tidyline dialog\"; expect 3 on; click 5; expect 5 on; expect 3 off; click 1"));
  host::SetDialogUser(user);
  ASSERT_EQ(plugin.GetParameters(FirstFilter()), tl::kNoError);
  EXPECT_EQ(*static_cast<const tidyline::SnapMode*>(*plugin.Parameters(FirstFilter())),
            tidyline::kModeDominantAxis);
  ASSERT_EQ(plugin.Go(FirstFilter()), tl::kNoError);
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);

  EXPECT_EQ(user->Problems(), std::vector<std::string>{});
  ASSERT_EQ(host::ShownDialogs().size(), 1u) << "the mode dialog, and no error dialog";
  EXPECT_EQ(host::ShownDialogs()[0].result, 1);

  // The run went the way the dialog chose: along the drawing's own axis, about
  // 30 degrees, where the page's would be 0 (how it snaps there is the
  // engine's tests'), and the curves are gone.
  const std::optional<host::ArtTag> tag = host::FindArtTag(path, tl::kAxisTagName);
  ASSERT_TRUE(tag.has_value());
  EXPECT_NEAR(std::stod(std::string(tag->value)) * 180.0 / kPi, 30.0, 2.0) << tag->value;
  const auto segments = host::PathSegments(path);
  ASSERT_EQ(segments.size(), 4u);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(segments[i].in.x, segments[i].anchor.x);
    EXPECT_EQ(segments[i].in.y, segments[i].anchor.y);
    EXPECT_EQ(segments[i].out.x, segments[i].anchor.x);
    EXPECT_EQ(segments[i].out.y, segments[i].anchor.y);
  }
}

TEST_F(WholeUse, NothingSelectedIsShownInTheErrorDialogAndReachesTheHost) {
  host::AddPath(host::DocumentRoot(), CrookedRectangle(), true);  // not selected

  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  host::SetDialogUser(std::make_shared<host::ScriptUser>(host::ParseScript("click 1; click 1")));
  ASSERT_EQ(plugin.GetParameters(FirstFilter()), tl::kNoError);
  EXPECT_EQ(plugin.Go(FirstFilter()), tl::kNoSelection);
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);

  const std::vector<host::ShownDialog> errors = host::ShownDialogsNamed(tl::kErrorDialogName);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Item(2)->text, "The selection is not valid for this filter.");
  EXPECT_EQ(errors[0].Item(3)->text, "!sel");
  EXPECT_EQ(errors[0].result, 1);
}

TEST_F(WholeUse, CancelInTheDialogStopsTheUseSilently) {
  WritePreferences("Tidyline/mode=2\n");
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  host::SetDialogUser(std::make_shared<host::ScriptUser>(host::ParseScript("expect 4 on; click 6; click 2")));
  EXPECT_EQ(plugin.GetParameters(FirstFilter()), tl::kUserCancelled);
  EXPECT_EQ(*static_cast<const tidyline::SnapMode*>(*plugin.Parameters(FirstFilter())),
            tidyline::kModeConstrainAngle);
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_EQ(host::ShownDialogs().size(), 1u) << "no error dialog for a cancel";
}

}  // namespace
}  // namespace tidyline_test
