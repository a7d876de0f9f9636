/*
 * Runs one job at a time on a kept thread, handed over by two binary semaphores: Start stores n_
 * and releases go_, Loop does the job and releases done_, and Finish acquires done_ and rethrows a
 * kept failure. Each Start must be matched by Finish before the next Start.
 */
#include "threads/second_core.h"

#include <system_error>
#include <utility>

namespace tl::threads {

SecondCore::SecondCore(std::function<void(std::size_t)> job, bool wanted) : job_(std::move(job)) {
  if (!wanted || !kSecondThreads) return;
  try {
    thread_ = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    // No thread to be had: Start does the job itself.
  }
}

SecondCore::~SecondCore() {
  if (!thread_.joinable()) return;
  // Waits out a started job first so that quit_ is set only while Loop waits on go_.
  if (started_) done_.acquire();
  quit_ = true;
  go_.release();
  thread_.join();
}

void SecondCore::Do(std::size_t n) {
  try {
    job_(n);
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void SecondCore::Loop() {
  for (;;) {
    go_.acquire();
    if (quit_) return;
    Do(n_);
    done_.release();
  }
}

void SecondCore::Start(std::size_t n) {
  if (!thread_.joinable()) {
    Do(n);
    return;
  }
  n_ = n;
  started_ = true;
  go_.release();
}

void SecondCore::Finish() {
  if (started_) {
    done_.acquire();
    started_ = false;
  }
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace tl::threads
