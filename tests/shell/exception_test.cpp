// A host call that throws inside a message: the plug-in catches it inside the
// message's hold on the suites, answers a code the host knows, reports it as
// any other failure, gives every suite back, and serves the next message as
// if nothing had happened.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "host/core/codes.h"
#include "host/core/keyboard.h"
#include "host/core/trace.h"
#include "host/dialogs/recording.h"
#include "host/document/document.h"
#include "host/suites/basic.h"
#include "tests/support/case_name.h"
#include "tests/support/plugin_test.h"
#include "tidyline/plugin_names.h"

namespace {

using host::Suite;
using tidyline_test::PluginTest;

struct Throw {
  Suite suite;
  int slot;
  int nth;  // counted from the "AI Go" message
  void (*toss)();
};

struct ThrowCase {
  const char* what;
  std::vector<Throw> throws;
  tl::ResultCode code;     // what "AI Go" answers
  const char* shownCode;   // the error dialog's code text; null when no dialog can be shown
  std::size_t heldAfter;   // suites still held once the message is over
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.what; }

void NoMemory() { throw std::bad_alloc(); }
void LogicFault() { throw std::runtime_error("a host fault"); }
void NotAnException() { throw 7; }

constexpr int kPathRead = 2;
constexpr int kAcquire = 0;
constexpr int kRelease = 1;
constexpr int kStringRead = 0;

const ThrowCase kThrowCases[] = {
    {"no memory while a segment is read", {{Suite::kPath, kPathRead, 1, NoMemory}}, tl::kOutOfMemory, "!MEM", 0},
    {"a fault while a segment is read", {{Suite::kPath, kPathRead, 1, LogicFault}}, tl::kUnknownError, "<Oth", 0},
    {"something thrown that is no exception", {{Suite::kPath, kPathRead, 1, NotAnException}}, tl::kUnknownError,
     "<Oth", 0},
    // Rows 0 and 1 are held by then; no dialog suite is.
    {"no memory while the suites are acquired", {{Suite::kBasic, kAcquire, 3, NoMemory}}, tl::kOutOfMemory, nullptr,
     0},
    // The report itself fails: nothing is shown, the code still reaches the host.
    {"a fault in the error report",
     {{Suite::kPath, kPathRead, 1, NoMemory}, {Suite::kAdmBasic, kStringRead, 1, LogicFault}},
     tl::kOutOfMemory, nullptr, 0},
    // As a failed release: that row and the later ones stay held.
    {"a fault while the suites are released", {{Suite::kBasic, kRelease, 1, LogicFault}}, tl::kNoError, nullptr,
     19},
};

class ThrowingHost : public PluginTest, public ::testing::WithParamInterface<ThrowCase> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    host::ResetDocument();
  }
  void TearDown() override {
    host::SetModifierKeys({});
    host::ResetDocument();
    PluginTest::TearDown();
  }
};

TEST_P(ThrowingHost, TheMessageAnswersACodeReleasesTheSuitesAndTheNextOneIsServed) {
  const ThrowCase& c = GetParam();
  const tl::SegmentRecord segments[] = {{{0, 0}, {0, 0}, {3, 1}, 0}, {{10, 1}, {7, 1}, {10, 1}, 0}};
  const tl::ArtHandle path = host::AddPath(host::DocumentRoot(), segments);
  host::SetSelected(path, true);
  ASSERT_EQ(plugin.Startup(), tl::kNoError);
  host::SetModifierKeys({.control = true});  // collapse only, no dialog
  ASSERT_EQ(plugin.GetParameters(FirstFilter()), tl::kNoError);
  host::SetModifierKeys({});
  host::ClearShownDialogs();

  for (const Throw& t : c.throws) host::OnCall(t.suite, t.slot, t.nth, t.toss);
  EXPECT_EQ(host::DescribeCode(plugin.Go(FirstFilter())), host::DescribeCode(c.code));
  EXPECT_EQ(host::HeldSuites().size(), c.heldAfter);
  const std::vector<host::ShownDialog> reports = host::ShownDialogsNamed(tl::kErrorDialogName);
  if (c.shownCode == nullptr) {
    EXPECT_TRUE(reports.empty());
  } else {
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_NE(reports[0].Item(tl::kErrorCodeItem), nullptr);
    EXPECT_EQ(reports[0].Item(tl::kErrorCodeItem)->text, c.shownCode);
  }

  // The nesting count is back to zero: the next message acquires every suite
  // itself, and runs as any other.
  host::ResetInstruments();
  host::SwitchInstrumentsOn();
  EXPECT_EQ(plugin.Go(FirstFilter()), tl::kNoError);
  EXPECT_EQ(host::CallCount(Suite::kBasic, kAcquire), static_cast<int>(host::OfferedSuites().size()));
  EXPECT_TRUE(host::FindArtTag(path, tl::kAxisTagName).has_value()) << "the next run straightened the path";
  EXPECT_EQ(host::HeldSuites().size(), c.heldAfter);
  EXPECT_EQ(plugin.Shutdown(), tl::kNoError);
}

INSTANTIATE_TEST_SUITE_P(Throws, ThrowingHost, ::testing::ValuesIn(kThrowCases),
                         [](const auto& info) { return tidyline_test::CaseName(info.param.what); });

}  // namespace
