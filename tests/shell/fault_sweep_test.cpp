// Every failable host call of a start-up and shutdown, failed in turn: the
// plug-in must pass the failure up unchanged, never crash, and give back what
// it holds. The library is unloaded and reloaded between the two, so the host
// holds the globals block's address when "Shutdown" arrives.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "host/suites/md_memory.h"
#include "tests/support/plugin_test.h"

namespace {

using host::Suite;
using tidyline_test::PluginTest;

// "S!Fd" is passed to the host silently; any other code is also reported,
// which adds the error report's own host calls after each failure.
const tl::ResultCode kSweepCodes[] = {tl::kSuiteNotFound, tl::FourChar("Swp!")};

class FaultSweep : public PluginTest, public ::testing::WithParamInterface<tl::ResultCode> {};

TEST_P(FaultSweep, EveryFailedCallOfStartupAndShutdownIsHandled) {
  const tl::ResultCode injected = GetParam();
  host::SwitchInstrumentsOn();
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  ASSERT_EQ(plugin.Unload(), "");
  ASSERT_EQ(plugin.Reload(), "");
  ASSERT_EQ(plugin.Shutdown(), tl::kNoError);
  const int calls = host::FailableCallCount();
  ASSERT_GT(calls, 0);

  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("failable call " + std::to_string(nth));
    RestartHost();
    host::FailNthCall(nth, injected);
    const tl::ResultCode startup = plugin.Startup();
    ASSERT_EQ(plugin.Unload(), "");
    ASSERT_EQ(plugin.Reload(), "");
    const int acquisitionsBefore = host::CallCount(Suite::kBasic, 0);
    const tl::ResultCode shutdown = plugin.Shutdown();
    // The handler runs once all 19 suites are held, and acquires more itself.
    const bool shutdownHandled =
        host::CallCount(Suite::kBasic, 0) - acquisitionsBefore > static_cast<int>(host::OfferedSuites().size());
    ASSERT_EQ(host::FaultsFired(), 1);
    const auto failed = std::find_if(host::CallLog().begin(), host::CallLog().end(),
                                     [&](const host::CallRecord& call) { return call.result == injected; });
    ASSERT_NE(failed, host::CallLog().end());
    SCOPED_TRACE("failed " + host::FormatCall(*failed));

    EXPECT_TRUE(startup == tl::kNoError || startup == injected) << host::DescribeCode(startup);
    EXPECT_TRUE(shutdown == tl::kNoError || shutdown == injected) << host::DescribeCode(shutdown);
    if (shutdownHandled) {
      EXPECT_EQ(plugin.GlobalsSlot(), nullptr);
    }
    EXPECT_TRUE(host::LiveHandles().empty());
    // A failed release is the one failure that leaves suites held.
    if (!(failed->suite == Suite::kBasic && failed->slot == 1)) {
      EXPECT_TRUE(host::HeldSuites().empty());
    }
    // A failed free is ignored by design; otherwise a clean shutdown frees the block.
    if (shutdown == tl::kNoError && !(failed->suite == Suite::kBlocks && failed->slot == 1)) {
      EXPECT_TRUE(host::LiveBlocks().empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, FaultSweep, ::testing::ValuesIn(kSweepCodes),
                         [](const auto& info) { return info.param == tl::kSuiteNotFound ? "Silent" : "Reported"; });

}  // namespace
