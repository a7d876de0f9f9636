#include "svg/path_data_ahead.h"

#include <string>
#include <system_error>
#include <utility>


namespace tl::svg {
namespace {

// A chunk holds the parses of this many bytes of text; at most this many
// chunks wait for the reader: enough to keep both threads busy, little enough
// that a big drawing's paths are never all held at once.
constexpr std::size_t kChunkBytes = 32 * 1024;
constexpr std::size_t kMostChunks = 4;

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
    Chunk chunk;
    std::size_t bytes = 0;
    std::vector<Subpath> subpaths;
    auto hand_over = [&]() {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return stop_ || queue_.size() < kMostChunks; });
      if (stop_) return false;
      queue_.push_back(std::move(chunk));
      lock.unlock();
      ready_.notify_one();
      chunk = Chunk();
      bytes = 0;
      return true;
    };
    for (const Text& text : texts_) {
      Parsed& parsed = chunk.emplace_back();
      parsed.element = text.element;
      // Read where it lies in the file: to path data, tabs and line breaks
      // are spaces already.
      parsed.attempted = text.raw.find('&') == std::string_view::npos;
      if (parsed.attempted) {
        parsed.ok = ParsePathData(text.raw, subpaths, parsed.error);
        if (parsed.ok) parsed.subpaths.Assign(subpaths);
      }
      bytes += text.raw.size();
      if (bytes >= kChunkBytes && !hand_over()) return;
    }
    if (!chunk.empty() && !hand_over()) return;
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
  for (;;) {
    while (next_ < taking_.size()) {
      Parsed& front = taking_[next_++];
      if (front.element == element) {
        out = std::move(front);
        return true;
      }
    }
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
    if (queue_.empty()) {
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      return false;
    }
    taking_ = std::move(queue_.front());
    queue_.pop_front();
    next_ = 0;
    lock.unlock();
    room_.notify_one();
  }
}

}  // namespace tl::svg
