// The engine's operations through our host, with its instruments off, on
// documents of 10k, 100k and 1M segments. Each pass starts from the same
// hand-drawn document, put back untimed before it. Every figure is also
// reported per segment (per_segment, in seconds of CPU time).
//
//   build/release/bench/engine_bench
//   build/release/bench/engine_bench --benchmark_filter=Straighten
#include <benchmark/benchmark.h>

#include "bench/engine_document.h"
#include "engine/dominant_axis.h"
#include "engine/rotate.h"
#include "engine/straighten.h"
#include "host/suites/md_memory.h"

namespace tidyline_bench {

namespace {

// StraightenPath over every path, snapping on (1) or off (0, collapse only).
void BM_StraightenPath(benchmark::State& state) {
  const BenchDocument document = BuildDocument(state.range(0));
  const bool snap = state.range(1) != 0;
  HoldHostSuites();
  for (auto _ : state) {
    state.PauseTiming();
    Restore(document);
    state.ResumeTiming();
    for (const BenchPath& path : document.paths) {
      const auto count = static_cast<std::int16_t>(path.original.size());
      if (tidyline::StraightenPath(path.art, count, path.closed ? 1 : 0, snap) != tl::kNoError)
        state.SkipWithError("StraightenPath failed");
    }
  }
  ReportPerSegment(state, document.segments);
}
BENCHMARK(BM_StraightenPath)->ArgNames({"segments", "snap"})->ArgsProduct({Sizes(), {1, 0}})->Unit(benchmark::kMillisecond);

// The dominant axis of the whole selection, as the run asks for it in mode 3.
// It only reads, so the document needs no restoring.
void BM_EstimateDominantAxis(benchmark::State& state) {
  const BenchDocument document = BuildDocument(state.range(0));
  HoldHostSuites();
  const auto bytes = static_cast<std::int32_t>(document.paths.size() * sizeof(tl::ArtHandle));
  tl::MemoryHandle selection = host::NewMemoryHandle(bytes);
  auto* handles = static_cast<tl::ArtHandle*>(*selection);
  for (std::size_t i = 0; i < document.paths.size(); ++i) handles[i] = document.paths[i].art;
  const auto count = static_cast<std::int32_t>(document.paths.size());
  for (auto _ : state) {
    float degrees = 0.0f;
    if (tidyline::EstimateDominantAxis(reinterpret_cast<tl::ArtHandle**>(selection), count, degrees) != tl::kNoError)
      state.SkipWithError("EstimateDominantAxis failed");
    benchmark::DoNotOptimize(degrees);
  }
  host::DisposeMemoryHandle(selection);
  ReportPerSegment(state, document.segments);
}
BENCHMARK(BM_EstimateDominantAxis)->ArgNames({"segments"})->ArgsProduct({Sizes()})->Unit(benchmark::kMillisecond);

// Every path turned by 30 degrees about one pivot, as the run does once each
// way in modes 2 and 3.
void BM_RotateArtAboutPivot(benchmark::State& state) {
  const BenchDocument document = BuildDocument(state.range(0));
  HoldHostSuites();
  const tl::RealPoint pivot{500.0f, 400.0f};
  for (auto _ : state) {
    state.PauseTiming();
    Restore(document);
    state.ResumeTiming();
    for (const BenchPath& path : document.paths) {
      if (tidyline::RotateArtAboutPivot(path.art, 30.0f, &pivot) != tl::kNoError)
        state.SkipWithError("RotateArtAboutPivot failed");
    }
  }
  ReportPerSegment(state, document.segments);
}
BENCHMARK(BM_RotateArtAboutPivot)->ArgNames({"segments"})->ArgsProduct({Sizes()})->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tidyline_bench
