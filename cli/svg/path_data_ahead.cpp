#include "svg/path_data_ahead.h"

#include "svg/second_core.h"

#include <cstring>
#include <system_error>
#include <utility>

namespace tl::svg {
namespace {

// A chunk holds the parses of this many bytes of text; the second thread runs
// at most this many chunks ahead of the reader: enough to keep both threads
// busy, little enough that a big drawing's paths are never all held at once.
constexpr std::size_t kChunkBytes = 32 * 1024;
constexpr std::size_t kMostAhead = 4;

// The bytes from text i up to the next one, which hold its data: the data's
// own length for the last text, and for one that does not lie before the
// next (texts not of one buffer).
std::size_t Bytes(const std::vector<PathDataAhead::Text>& texts, std::size_t i) {
  if (i + 1 < texts.size() && texts[i + 1].raw > texts[i].raw)
    return static_cast<std::size_t>(texts[i + 1].raw - texts[i].raw);
  return std::strlen(texts[i].raw);
}

}  // namespace

std::size_t PathDataAhead::SpanOf(const std::vector<Text>& texts) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) bytes += Bytes(texts, i);
  return bytes;
}

PathDataAhead::PathDataAhead(std::vector<Text> texts, CompactStore& keep) : keep_(keep) {
  std::size_t first = 0, bytes = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    bytes += Bytes(texts, i);
    if (bytes >= kChunkBytes || i + 1 == texts.size()) {
      texts_.emplace_back(texts.begin() + static_cast<std::ptrdiff_t>(first),
                          texts.begin() + static_cast<std::ptrdiff_t>(i + 1));
      first = i + 1;
      bytes = 0;
    }
  }
  texts = {};
  parsed_.resize(chunks());
  done_.resize(chunks());
  if (chunks() < 2 || !kSecondThreads) return;  // the reader parses what there is
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the reader parses every chunk.
  }
}

PathDataAhead::~PathDataAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  if (thread_.joinable()) thread_.join();
  KeepTaken();
}

void PathDataAhead::KeepTaken() {
  if (taking_.taken) keep_.Adopt(std::move(taking_.bytes));
  taking_.taken = false;
}

PathDataAhead::Chunk PathDataAhead::Parse(std::size_t k, std::vector<Subpath>& scratch) {
  const std::vector<Text> texts = std::move(texts_[k]);
  Chunk chunk;
  chunk.parses.resize(texts.size());
  // Where each parse's bytes begin: the views are made once the block is
  // whole and stays where it is.
  std::vector<std::size_t> kept(chunk.parses.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Text& text = texts[i];
    Parsed& parsed = chunk.parses[i];
    parsed.raw = text.raw;
    // Read where it lies in the file: to path data, tabs and line breaks
    // are spaces already.
    const std::string_view raw = text.raw;
    parsed.attempted = raw.find('&') == std::string_view::npos;
    if (parsed.attempted) {
      parsed.ok = ParsePathData(raw, scratch, parsed.error);
      if (parsed.ok) {
        kept[i] = chunk.bytes.size();
        CompactSubpaths::Append(scratch, chunk.bytes);
      }
    }
  }
  chunk.bytes.shrink_to_fit();
  for (std::size_t i = 0; i < chunk.parses.size(); ++i) {
    Parsed& parsed = chunk.parses[i];
    if (parsed.attempted && parsed.ok)
      parsed.subpaths = CompactSubpaths::View(chunk.bytes.data() + kept[i]);
  }
  return chunk;
}

void PathDataAhead::Run() {
  std::vector<Subpath> scratch;
  for (;;) {
    std::size_t k = 0;
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return stop_ || claimed_ >= chunks() || claimed_ < reading_ + kMostAhead; });
      if (stop_ || claimed_ >= chunks()) return;
      k = claimed_++;
    }
    Chunk chunk;
    try {
      chunk = Parse(k, scratch);
    } catch (...) {
      std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      ready_.notify_one();
      return;
    }
    {
      std::lock_guard lock(mutex_);
      parsed_[k] = std::move(chunk);
      done_[k] = true;
    }
    ready_.notify_one();
  }
}

bool PathDataAhead::NextChunk() {
  KeepTaken();
  std::unique_lock lock(mutex_);
  const std::size_t k = reading_;
  if (k >= chunks()) return false;
  for (;;) {
    if (done_[k]) {
      taking_ = std::move(parsed_[k]);
      break;
    }
    if (failure_) std::rethrow_exception(failure_);
    if (claimed_ <= k) {
      // The second thread has not come to it: parse it here rather than wait.
      claimed_ = k + 1;
      lock.unlock();
      taking_ = Parse(k, scratch_);
      lock.lock();
      break;
    }
    if (claimed_ < chunks() && claimed_ < k + kMostAhead) {
      // The second thread is parsing it: parse one further on meanwhile.
      const std::size_t j = claimed_++;
      lock.unlock();
      Chunk chunk = Parse(j, scratch_);
      lock.lock();
      parsed_[j] = std::move(chunk);
      done_[j] = true;
      continue;
    }
    ready_.wait(lock, [this, k] { return done_[k] || failure_; });
  }
  reading_ = k + 1;
  lock.unlock();
  room_.notify_one();
  next_ = 0;
  return true;
}

bool PathDataAhead::Take(const char* raw, Parsed& out) {
  for (;;) {
    while (next_ < taking_.parses.size()) {
      Parsed& front = taking_.parses[next_++];
      if (front.raw == raw) {
        out = std::move(front);
        taking_.taken = taking_.taken || (out.attempted && out.ok);
        return true;
      }
    }
    if (!NextChunk()) return false;
  }
}

}  // namespace tl::svg
