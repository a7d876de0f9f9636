// AI Matching Art: the art of given types and attributes, in document order,
// handed over in a memory handle that the caller disposes of.
#include <limits>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/document/document.h"
#include "host/suites/md_memory.h"
#include "host/suites/tables.h"

namespace host {

namespace {

bool Matches(const tl::ArtObject& art, const tl::MatchSpec* specs, std::int16_t specCount) {
  for (std::int16_t i = 0; i < specCount; ++i) {
    const tl::MatchSpec& wanted = specs[i];
    if (art.type == wanted.type && (art.attributes & wanted.mask) == wanted.value) return true;
  }
  return false;
}

// Even when nothing matches the caller receives a handle (of no entries), so
// that every successful query is paired with a disposal.
tl::ResultCode GetMatchingArt(const tl::MatchSpec* specs, std::int16_t specCount, tl::ArtHandle*** matches,
                              std::int32_t* count) {
  if (tl::ResultCode fault = Trace(Suite::kMatchingArt, 1, specs, specCount, matches, count)) return fault;
  if (matches == nullptr || count == nullptr || specCount < 0 || (specCount > 0 && specs == nullptr))
    return kBadParameter;

  // Counted first, then written straight into the handle: a list grown as
  // the matches are found would hold them twice over for a moment, as many
  // as a drawing has paths.
  auto for_each_match = [&](auto visit) {
    ForEachBelowRoot([&](tl::ArtHandle art) {
      if (Matches(*art, specs, specCount)) visit(art);
    });
  };
  std::size_t found = 0;
  for_each_match([&found](tl::ArtHandle) { ++found; });
  const std::size_t bytes = found * sizeof(tl::ArtHandle);
  if (bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return tl::kOutOfMemory;
  tl::MemoryHandle handle = NewMemoryHandle(static_cast<std::int32_t>(bytes));
  if (handle == nullptr) return tl::kOutOfMemory;
  auto* into = reinterpret_cast<tl::ArtHandle*>(*handle);
  for_each_match([&into](tl::ArtHandle art) { *into++ = art; });
  *matches = reinterpret_cast<tl::ArtHandle**>(handle);
  *count = static_cast<std::int32_t>(found);
  return tl::kNoError;
}

}  // namespace

const tl::MatchingArtSuite kMatchingArtTable{{}, GetMatchingArt};

}  // namespace host
