// A progress bar on standard error for runs that take a while: it appears
// once a run has lasted about a second, only when standard error is a
// terminal, and is wiped when the run ends. The run moves through stages
// that each own a share of the bar; inside a stage that can count its work
// the bar moves with it, otherwise it waits at the stage's start with a
// spinner to show that work goes on.
#pragma once
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tl::cli {

class Progress {
 public:
  /// Draws on file descriptor `fd` when `enabled` and `fd` is a terminal.
  /// `listener`, when given, is also told the fraction of the whole done
  /// (0 to 1) whenever it has moved, on the thread that moved it: a page
  /// draws its own bar with it.
  Progress(bool enabled, int fd, std::function<void(double)> listener = {});
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  /// A new stage that owns the bar from `from` to `to` (fractions of the whole).
  void Stage(std::string name, double from, double to);
  /// How far the current stage has come, from 0 to 1.
  void Advance(double done);
  /// Wipes the bar and draws nothing until Resume (while a dialog asks the user).
  void Pause();
  void Resume();
  /// Wipes the bar for good.
  void Finish();

  bool active() const { return thread_.joinable() || inline_; }

 private:
  void Loop();
  void Draw(bool visible);
  void DrawInline();
  void Tell();

  int fd_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool inline_ = false;  // drawn by the working thread, which has no second one
  std::chrono::steady_clock::time_point drawn_;
  bool stop_ = false;
  bool paused_ = false;
  bool shown_ = false;  // a bar is on the screen now
  std::string stage_;
  double from_ = 0;
  double to_ = 0;
  std::atomic<double> done_{0};
  unsigned ticks_ = 0;
  std::function<void(double)> listener_;
  double told_ = -1;  // the fraction the listener heard last
};

}  // namespace tl::cli
