// The engine over a document of 100,000 segments, through our host with its
// instruments off, next to the floor: collapsing the same records in memory
// with no host in between. Every figure is reported per segment.
//
//   build/release/bench/engine_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/run_filter.h"
#include "engine/straighten.h"
#include "host/core/reset.h"
#include "host/document/document.h"
#include "host/suites/md_memory.h"
#include "host/suites/preference.h"
#include "host/suites/tables.h"
#include "shell/globals.h"
#include "shell/suites.h"

namespace {

constexpr int kDocumentSegments = 100000;

// A hand-drawn looking closed outline of n anchors: mostly near-axis runs
// with some diagonals, and curved handles on every anchor.
std::vector<tl::SegmentRecord> Outline(int n, int seed) {
  std::vector<tl::SegmentRecord> segments;
  segments.reserve(n);
  float x = static_cast<float>(seed % 97);
  float y = static_cast<float>(seed % 89);
  for (int k = 0; k < n; ++k) {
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
      case 2:
        x -= 30.0f;
        y += 28.0f;
        break;  // a diagonal, left alone
      case 3:
        x -= 38.0f + wobble;
        y -= wobble;
        break;
      default:
        x += wobble;
        y -= 60.0f;
        break;
    }
    segments.push_back(
        {{x, y}, {x - 4.0f, y + 3.0f}, {x + 4.0f, y - 3.0f}, 0x5EC0u + static_cast<unsigned>(k)});
  }
  return segments;
}

struct Document {
  std::vector<tl::ArtHandle> paths;
  std::vector<std::vector<tl::SegmentRecord>> original;
};

// kDocumentSegments segments in paths of `perPath`, all selected, behind the
// suites the plug-in would hold, with the host's instruments off.
Document BuildDocument(int perPath) {
  host::ResetHost();  // instruments off, empty document
  Document document;
  for (int made = 0, seed = 1; made < kDocumentSegments; made += perPath, ++seed) {
    document.original.push_back(Outline(perPath, seed));
    tl::ArtHandle path = host::AddPath(host::DocumentRoot(), document.original.back(), true);
    host::SetSelected(path, true);
    document.paths.push_back(path);
  }
  using namespace tidyline;
  gSuiteSlots[kRowMdMemory] = &host::kMdMemoryTable;
  gSuiteSlots[kRowRealMath] = &host::kRealMathTable;
  gSuiteSlots[kRowArt] = &host::kArtTable;
  gSuiteSlots[kRowUser] = &host::kUserTable;
  gSuiteSlots[kRowMatchingArt] = &host::kMatchingArtTable;
  gSuiteSlots[kRowPath] = &host::kPathTable;
  gSuiteSlots[kRowTag] = &host::kTagTable;
  gSuiteSlots[kRowPreference] = &host::kPreferenceTable;
  return document;
}

void Restore(const Document& document) {
  for (std::size_t i = 0; i < document.paths.size(); ++i)
    host::SetPathSegments(document.paths[i], document.original[i]);
}

void ReportPerSegment(benchmark::State& state) {
  state.counters["per_segment"] =
      benchmark::Counter(static_cast<double>(kDocumentSegments),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// StraightenPath over every path; the document is restored, untimed, before
// each pass so that every pass snaps the same hand-drawn input.
void StraightenDocument(benchmark::State& state) {
  const int perPath = static_cast<int>(state.range(0));
  const bool snap = state.range(1) != 0;
  const Document document = BuildDocument(perPath);
  for (auto _ : state) {
    state.PauseTiming();
    Restore(document);
    state.ResumeTiming();
    for (tl::ArtHandle path : document.paths) {
      const tl::ResultCode result =
          tidyline::StraightenPath(path, static_cast<std::int16_t>(perPath), 1, snap);
      if (result != tl::kNoError) state.SkipWithError("StraightenPath failed");
    }
  }
  ReportPerSegment(state);
}
BENCHMARK(StraightenDocument)
    ->ArgNames({"per_path", "snap"})
    ->Args({1000, 1})
    ->Args({25000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

// The floor: the same records collapsed onto their anchors in memory.
void CollapseInMemory(benchmark::State& state) {
  const int perPath = static_cast<int>(state.range(0));
  const Document document = BuildDocument(perPath);
  std::vector<std::vector<tl::SegmentRecord>> records = document.original;
  for (auto _ : state) {
    state.PauseTiming();
    records = document.original;
    state.ResumeTiming();
    for (std::vector<tl::SegmentRecord>& path : records) {
      for (tl::SegmentRecord& segment : path) {
        segment.in = segment.anchor;
        segment.out = segment.anchor;
      }
      benchmark::DoNotOptimize(path.data());
    }
    benchmark::ClobberMemory();
  }
  ReportPerSegment(state);
}
BENCHMARK(CollapseInMemory)->ArgNames({"per_path"})->Arg(1000)->Arg(25000)->Unit(benchmark::kMillisecond);

// A whole run as the host sends it, in each mode: gathering, bounds, the
// axis, turning, straightening and tagging.
void RunFilterOverDocument(benchmark::State& state) {
  const auto mode = static_cast<tidyline::SnapMode>(state.range(0));
  const Document document = BuildDocument(1000);
  tidyline::PluginGlobals globals{};
  tidyline::gGlobals = &globals;
  tl::MemoryHandle parameters = host::NewMemoryHandle(sizeof mode);
  std::memcpy(*parameters, &mode, sizeof mode);
  tl::HostMessage message{};
  message.parameters = parameters;
  host::SetHostPreference(host::kConstrainAngleKey, 15.0);  // read in mode 2
  for (auto _ : state) {
    state.PauseTiming();
    Restore(document);
    state.ResumeTiming();
    if (tidyline::RunFilter(&message) != tl::kNoError) state.SkipWithError("RunFilter failed");
  }
  tidyline::gGlobals = nullptr;
  ReportPerSegment(state);
}
BENCHMARK(RunFilterOverDocument)->ArgNames({"mode"})->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
