#include "svg/path_data_ahead.h"

#include <cstring>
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
  // With one chunk, or no thread to be had, the reader parses what there is.
  parsed_.emplace(
      chunks(), kMostAhead,
      [this](std::size_t k, Chunk& chunk, std::size_t thread) { Parse(k, chunk, scratch_[thread].subpaths); }, true);
}

PathDataAhead::~PathDataAhead() { KeepTaken(); }

void PathDataAhead::KeepTaken() {
  if (taking_.taken) keep_.Adopt(std::move(taking_.bytes));
  taking_.taken = false;
}

void PathDataAhead::Parse(std::size_t k, Chunk& chunk, std::vector<Subpath>& scratch) {
  const std::vector<Text> texts = std::move(texts_[k]);
  chunk = Chunk{};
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
}

bool PathDataAhead::NextChunk() {
  KeepTaken();
  if (reading_ >= chunks()) return false;
  ++reading_;
  taking_ = std::move(parsed_->Next());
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
