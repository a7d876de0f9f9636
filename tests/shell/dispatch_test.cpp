// Which messages the entry point handles, whether it holds the suites around
// them, and what code reaches the host.
#include <gtest/gtest.h>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/basic.h"
#include "host/suites/tables.h"
#include "tests/support/case_name.h"
#include "tests/support/plugin_test.h"

namespace {

using host::Suite;
using tidyline_test::PluginTest;

struct DispatchCase {
  const char* caller;
  const char* selector;
  // Whether the entry point acquires every offered suite before handling the message and releases
  // them afterwards.
  bool acquiresSuites;
  tl::ResultCode code;
};

// Lets gtest print a failing case as its caller and selector in quotes.
void PrintTo(const DispatchCase& c, std::ostream* out) { *out << '"' << c.caller << "\" / \"" << c.selector << '"'; }

// Messages that need no installed filter and no dialog. The filter messages
// carry no filter handle, so they match no installed filter.
const DispatchCase kDispatch[] = {
    {"SP Access", "Unload", false, 0},
    {"SP Access", "Reload", false, 0},
    {"SP Access", "Startup", false, 0},
    {"SP Access", "Flush", false, 0},
    {"SP Interface", "Purge", true, 0},
    {"SP Interface", "AI Go", true, 0},
    {"AI Menu", "AI Update", true, 0},
    {"AI Menu", "AI Get Parameters", true, 0},
    {"AI Filter", "AI Get Parameters", true, 0},
    {"AI Filter", "AI Go", true, 0},
    {"AI Filter", "AI Update", true, 0},
    {"AI Tool", "AI Go", true, 0},
    {"", "", true, 0},
};

class Dispatch : public PluginTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, AnswersItsCodeAndHoldsSuitesOnlyAroundHandledMessages) {
  const DispatchCase& c = GetParam();
  host::SwitchInstrumentsOn();
  EXPECT_EQ(plugin.Send(c.caller, c.selector), c.code) << host::DescribeCode(c.code);

  // A handled message acquires each offered suite once with slot 0 and releases it once with slot
  // 1; a message that is not handled calls neither slot.
  const int suites = c.acquiresSuites ? static_cast<int>(host::OfferedSuites().size()) : 0;
  EXPECT_EQ(host::CallCount(Suite::kBasic, 0), suites);
  EXPECT_EQ(host::CallCount(Suite::kBasic, 1), suites);
  EXPECT_TRUE(host::HeldSuites().empty());
  // Without acquisition, the log must hold only slot-2 calls of the basic suite.
  if (!c.acquiresSuites) {
    // "SP Access" notices touch nothing but the string comparison.
    for (const host::CallRecord& call : host::CallLog())
      EXPECT_TRUE(call.suite == Suite::kBasic && call.slot == 2) << host::FormatCall(call);
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, Dispatch, ::testing::ValuesIn(kDispatch), [](const auto& info) {
  const std::string name =
      tidyline_test::CaseName(std::string(info.param.caller) + " " + info.param.selector);
  // The row with an empty caller and selector would get an empty name, and gtest does not accept
  // an empty test name.
  return name.empty() ? std::string("NoCallerNoSelector") : name;
});

class DispatchReport : public PluginTest {};

TEST_F(DispatchReport, MenuGoAnswersNoSelectionAndShowsIt) {
  host::SwitchInstrumentsOn();
  // A menu run without a filter answers kNoSelection, unlike the filter rows in the table, which
  // answer 0.
  EXPECT_EQ(plugin.Send("AI Menu", "AI Go"), tl::kNoSelection);
  EXPECT_EQ(host::CallCount(Suite::kAdmDialog, 1), 1) << "the error dialog is shown once";
  EXPECT_TRUE(host::HeldSuites().empty());
}

TEST_F(DispatchReport, FilterMessageForAnotherFilterDoesNothing) {
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  // A filter another plug-in installed.
  unsigned char category[] = "\5Other";
  unsigned char title[] = "\5Other";
  const tl::FilterMenuText text{category, title};
  tl::HostMessage message = plugin.NewMessage();
  // The filter belongs to no plug-in (null reference). Its handle goes into the message, so both
  // sends below carry a filter this plug-in did not install.
  ASSERT_EQ(host::kFilterTable.AddFilter(nullptr, "Other", &text, 0, &message.filter), tl::kNoError);
  host::SwitchInstrumentsOn();
  EXPECT_EQ(plugin.Send(tl::kCallerFilter, tl::kSelectorGetParameters, message), tl::kNoError);
  EXPECT_EQ(plugin.Send(tl::kCallerFilter, tl::kSelectorGo, message), tl::kNoError);
  // The plug-in leaves the filter's parameters alone: no block is allocated (no call to slot 0 of
  // the memory suite) and no error dialog is shown.
  EXPECT_EQ(message.parameters, nullptr);
  EXPECT_EQ(host::CallCount(Suite::kMdMemory, 0), 0);
  EXPECT_EQ(host::CallCount(Suite::kAdmDialog, 1), 0);
}

}  // namespace
