// Unloading and reloading under load: thousands of messages of every kind,
// picked at random (with a fixed seed), with the library really closed and
// opened again between random ones, and messages nested inside dialogs and
// inside the plug-in's suite calls. After every message the globals block,
// the last mode, the invocation's mode and the installed filter's handle are
// exactly what a model of the session says, and every suite is released. At
// shutdown nothing is left behind. (That shutdown writes the last mode out is
// shown by the settings tests.)
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/core/keyboard.h"
#include "host/core/trace.h"
#include "host/dialogs/dialog_manager.h"
#include "host/document/document.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "host/suites/md_memory.h"
#include "host/suites/preference.h"
#include "tests/hardening/scripted_run.h"
#include "tests/support/plugin_test.h"

namespace hardening {
namespace {

using tidyline::SnapMode;

// What the user does in the mode dialog this time; every other dialog is
// closed with OK. Records which mode the mode dialog opened on.
class StressUser final : public host::DialogUser {
 public:
  SnapMode choose = 1;
  bool cancel = false;
  bool help = false;
  std::vector<SnapMode> openedOn;  // one per mode dialog shown

  void Opened(const host::DialogState& dialog) override {
    actions_[dialog.ref] = 0;
    if (dialog.name != tl::kModeDialogName) return;
    SnapMode on = 0;
    for (SnapMode m = 1; m <= 4; ++m)
      if (const host::ItemState* radio = dialog.FindItem(m + 2); radio != nullptr && radio->on) on = m;
    openedOn.push_back(on);
  }

  host::UserAction NextAction(const host::DialogState& dialog) override {
    const int n = actions_[dialog.ref]++;
    if (dialog.name != tl::kModeDialogName) return n == 0 ? host::UserAction::Click(1) : host::UserAction::Close();
    std::vector<host::UserAction> plan{host::UserAction::Click(choose + 2)};
    if (help) plan.push_back(host::UserAction::Click(8));
    plan.push_back(host::UserAction::Click(cancel ? 2 : 1));
    return n < static_cast<int>(plan.size()) ? plan[n] : host::UserAction::Close();
  }

 private:
  std::map<tl::DialogRef, int> actions_;
};

// The session as the host and the user see it.
struct Model {
  SnapMode lastMode = 1;
  std::optional<SnapMode> parameters;  // the block the host keeps for the filter
};

enum class Message { kKeyParameters, kDialogParameters, kGo, kAbout, kMenuUpdate, kMenuGo, kUnknown, kCount };
enum class Nested { kAbout, kMenuUpdate, kUnknown, kGo, kCount };

struct HookPoint {
  host::Suite suite;
  int slot;
};
// Inside dialogs (their init procedures), inside a filter run's suite calls,
// and inside the entry point's string compares, before it acquires anything.
const HookPoint kHookPoints[] = {{host::Suite::kAdmDialog, 68}, {host::Suite::kAdmItem, 86},
                                 {host::Suite::kPath, 2},       {host::Suite::kArt, 13},
                                 {host::Suite::kBasic, 2},      {host::Suite::kMatchingArt, 1}};

class ReloadUnderLoad : public tidyline_test::PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    WritePreferences("Tidyline/mode=1\n");
    host::SetHostPreference(host::kConstrainAngleKey, 30.0);
    BuildDocument(true);
    for (const tl::ArtHandle art : host::ArtInDocumentOrder())
      if (host::HoldsSegments(host::ArtType(art))) paths_.push_back(art);
    user_ = std::make_shared<StressUser>();
    host::SetDialogUser(user_);
  }

  // Puts direction points back off the anchors, so that a run shows.
  void Curl() {
    for (const tl::ArtHandle path : paths_) {
      std::vector<tl::SegmentRecord> segments(host::PathSegments(path).begin(), host::PathSegments(path).end());
      for (tl::SegmentRecord& s : segments) s.out = {s.anchor.x + 1.0f, s.anchor.y + 1.0f};
      host::SetPathSegments(path, segments);
    }
  }
  bool AllStraight() const {
    for (const tl::ArtHandle path : paths_)
      for (const tl::SegmentRecord& s : host::PathSegments(path))
        if (std::memcmp(&s.out, &s.anchor, sizeof s.anchor) != 0) return false;
    return true;
  }

  tl::ResultCode SendNested(Nested kind) {
    ++nested_;
    switch (kind) {
      case Nested::kAbout: return plugin.About();
      case Nested::kMenuUpdate: return plugin.Send("AI Menu", "AI Update");
      case Nested::kUnknown: return plugin.Send("Some Caller", "Some Selector");
      case Nested::kGo:
        // A run inside a run: it records the mode of the parameters the host
        // holds now (the outer message's, or none yet).
        model_.lastMode = model_.parameters.value_or(model_.lastMode);
        return plugin.Go(FirstFilter());
      case Nested::kCount: break;
    }
    return tl::kNoError;
  }

  std::vector<tl::ArtHandle> paths_;
  std::shared_ptr<StressUser> user_;
  Model model_;
  int nested_ = 0;
};

