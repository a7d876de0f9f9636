// Acquiring and releasing the 19 suites around a message when the host cannot
// supply one of them, or fails a release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/alerts.h"
#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "tests/support/plugin_test.h"

namespace {

using host::Suite;
using tidyline_test::PluginTest;

struct AcquisitionCase {
  const char* name;
  // Index into host::OfferedSuites(). Each row before it is acquired and released once, and each
  // row from it on is never acquired.
  int row;              // of the suite that cannot be had
  bool withheld;        // the host lacks it ("S!Fd"); else its acquisition answers `code`
  tl::ResultCode code;  // what the message answers
  const char* alert;    // empty when no alert may be shown
};

// gtest calls this to print a case when it fails, in place of the raw bytes of the struct.
void PrintTo(const AcquisitionCase& c, std::ostream* out) {
  *out << "row " << c.row << (c.withheld ? " withheld" : " fails with ") << (c.withheld ? "" : host::DescribeCode(c.code));
}

// In these rows only the two ADM dialog suites show an alert when they cannot be had, and the text
// gives the code and the suite's version. The other rows fail silently.
const AcquisitionCase kAcquisition[] = {
    {"BlocksSuiteWithheld", 0, true, tl::kSuiteNotFound, ""},
    {"PathSuiteWithheld", 7, true, tl::kSuiteNotFound, ""},
    {"AdmBasicSuiteWithheld", 16, true, tl::kSuiteNotFound, ""},
    {"AdmDialogSuiteWithheld", 17, true, tl::kSuiteNotFound,
     "Error: 1394689636, suite: ADM Dialog Suite, version: 3!"},
    {"AdmItemSuiteWithheld", 18, true, tl::kSuiteNotFound,
     "Error: 1394689636, suite: ADM Item Suite, version: 4!"},
    {"UserSuiteFailsWithANegativeCode", 5, false, -108, ""},
    {"AdmItemSuiteFailsWithANegativeCode", 18, false, -108,
     "Error: -108, suite: ADM Item Suite, version: 4!"},
    {"AdmDialogSuiteOutOfMemory", 17, false, tl::kOutOfMemory,
     "Error: 558712141, suite: ADM Dialog Suite, version: 3!"},
};

class Acquisition : public PluginTest, public ::testing::WithParamInterface<AcquisitionCase> {};

TEST_P(Acquisition, FailsTheMessageAndGivesBackWhatWasAcquired) {
  const AcquisitionCase& c = GetParam();
  const auto suites = host::OfferedSuites();
  const std::string missing = suites[c.row].name;
  if (c.withheld)
    host::WithholdSuite(missing);
  else
    host::FailAcquisition(missing, c.code);
  // The counts and alerts read below start from this point, so anything the fixture did earlier is
  // not counted.
  host::SwitchInstrumentsOn();

  EXPECT_EQ(plugin.Startup(), c.code) << host::DescribeCode(c.code);

  // An empty `alert` means the test expects no alert at all, not one empty alert.
  const std::vector<std::string> expectedAlerts =
      *c.alert != '\0' ? std::vector<std::string>{c.alert} : std::vector<std::string>{};
  EXPECT_EQ(host::Alerts(), expectedAlerts);
  for (int row = 0; row < static_cast<int>(suites.size()); ++row) {
    const std::string name = suites[row].name;
    // For example, with row 7 withheld, rows 0 to 6 must be acquired and released once each, and
    // rows 7 on not at all.
    const int expected = row < c.row ? 1 : 0;
    EXPECT_EQ(host::AcquireCount(name), expected) << name;
    EXPECT_EQ(host::ReleaseCount(name), expected) << name;
  }
  EXPECT_TRUE(host::HeldSuites().empty());
  EXPECT_TRUE(host::LiveBlocks().empty()) << "the start-up handler must not run";
  // Rows 17 and 18 show an alert in place of the error dialog.
  EXPECT_EQ(host::CallCount(Suite::kAdmDialog, 1), 0) << "no error dialog without the dialog suites";
}

INSTANTIATE_TEST_SUITE_P(Rows, Acquisition, ::testing::ValuesIn(kAcquisition),
                         [](const auto& info) { return std::string(info.param.name); });

class Release : public PluginTest {};

TEST_F(Release, FailureLeavesLaterRowsHeldUntilTheNextMessageAcquiresAgain) {
  constexpr int kFailedRow = 4;
  // Makes the fifth call to the release slot of the basic suite answer -1. Releases go in row
  // order, so this is the release of row 4.
  host::FailCall(Suite::kBasic, 1, kFailedRow + 1, -1);
  EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError) << "a failed release does not change the result";

  const auto suites = host::OfferedSuites();
  auto heldRows = [&] {
    std::vector<std::string> held;
    for (const host::HeldSuite& suite : host::HeldSuites()) held.push_back(suite.name);
    return held;
  };
  std::vector<std::string> later;
  for (int row = kFailedRow; row < static_cast<int>(suites.size()); ++row) later.push_back(suites[row].name);
  // The test expects that the release stops at the first failure, so rows 4 on stay held while
  // rows 0 to 3 were given back.
  EXPECT_EQ(heldRows(), later);

  // The nesting count went back to 0, so the next message acquires every row again.
  EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError);
  for (int row = 0; row < static_cast<int>(suites.size()); ++row)
    EXPECT_EQ(host::AcquireCount(suites[row].name), 2) << suites[row].name;
  // The second message releases every row it acquired, so each later row still holds only its
  // leftover acquisition from the first message.
  EXPECT_EQ(heldRows(), later);
}

}  // namespace
