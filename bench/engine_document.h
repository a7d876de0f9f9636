// Documents for the engine benchmarks: hand-drawn looking outlines of a given
// total number of segments in our host's document model, all selected, with
// a copy of every path's records so that a benchmark can put the document
// back as it was between passes.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "tidyline/handles.h"
#include "tidyline/segment.h"

namespace tidyline_bench {

/// The sizes every engine benchmark runs at, in segments.
inline constexpr std::int64_t kSizes[] = {10'000, 100'000, 1'000'000};

struct BenchPath {
  tl::ArtHandle art;
  bool closed;
  std::vector<tl::SegmentRecord> original;
};

struct BenchDocument {
  std::vector<BenchPath> paths;
  std::int64_t segments = 0;
};

/// Resets the host (instruments off, empty document) and fills its document
/// with selected paths of `segments` segments in all. Path lengths run from
/// 4 to 2,500 anchors, as in a traced drawing; one path in four is open, and
/// half the segments are curves.
BenchDocument BuildDocument(std::int64_t segments);

/// Puts every path's records back as they were built.
void Restore(const BenchDocument& document);

/// Points the engine's suite slots at our host's tables, as acquiring the
/// suites would, without a message.
void HoldHostSuites();

/// Reports the time per segment ("per_segment", seconds of CPU time) and the
/// segments per second ("items_per_second").
void ReportPerSegment(benchmark::State& state, std::int64_t segments);

/// kSizes as a list of benchmark arguments.
inline std::vector<std::int64_t> Sizes() { return {std::begin(kSizes), std::end(kSizes)}; }

}  // namespace tidyline_bench
