/*
 * Draws a text progress bar on a terminal descriptor, either from a background thread that redraws
 * every tick or, when threads::kSecondThreads is false, from the working thread inside Stage and
 * Advance. Stage and Advance update the stage's share of the bar and its done fraction, and pass
 * the overall fraction to the listener. Pause and Resume stop and restart drawing. Finish wipes
 * the bar and joins the thread. Draw runs only with the mutex held, so the thread and the working
 * thread never write a line at the same time.
 */
#include "command/progress.h"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "threads/second_core.h"

namespace tl::cli {

namespace {
constexpr auto kDelay = std::chrono::milliseconds(1000);  // runs shorter than this never show a bar
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr const char* kSpinner = "|/-\\";

// Returns the terminal's column count, or 80 when the size cannot be read or is under 20 columns,
// so the bar always has room.
int TerminalWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

// Loops because write may take only part of the text.
void WriteAll(int fd, const std::string& text) {
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, left);
    if (written <= 0) return;  // a bar that cannot be drawn is not worth an error
    at += written;
    left -= static_cast<std::size_t>(written);
  }
}
}  // namespace

Progress::Progress(bool enabled, int fd, std::function<void(double)> listener)
    : fd_(fd), start_(std::chrono::steady_clock::now()), listener_(std::move(listener)) {
  // When disabled or not a terminal, neither thread_ nor inline_ is set, so active() is false and
  // nothing is drawn, but Tell still reaches the listener.
  if (!enabled || ::isatty(fd) != 1) return;
  if (threads::kSecondThreads) {
    thread_ = std::thread([this] { Loop(); });
  } else {
    inline_ = true;
    // Setting drawn_ to start_ does not hasten the first draw, which still waits for kDelay.
    drawn_ = start_;
  }
}

Progress::~Progress() { Finish(); }

void Progress::Stage(std::string name, double from, double to) {
  {
    std::lock_guard lock(mutex_);
    stage_ = std::move(name);
    from_ = from;
    to_ = to;
    // A new stage starts at its own `from`, not where the last one ended.
    done_ = 0;
  }
  Tell();
  DrawInline();
}

void Progress::Advance(double done) {
  done_.store(std::clamp(done, 0.0, 1.0), std::memory_order_relaxed);
  Tell();
  DrawInline();
}

// Without a second thread (the WebAssembly command) the working thread
// draws the bar itself as it moves, at most once a tick.
void Progress::DrawInline() {
  if (!inline_) return;
  const auto now = std::chrono::steady_clock::now();
  // Draws nothing before the run has lasted kDelay, and nothing within a tick of the last draw.
  if (now - start_ < kDelay || now - drawn_ < kTick) return;
  std::lock_guard lock(mutex_);
  if (paused_) return;
  drawn_ = now;
  Draw(true);
}

void Progress::Tell() {
  if (!listener_) return;
  double fraction = 0;
  {
    std::lock_guard lock(mutex_);
    fraction = from_ + (to_ - from_) * done_.load(std::memory_order_relaxed);
  }
  // told_ starts at -1, so the first fraction is always heard and later repeats are skipped.
  if (fraction == told_) return;
  told_ = fraction;
  listener_(fraction);
}

void Progress::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
  Draw(false);
}

void Progress::Resume() {
  std::lock_guard lock(mutex_);
  paused_ = false;
}

void Progress::Finish() {
  // Clearing inline_ makes later Advance calls and the destructor's Finish do nothing.
  if (inline_) {
    std::lock_guard lock(mutex_);
    Draw(false);
    inline_ = false;
    return;
  }
  // Already finished, or never started.
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // stop_ is set under the mutex so that Loop sees it as soon as the notify wakes it.
    stop_ = true;
    Draw(false);
  }
  wake_.notify_all();
  thread_.join();
}

void Progress::Loop() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // wait_for releases the mutex while it waits, so Stage, Pause and Finish can take it; a
    // timeout brings a redraw once a tick.
    wake_.wait_for(lock, kTick);
    if (stop_) break;
    if (!paused_ && std::chrono::steady_clock::now() - start_ >= kDelay) Draw(true);
  }
}

// Called with the mutex held.
void Progress::Draw(bool visible) {
  if (!visible) {
    if (shown_) WriteAll(fd_, "\r\x1b[K");
    shown_ = false;
    return;
  }
  const double fraction = from_ + (to_ - from_) * done_.load(std::memory_order_relaxed);
  const int width = TerminalWidth(fd_);
  // For example, fraction 0.42 in stage "reading" gives " 42% | reading"; the spinner turns one
  // step each draw.
  const std::string tail = fmt::format(" {:3.0f}% {} {}", fraction * 100, kSpinner[ticks_++ % 4], stage_);
  // The 3 covers "\r[" and "]". For example, an 80-column terminal and a 14-character tail give
  // 63, clamped to 40.
  const int bar = std::max(10, std::min(40, width - static_cast<int>(tail.size()) - 3));
  const int filled = static_cast<int>(fraction * bar);
  std::string line = "\r[" + std::string(filled, '#') + std::string(bar - filled, '.') + "]" + tail;
  // Cut to the terminal width so the line never wraps; "\x1b[K" clears whatever an earlier, longer
  // line left.
  if (static_cast<int>(line.size()) > width) line.resize(width);
  WriteAll(fd_, line + "\x1b[K");
  shown_ = true;
}

}  // namespace tl::cli
