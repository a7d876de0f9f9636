// Messages sent while another message is inside the plug-in: only the
// outermost one acquires and releases the suites, and "Reload" starts the
// count again.
#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/suites/basic.h"
#include "host/suites/filter.h"
#include "tests/support/plugin_test.h"

namespace {

using host::Suite;
using tidyline_test::PluginTest;

// Acquisitions and releases are counted as Basic slot 0 and slot 1 calls, one for each suite. An
// outermost message makes as many of each as the host offers suites.
class Nesting : public PluginTest {
 protected:
  int Suites() const { return static_cast<int>(host::OfferedSuites().size()); }
  int Acquisitions() const { return host::CallCount(Suite::kBasic, 0); }
  int Releases() const { return host::CallCount(Suite::kBasic, 1); }

  // What the host saw of a message sent from inside a suite call.
  struct Inner {
    bool sent = false;
    tl::ResultCode result = -1;
    int acquisitions = 0;
    int releases = 0;
    int heldBefore = 0;
    int heldAfter = 0;
  };

  // Sends `caller`/`selector` when the outer message makes its second string
  // comparison, which comes right after its acquisition of the suites.
  void SendInsideNextMessage(Inner& inner, const char* caller, const char* selector, bool reloadFirst = false) {
    // The hook fires on the second Basic slot 2 call. `inner` is captured by reference, so it must
    // outlive the outer Send. The counts are taken as differences around the nested Send, so only
    // the inner message's own acquisitions and releases are measured.
    host::OnCall(Suite::kBasic, 2, 2, [this, &inner, caller, selector, reloadFirst] {
      inner.sent = true;
      inner.heldBefore = static_cast<int>(host::HeldSuites().size());
      // The reload is sent before the counts are taken, so its calls do not enter the inner
      // message's numbers.
      if (reloadFirst) plugin.Send(tl::kCallerAccess, tl::kSelectorReload);
      const int acquisitions = Acquisitions();
      const int releases = Releases();
      inner.result = plugin.Send(caller, selector);
      inner.acquisitions = Acquisitions() - acquisitions;
      inner.releases = Releases() - releases;
      inner.heldAfter = static_cast<int>(host::HeldSuites().size());
    });
  }
};

TEST_F(Nesting, InnerMessageUsesTheOuterMessagesSuites) {
  Inner inner;
  SendInsideNextMessage(inner, "AI Menu", "AI Update");
  EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError);

  ASSERT_TRUE(inner.sent);
  EXPECT_EQ(inner.heldBefore, Suites()) << "the inner message must arrive while the outer one holds the suites";
  EXPECT_EQ(inner.result, tl::kNoError);
  EXPECT_EQ(inner.acquisitions, 0);
  EXPECT_EQ(inner.releases, 0);
  EXPECT_EQ(inner.heldAfter, Suites()) << "the inner message must not release the outer message's suites";
  EXPECT_EQ(Acquisitions(), Suites());
  EXPECT_EQ(Releases(), Suites());
  EXPECT_TRUE(host::HeldSuites().empty());

  // The plug-in saw two messages, the inner one at depth 2.
  ASSERT_EQ(plugin.Messages().size(), 2u);
  EXPECT_EQ(plugin.Messages()[0].depth, 1);
  EXPECT_EQ(plugin.Messages()[1].depth, 2);
}

TEST_F(Nesting, ReloadStartsTheCountAgain) {
  Inner inner;
  SendInsideNextMessage(inner, "AI Menu", "AI Update", /*reloadFirst=*/true);
  EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError);

  ASSERT_TRUE(inner.sent);
  EXPECT_EQ(inner.result, tl::kNoError);
  // The reload resets the nesting count while the outer message is still inside, so the inner
  // message acquires every suite itself.
  EXPECT_EQ(inner.acquisitions, Suites()) << "after Reload a message counts as outermost";
  EXPECT_EQ(inner.releases, Suites());
}

TEST_F(Nesting, InnerMessageDuringStartupLeavesStartupWhole) {
  bool sent = false;
  // The inner message is sent at the first Filter slot 0 call of start-up, while the outer message
  // holds every suite.
  host::OnCall(Suite::kFilter, 0, 1, [&] {
    sent = true;
    EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError);
  });
  EXPECT_EQ(plugin.Startup(), tl::kNoError);
  ASSERT_TRUE(sent);
  EXPECT_EQ(Acquisitions(), Suites() + 1) << "the outer acquisition and the settings' own";
  EXPECT_TRUE(host::HeldSuites().empty());
  EXPECT_EQ(host::InstalledFilters().size(), 1u);
  ASSERT_NE(Globals(), nullptr);
  // The filter count stays 1: the inner message did not disturb the installation.
  EXPECT_EQ(Globals()->filterCount, 1);
}

}  // namespace
