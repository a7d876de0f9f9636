// The call log, the fault injector and the call hooks.
#include <gtest/gtest.h>

#include <vector>

#include "host/core/reset.h"
#include "host/core/trace.h"
#include "host/suites/tables.h"

namespace {

using host::Suite;

class Instruments : public ::testing::Test {
 protected:
  void SetUp() override { host::ResetHost(); }
  void TearDown() override { host::ResetHost(); }

  // A failable call (allocate a block) and one that cannot fail (compare).
  static tl::ResultCode Allocate() {
    void* block = nullptr;
    const tl::ResultCode result = host::kBlocksTable.AllocateBlock(4, "x", &block);
    // The block is freed only when allocation worked, so a success logs two calls (allocate, free)
    // and an injected failure logs one; the six-entry log in FailsOnlyTheNthCallOfTheOperation
    // depends on this.
    if (result == tl::kNoError) host::kBlocksTable.FreeBlock(block);
    return result;
  }
  // IsEqual's answer is ignored: the call exists only to make a logged Basic suite call that
  // cannot fail.
  static void Compare() { host::kBasicTable.IsEqual("a", "b"); }
};

// Calls made before SwitchInstrumentsOn leave no record. ResetInstruments both empties the log and
// switches recording off again, so the allocate after it is not logged either.
TEST_F(Instruments, OffByDefaultAndAfterReset) {
  Allocate();
  EXPECT_TRUE(host::CallLog().empty());
  host::SwitchInstrumentsOn();
  Allocate();
  EXPECT_FALSE(host::CallLog().empty());
  host::ResetInstruments();
  EXPECT_TRUE(host::CallLog().empty());
  Allocate();
  EXPECT_TRUE(host::CallLog().empty());
}

TEST_F(Instruments, LogsEachCallWithItsArguments) {
  host::SwitchInstrumentsOn();
  void* block = nullptr;
  ASSERT_EQ(host::kBlocksTable.AllocateBlock(580, "globals", &block), tl::kNoError);
  host::kBasicTable.IsEqual("Startup", nullptr);
  ASSERT_EQ(host::CallLog().size(), 2u);
  const host::CallRecord& allocate = host::CallLog()[0];
  EXPECT_EQ(allocate.suite, Suite::kBlocks);
  EXPECT_EQ(allocate.slot, 0);
  EXPECT_TRUE(allocate.failable);
  // The third argument is the address of the out-pointer, which differs from run to run, so only
  // the first 16 characters are compared.
  EXPECT_EQ(allocate.args.substr(0, 16), "580, \"globals\", ");
  // FormatCall writes the suite name, the slot in brackets and the arguments; a null char pointer
  // prints as null, not as a quoted string.
  EXPECT_EQ(host::FormatCall(host::CallLog()[1]), "Basic Suite[2](\"Startup\", null)");
  EXPECT_EQ(host::CallCount(Suite::kBlocks, 0), 1);
  EXPECT_EQ(host::CallCount(Suite::kBasic, 2), 1);
  // Only the allocate counts toward FailableCallCount; IsEqual does not.
  EXPECT_EQ(host::FailableCallCount(), 1);
}

TEST_F(Instruments, BuffersToFillAreLoggedByAddressNotRead) {
  char buffer[4] = {'a', 'b', 'c', 'd'};  // not text: no terminator
  // The casts fix the static types, which choose the format: char* is a buffer printed by address,
  // const char* is quoted text, float prints as 2.5, int16_t as a signed -3, and a function
  // pointer as the word procedure.
  const std::string args = host::detail::FormatArgs(static_cast<char*>(buffer), static_cast<const char*>("in"), 2.5f,
                                                    static_cast<std::int16_t>(-3), &Compare);
  EXPECT_EQ(args.find("abcd"), std::string::npos) << args;
  EXPECT_NE(args.find(", \"in\", 2.5, -3, procedure"), std::string::npos) << args;
}

TEST_F(Instruments, FailsOnlyTheNthCallOfTheOperation) {
  Allocate();  // before arming: not counted
  // Counting starts now and covers only Blocks slot 0. Allocate #1 succeeds, Compare is another
  // operation and is not counted, allocate #2 returns -7 instead of working, and #3 works again.
  host::FailCall(Suite::kBlocks, 0, 2, -7);
  EXPECT_EQ(Allocate(), tl::kNoError);
  Compare();
  EXPECT_EQ(Allocate(), -7);
  EXPECT_EQ(Allocate(), tl::kNoError) << "a fault fires once";
  EXPECT_EQ(host::FaultsFired(), 1);
  // Logged: allocate, free, compare, the failed allocate, allocate, free.
  ASSERT_EQ(host::CallLog().size(), 6u);
  // Entries 0 and 1 are the first allocate and its free and entry 2 is the compare, so index 3 is
  // the failed allocate, logged with the injected code as its result.
  EXPECT_EQ(host::CallLog()[3].result, -7);
}

TEST_F(Instruments, FailsTheNthFailableCallOverall) {
  // FailNthCall counts failable calls of any suite together rather than per operation, and the 3rd
  // of them returns -9.
  host::FailNthCall(3, -9);
  std::vector<tl::ResultCode> results;
  for (int i = 0; i < 3; ++i) {
    Compare();  // cannot fail, so not counted
    void* block = nullptr;
    // Allocate and free are failable calls 1 and 2; the 3rd fails, so no free
    // follows it; then 4 and 5.
    results.push_back(host::kBlocksTable.AllocateBlock(4, "x", &block));
    // block stays null after the failed allocate, so no free follows it; three rounds then make 2
    // + 1 + 2 = 5 failable calls.
    if (block != nullptr) host::kBlocksTable.FreeBlock(block);
  }
  EXPECT_EQ(results, (std::vector<tl::ResultCode>{0, -9, 0}));
  EXPECT_EQ(host::FailableCallCount(), 5);
}

TEST_F(Instruments, FailsEveryAcquisitionOfOneSuite) {
  // The fault matches the suite by its name and fires on every acquisition, not once; other names
  // acquire as usual.
  host::FailAcquisition("AI Path Suite", -3);
  const void* suite = nullptr;
  EXPECT_EQ(host::kBasicTable.AcquireSuite("AI Path Suite", 4, &suite), -3);
  EXPECT_EQ(host::kBasicTable.AcquireSuite("AI Path Suite", 4, &suite), -3);
  // After the failed acquisitions the out-pointer is still null.
  EXPECT_EQ(suite, nullptr);
  EXPECT_EQ(host::kBasicTable.AcquireSuite("AI Art Suite", 9, &suite), tl::kNoError);
  EXPECT_EQ(host::kBasicTable.ReleaseSuite("AI Art Suite", 9), tl::kNoError);
}

TEST_F(Instruments, HookRunsAtTheNthCallBeforeTheOperationWorks) {
  int runs = 0;
  std::size_t loggedWhenRun = 0;
  // The hook is armed for the 2nd call to Basic slot 2, which is what Compare calls.
  host::OnCall(Suite::kBasic, 2, 2, [&] {
    ++runs;
    loggedWhenRun = host::CallLog().size();
    Compare();  // a call from inside the hook is logged but does not re-enter it
  });
  Compare();
  EXPECT_EQ(runs, 0);
  Compare();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(loggedWhenRun, 2u) << "the call itself is logged before the hook runs";
  Compare();
  EXPECT_EQ(runs, 1);
  // Four calls are counted: three from the test and the one made inside the hook, which is logged
  // but does not set the hook off again.
  EXPECT_EQ(host::CallCount(Suite::kBasic, 2), 4);
}

TEST_F(Instruments, EveryCallHookDoesNotRecurse) {
  int runs = 0;
  // An n of 0 arms the hook for every call. Because the Compare inside it is not hooked again, two
  // outer calls give exactly two runs rather than endless recursion.
  host::OnCall(Suite::kBasic, 2, 0, [&] {
    ++runs;
    Compare();
  });
  Compare();
  Compare();
  EXPECT_EQ(runs, 2);
}

}  // namespace
