// A second thread that does one job at a time while the caller does its
// own: the reader fills in the segments of half the paths on it. Started
// once and kept for as many jobs as the caller gives it. Where no thread can
// be had, the jobs run on the caller's thread. (Jobs whose results are used
// in order are shared out by threads/jobs_in_order.h.)
#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <semaphore>
#include <thread>

namespace tl::threads {

/// Whether this build starts second threads at all. The browser's does not:
/// a page opened from a file cannot have threads, so the reader and the
/// writer take their one-thread paths there.
#ifdef TIDYLINE_ONE_THREAD
inline constexpr bool kSecondThreads = false;
#else
inline constexpr bool kSecondThreads = true;
#endif

/// What each thread writes for every element it works on (a scratch list's
/// size, say) is kept this far from what the other thread touches: two
/// threads writing one cache line take it from each other on every write.
/// Two lines, as a core's prefetcher fetches lines in pairs.
inline constexpr std::size_t kApart = 128;

class SecondCore {
 public:
  /// `job(n)` does job n. With `wanted` false no thread is started.
  SecondCore(std::function<void(std::size_t)> job, bool wanted);
  /// Lets the thread finish and joins it; a started job is waited for.
  ~SecondCore();
  SecondCore(const SecondCore&) = delete;
  SecondCore& operator=(const SecondCore&) = delete;

  /// Starts job `n` on the second thread (or does it now, without one).
  void Start(std::size_t n);
  /// Waits for the job started last; rethrows what it threw.
  void Finish();

 private:
  // Does job `n`, keeping what it throws for Finish.
  void Do(std::size_t n);
  void Loop();

  std::function<void(std::size_t)> job_;
  std::size_t n_ = 0;
  bool quit_ = false;
  bool started_ = false;
  std::exception_ptr failure_;
  std::binary_semaphore go_{0};
  std::binary_semaphore done_{0};
  std::thread thread_;
};

}  // namespace tl::threads
