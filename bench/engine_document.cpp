#include "bench/engine_document.h"

#include <algorithm>

#include "core/suites.h"
#include "host/core/reset.h"
#include "host/document/document.h"
#include "host/suites/tables.h"

namespace tidyline_bench {

namespace {

// Anchors per path, used in turn: mostly short outlines, some long traced ones.
constexpr std::int64_t kPathLengths[] = {4, 12, 40, 150, 600, 2500, 24, 300, 8, 1200};

// A hand-drawn looking outline of n anchors: mostly near-axis runs with some
// diagonals. Every fourth anchor is smooth, with direction points off it, so
// half the segments are curves and half straight lines, as in a traced
// drawing that has been tidied a little.
std::vector<tl::SegmentRecord> Outline(std::int64_t n, int seed) {
  std::vector<tl::SegmentRecord> segments;
  segments.reserve(static_cast<std::size_t>(n));
  float x = static_cast<float>(seed % 97) * 10.0f;
  float y = static_cast<float>(seed % 89) * 10.0f;
  for (std::int64_t k = 0; k < n; ++k) {
    const float wobble = static_cast<float>(((k * 7919 + seed * 104729) % 1000) - 500) / 250.0f;
    switch (k % 5) {
      case 0:
        x += 40.0f;
        y += wobble;
        break;
      case 1:
        x += wobble;
        y += 35.0f;
        break;
      case 2:  // a diagonal, left alone
        x -= 30.0f;
        y += 28.0f;
        break;
      case 3:
        x -= 38.0f + wobble;
        y -= wobble;
        break;
      default:
        x += wobble;
        y -= 60.0f;
        break;
    }
    const float handle = k % 4 == 0 ? 1.0f : 0.0f;
    segments.push_back({{x, y},
                        {x - 4.0f * handle, y + 3.0f * handle},
                        {x + 4.0f * handle, y - 3.0f * handle},
                        0x5EC0u + static_cast<std::uint32_t>(k)});
  }
  return segments;
}

}  // namespace

BenchDocument BuildDocument(std::int64_t segments) {
  host::ResetHost();
  BenchDocument document;
  int seed = 1;
  while (document.segments < segments) {
    const std::int64_t length =
        std::min(kPathLengths[seed % std::size(kPathLengths)], segments - document.segments);
    BenchPath path{nullptr, seed % 4 != 0, Outline(length, seed)};
    path.art = host::AddPath(host::DocumentRoot(), path.original, path.closed);
    host::SetSelected(path.art, true);
    document.segments += length;
    document.paths.push_back(std::move(path));
    ++seed;
  }
  return document;
}

void Restore(const BenchDocument& document) {
  for (const BenchPath& path : document.paths) host::SetPathSegments(path.art, path.original);
}

void HoldHostSuites() {
  using namespace tidyline;
  gSuiteSlots[kRowMdMemory] = &host::kMdMemoryTable;
  gSuiteSlots[kRowRealMath] = &host::kRealMathTable;
  gSuiteSlots[kRowArt] = &host::kArtTable;
  gSuiteSlots[kRowUser] = &host::kUserTable;
  gSuiteSlots[kRowMatchingArt] = &host::kMatchingArtTable;
  gSuiteSlots[kRowPath] = &host::kPathTable;
  gSuiteSlots[kRowTag] = &host::kTagTable;
  gSuiteSlots[kRowPreference] = &host::kPreferenceTable;
}

void ReportPerSegment(benchmark::State& state, std::int64_t segments) {
  // A rate of segments per second, inverted: seconds per segment.
  state.counters["per_segment"] = benchmark::Counter(
      static_cast<double>(segments), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * segments);
}

}  // namespace tidyline_bench
