#include "svg/path_data_ahead.h"

#include <string>
#include <system_error>
#include <utility>


namespace tl::svg {
namespace {

// How much path data, in bytes of text, may wait parsed for the reader:
// enough to keep both threads busy, little enough that a big drawing's paths
// are never all held at once.
constexpr std::size_t kMostWaiting = 128 * 1024;

}  // namespace

PathDataAhead::PathDataAhead(std::vector<Text> texts) : texts_(std::move(texts)) {
  if (texts_.empty()) {
    done_ = true;
    return;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    done_ = true;
    texts_.clear();
  }
}

PathDataAhead::~PathDataAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PathDataAhead::Run() {
  try {
    for (const Text& text : texts_) {
      Parsed parsed;
      parsed.element = text.element;
      // Read where it lies in the file: to path data, tabs and line breaks
      // are spaces already.
      parsed.attempted = text.raw.find('&') == std::string_view::npos;
      if (parsed.attempted) parsed.ok = ParsePathData(text.raw, parsed.subpaths, parsed.error);
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return stop_ || queue_.empty() || waiting_ < kMostWaiting; });
      if (stop_) return;
      waiting_ += text.raw.size();
      parsed.bytes = text.raw.size();
      queue_.push_back(std::move(parsed));
      lock.unlock();
      ready_.notify_one();
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  ready_.notify_one();
}

bool PathDataAhead::Take(const void* element, Parsed& out) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
    if (queue_.empty()) {
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      return false;
    }
    Parsed front = std::move(queue_.front());
    queue_.pop_front();
    waiting_ -= front.bytes;
    room_.notify_one();
    if (front.element == element) {
      out = std::move(front);
      return true;
    }
  }
}

}  // namespace tl::svg
