// Jobs whose results are used one after another, in order, shared between
// the caller and a second thread: each takes the next job no one has taken.
// The writer makes its batches of elements ready this way while it splices
// the ready ones into the output, so that splicing and writing the file,
// which only the caller does, do not leave the second thread waiting; the
// reader parses path data in chunks ahead of its walk the same way.
//
// The second thread runs at most `most_ahead` jobs beyond the one the caller
// is using. Where it has fallen behind, the caller does the job it needs
// itself; while it waits for one the second thread is doing, it does one
// further on. Each job's result goes to a slot, of `most_ahead` + 1 used in
// turn, which stays the caller's until it asks for the next.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "threads/second_core.h"

namespace tl::threads {

template <typename Slot>
class JobsInOrder {
 public:
  /// job(n, slot, thread) does job n into `slot`; `thread` is 0 on the
  /// caller's thread and 1 on the second, for scratch kept per thread.
  using Job = std::function<void(std::size_t n, Slot& slot, std::size_t thread)>;

  /// Jobs 0 to count - 1. With `wanted` false (or no thread to be had) the
  /// caller does every job as it asks for it.
  JobsInOrder(std::size_t count, std::size_t most_ahead, Job job, bool wanted)
      : count_(count), most_ahead_(most_ahead < 1 ? 1 : most_ahead), job_(std::move(job)),
        slots_(most_ahead_ + 1), done_(count, 0) {
    if (!wanted || !kSecondThreads || count < 2) return;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the caller does every job.
    }
  }

  /// Stops the second thread once its job under way is done.
  ~JobsInOrder() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    room_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  JobsInOrder(const JobsInOrder&) = delete;
  JobsInOrder& operator=(const JobsInOrder&) = delete;

  /// The result of the next job (0 first), done by whichever thread came to
  /// it first. The slot of the one before goes back to be used again.
  /// Rethrows what the job threw, on either thread.
  Slot& Next() {
    std::unique_lock lock(mutex_);
    const std::size_t n = taken_++;
    room_.notify_one();
    for (;;) {
      if (done_[n]) break;
      if (failure_ && failed_job_ == n) std::rethrow_exception(failure_);
      if (claimed_ <= n) {
        // The second thread has not come to it: do it here rather than wait.
        claimed_ = n + 1;
        Do(lock, n, 0);
        continue;  // done, or failed
      }
      if (claimed_ < count_ && claimed_ < taken_ + most_ahead_) {
        // The second thread is doing it: do one further on meanwhile.
        Do(lock, claimed_++, 0);
        continue;
      }
      ready_.wait(lock);
    }
    return SlotOf(n);
  }

 private:
  Slot& SlotOf(std::size_t n) { return slots_[n % slots_.size()].slot; }

  // A slot, apart from the next (kApart): a job may grow what its slot
  // holds for every item it does while the other thread does the same in
  // the next slot.
  struct alignas(kApart) Apart {
    Slot slot;
  };

  // Does job n with the lock let go, and marks it done; or keeps what it
  // threw for the caller to meet in the job's turn (of two failures, the
  // earlier job's), and returns false.
  bool Do(std::unique_lock<std::mutex>& lock, std::size_t n, std::size_t thread) {
    lock.unlock();
    try {
      job_(n, SlotOf(n), thread);
    } catch (...) {
      lock.lock();
      if (!failure_ || n < failed_job_) {
        failure_ = std::current_exception();
        failed_job_ = n;
      }
      return false;
    }
    lock.lock();
    done_[n] = 1;
    return true;
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      room_.wait(lock, [this] { return stop_ || claimed_ >= count_ || claimed_ < taken_ + most_ahead_; });
      if (stop_ || claimed_ >= count_) return;
      const bool done = Do(lock, claimed_++, 1);
      ready_.notify_one();
      if (!done) return;
    }
  }

  const std::size_t count_;
  const std::size_t most_ahead_;
  const Job job_;
  std::vector<Apart> slots_;
  std::mutex mutex_;
  std::condition_variable room_;   // the second thread may take a job
  std::condition_variable ready_;  // a job is done, or failed
  std::vector<char> done_;         // by job
  std::size_t claimed_ = 0;        // jobs taken by either thread
  std::size_t taken_ = 0;          // results the caller asked for
  bool stop_ = false;
  std::exception_ptr failure_;
  std::size_t failed_job_ = 0;
  std::thread thread_;
};

}  // namespace tl::threads