TEST_F(ReloadUnderLoad, GlobalsModeAndFilterSurviveEveryReload) {
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  const tl::FilterHandle filter = FirstFilter();
  ASSERT_NE(filter, nullptr);
  void* const block = host::FindBlock(tl::kGlobalsBlockName);
  ASSERT_NE(block, nullptr);
  std::vector<unsigned char> pristine(sizeof(tidyline::PluginGlobals));
  std::memcpy(pristine.data(), block, pristine.size());
  ASSERT_EQ(static_cast<const tidyline::PluginGlobals*>(block)->filters[0], filter);

  std::mt19937 random(20240611u);
  auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
  auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };

  constexpr int kMessages = 3000;
  int reloads = 0;
  for (int i = 0; i < kMessages; ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    if (chance(8)) {
      ASSERT_EQ(plugin.Unload(), "");
      ASSERT_EQ(plugin.GlobalsSlot(), block) << "the host holds the block while the library is closed";
      ASSERT_FALSE(plugin.IsLoaded());
      ASSERT_EQ(plugin.Reload(), "");
      ++reloads;
    }
    // Now and then a message arrives while this one is inside the plug-in.
    host::ResetInstruments();
    if (chance(25)) {
      const HookPoint at = kHookPoints[pick(std::size(kHookPoints))];
      const auto kind = static_cast<Nested>(pick(static_cast<int>(Nested::kCount)));
      host::OnCall(at.suite, at.slot, 1 + pick(3), [this, kind] {
        EXPECT_NE(plugin.Unload(), "") << "the library was closed under a message";
        const tl::ResultCode nested = SendNested(kind);
        EXPECT_EQ(nested, tl::kNoError) << "nested message " << static_cast<int>(kind);
      });
    }

    const auto message = static_cast<Message>(pick(static_cast<int>(Message::kCount)));
    tl::ResultCode expected = tl::kNoError;
    tl::ResultCode result = tl::kNoError;
    switch (message) {
      case Message::kKeyParameters: {
        const SnapMode key = static_cast<SnapMode>(1 + pick(4));
        host::ModifierKeys keys;
        keys.windows = key == 1, keys.shift = key == 2, keys.alt = key == 3, keys.control = key == 4;
        host::SetModifierKeys(keys);
        result = plugin.GetParameters(filter);
        host::SetModifierKeys({});
        model_.parameters = key;
        break;
      }
      case Message::kDialogParameters: {
        user_->choose = static_cast<SnapMode>(1 + pick(4));
        user_->cancel = chance(20);
        user_->help = chance(30);
        const std::size_t shown = user_->openedOn.size();
        const SnapMode opensOn = model_.parameters.value_or(model_.lastMode);
        result = plugin.GetParameters(filter);
        ASSERT_EQ(user_->openedOn.size(), shown + 1);
        EXPECT_EQ(user_->openedOn.back(), opensOn) << "the mode the dialog opened on";
        model_.parameters = user_->cancel ? opensOn : user_->choose;
        if (user_->cancel) expected = tl::kUserCancelled;
        break;
      }
      case Message::kGo:
        Curl();
        model_.lastMode = model_.parameters.value_or(model_.lastMode);
        result = plugin.Go(filter);
        EXPECT_TRUE(AllStraight()) << "the filter did not run";
        break;
      case Message::kAbout: result = plugin.About(); break;
      case Message::kMenuUpdate: result = plugin.Send("AI Menu", "AI Update"); break;
      case Message::kMenuGo:
        result = plugin.Send("AI Menu", "AI Go");
        expected = tl::kNoSelection;
        break;
      case Message::kUnknown: result = plugin.Send("Some Caller", "Some Selector"); break;
      case Message::kCount: break;
    }
    ASSERT_EQ(result, expected) << "message kind " << static_cast<int>(message);
    ASSERT_EQ(plugin.Depth(), 0);

    // The block, its filter handle and its last mode, exactly as the model says.
    ASSERT_EQ(host::FindBlock(tl::kGlobalsBlockName), block);
    std::vector<unsigned char> expectedBytes = pristine;
    std::memcpy(expectedBytes.data() + offsetof(tidyline::PluginGlobals, lastMode), &model_.lastMode,
                sizeof model_.lastMode);
    ASSERT_EQ(std::memcmp(block, expectedBytes.data(), expectedBytes.size()), 0)
        << "globals block: last mode " << static_cast<const tidyline::PluginGlobals*>(block)->lastMode
        << ", expected " << model_.lastMode;
    const tl::MemoryHandle parameters = plugin.Parameters(filter);
    ASSERT_EQ(parameters != nullptr, model_.parameters.has_value());
    if (parameters != nullptr) {
      ASSERT_EQ(*static_cast<const SnapMode*>(*parameters), *model_.parameters);
    }
    ASSERT_TRUE(host::HeldSuites().empty()) << host::HeldSuites().front().name << " still held";
  }
  host::ResetInstruments();
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  EXPECT_TRUE(host::LiveBlocks().empty());
  EXPECT_TRUE(host::LiveHandles().empty());
  EXPECT_TRUE(host::HeldSuites().empty());
  EXPECT_GT(reloads, 0);
  EXPECT_GT(nested_, 0);
  std::cout << "[ reload   ] " << kMessages << " messages, " << nested_ << " nested, " << reloads
            << " unloads and reloads\n";
}

}  // namespace
}  // namespace hardening
