// The reader's second thread: every job it is given is done once, before
// Finish returns, on its thread or, without one, on the caller's; what a job
// throws reaches the caller, and leaving with a job under way waits for it.
#include "threads/second_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace tl::threads {
namespace {

TEST(SecondCore, DoesEachJobOnceWithOrWithoutAThread) {
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "with a thread" : "without one");
    std::vector<int> done(50, 0);
    std::thread::id where;
    SecondCore helper(
        [&](std::size_t n) {
          ++done[n];
          where = std::this_thread::get_id();
        },
        wanted);
    for (std::size_t n = 0; n < done.size(); ++n) {
      helper.Start(n);
      helper.Finish();
      EXPECT_EQ(done[n], 1) << "job " << n << " not done by Finish";
    }
    EXPECT_EQ(where == std::this_thread::get_id(), !wanted);
  }
}

TEST(SecondCore, WhatAJobThrowsReachesTheCaller) {
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "with a thread" : "without one");
    SecondCore helper(
        [](std::size_t n) {
          if (n == 1) throw std::bad_alloc();
        },
        wanted);
    helper.Start(0);
    EXPECT_NO_THROW(helper.Finish());
    helper.Start(1);
    EXPECT_THROW(helper.Finish(), std::bad_alloc);
    helper.Start(2);  // still serves after a failure
    EXPECT_NO_THROW(helper.Finish());
  }
}

TEST(SecondCore, LeavingWaitsForAJobUnderWay) {
  std::atomic<bool> finished = false;
  {
    SecondCore helper(
        [&](std::size_t) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          finished = true;
        },
        true);
    helper.Start(0);
  }  // no Finish: the caller left early, as a writer whose output failed does
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace tl::threads
