// The writer's batches, made ready by two threads and used in order: every
// job is done once, its result reaches the caller in its turn and stays put
// while the caller holds it, the second thread never runs further ahead than
// it may, what a job throws reaches the caller, and leaving early waits for
// nothing but the job under way.
#include "threads/jobs_in_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace tl::threads {
namespace {

// A job that takes a while, longer on some jobs than others, so that the
// threads overtake each other: the caller does some jobs itself, works
// ahead on others and waits for the rest.
void Dawdle(std::size_t n) {
  static constexpr int kMicroseconds[] = {0, 50, 0, 300, 10, 0, 120};
  std::this_thread::sleep_for(std::chrono::microseconds(kMicroseconds[n % 7]));
}

struct Result {
  std::size_t job = 0;
  std::size_t thread = 0;
};

TEST(JobsInOrder, EachJobOnceInOrderAndHeldSlotsStayPut) {
  constexpr std::size_t kJobs = 300;
  constexpr std::size_t kAhead = 3;
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "with a thread" : "without one");
    std::vector<std::atomic<int>> done(kJobs);
    std::atomic<std::size_t> using_job = 0;
    std::atomic<bool> too_far = false;
    JobsInOrder<Result> jobs(
        kJobs, kAhead,
        [&](std::size_t n, Result& slot, std::size_t thread) {
          if (thread == 1 && n >= using_job + kAhead + 1) too_far = true;
          Dawdle(n);
          ++done[n];
          slot = {n, thread};
        },
        wanted);
    std::size_t on_second = 0;
    for (std::size_t n = 0; n < kJobs; ++n) {
      using_job = n;
      const Result& result = jobs.Next();
      EXPECT_EQ(result.job, n);
      on_second += result.thread;
      Dawdle(n + 3);  // the second thread runs ahead while the result is held
      EXPECT_EQ(result.job, n) << "a held result was written over";
    }
    for (std::size_t n = 0; n < kJobs; ++n) EXPECT_EQ(done[n], 1) << "job " << n;
    EXPECT_FALSE(too_far) << "the second thread ran more than " << kAhead << " jobs ahead";
    if (!wanted) {
      EXPECT_EQ(on_second, 0u) << "a job done on a second thread that was not wanted";
    }
  }
}

TEST(JobsInOrder, WhatAJobThrowsReachesTheCallerInItsTurn) {
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "with a thread" : "without one");
    JobsInOrder<int> jobs(
        10, 2,
        [](std::size_t n, int& slot, std::size_t) {
          Dawdle(n);
          if (n == 5) throw std::bad_alloc();
          slot = static_cast<int>(n);
        },
        wanted);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(jobs.Next(), n);
    EXPECT_THROW(jobs.Next(), std::bad_alloc);
  }
}

TEST(JobsInOrder, LeavingEarlyEndsTheSecondThread) {
  std::atomic<int> started = 0;
  {
    JobsInOrder<int> jobs(
        1000, 4,
        [&](std::size_t n, int& slot, std::size_t) {
          ++started;
          Dawdle(n);
          slot = 0;
        },
        true);
    jobs.Next();
    jobs.Next();
  }
  // The two taken, and at most four beyond them.
  EXPECT_LE(started, 2 + 4);
}

}  // namespace
}  // namespace tl::threads
