// Two floors for the engine figures, over the same documents.
//
// The host-call floor makes exactly the segment calls a run must make, as
// plain indirect calls through suite tables of the host's own types, into
// the document's storage, doing nothing else: no handle checks, no range
// checks, no instruments, and none of the engine's own work. For snapping
// that is, per closed path of n segments, n + 1 reads and 2n writes of one
// 28-byte record and one angle query and one conversion per pair (an open
// path: n reads, 2(n - 1) writes, n - 1 pairs). The argument `mode` adds what
// the run must also do in that mode: in 2 and 3 the path is turned before
// and after (per segment a read, three point transforms and a write, each
// way), in 3 every chord's length and angle are asked for first, and in 4
// nothing is snapped, so no angles.
//
// The run's call floor adds the calls the whole run must make beyond the
// segment calls: for each pair that snapping considers, the query whether its
// two points are equal (modes 1 to 3), and before the pass the selection's
// bounds: one bounds call per path and one union per path after the first.
// The floor's bounds read every point of a path once and take the box of
// them all, anchors and direction points alike; exact bounds of the drawn
// curve must look at each point at least once too, so no host does less.
//
// The memory floor collapses the same records in place with no calls at all.
//
// Between them, StraightenPath runs over the host-call floor's bare tables:
// the engine's own work above the floor, without our host's bookkeeping.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "bench/engine_document.h"
#include "core/suites.h"
#include "engine/straighten.h"
#include "host/document/art_object.h"
#include "tidyline/suites/art.h"
#include "tidyline/suites/path.h"
#include "tidyline/suites/real_math.h"

namespace tidyline_bench {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The floor copies each record with a plain assignment: its records go back
// as they came, so two wide moves do.
tl::ResultCode ReadRecords(tl::ArtHandle art, std::int16_t first, std::int16_t count, tl::SegmentRecord* out) {
  if (count == 1)
    *out = art->segments[static_cast<std::size_t>(first)];
  else
    std::memcpy(out, art->segments.data() + first, sizeof(tl::SegmentRecord) * static_cast<std::size_t>(count));
  return tl::kNoError;
}

tl::ResultCode WriteRecords(tl::ArtHandle art, std::int16_t first, std::int16_t count, const tl::SegmentRecord* in) {
  if (count == 1)
    art->segments[static_cast<std::size_t>(first)] = *in;
  else
    std::memcpy(art->segments.data() + first, in, sizeof(tl::SegmentRecord) * static_cast<std::size_t>(count));
  return tl::kNoError;
}

// The engine fills a record point by point before it writes it; read back
// with wide moves, those stores stall. For the engine over bare tables the
// record is taken point by point, as our host does.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
tl::ResultCode WritePointByPoint(tl::ArtHandle art, std::int16_t first, std::int16_t count,
                                 const tl::SegmentRecord* in) {
  if (count != 1) return WriteRecords(art, first, count, in);
  tl::SegmentRecord& to = art->segments[static_cast<std::size_t>(first)];
  std::uint64_t words[3];
  std::uint32_t flags;
  std::memcpy(&words[0], &in->anchor, 8);
  std::memcpy(&words[1], &in->in, 8);
  std::memcpy(&words[2], &in->out, 8);
  std::memcpy(&flags, &in->flags, 4);
  std::memcpy(&to.anchor, &words[0], 8);
  std::memcpy(&to.in, &words[1], 8);
  std::memcpy(&to.out, &words[2], 8);
  std::memcpy(&to.flags, &flags, 4);
  return tl::kNoError;
}

// The same arithmetic as our host's Real Math suite: the host must do it.
float PointAngle(const tl::RealPoint* a, const tl::RealPoint* b) {
  return static_cast<float>(std::atan2(static_cast<double>(b->y) - a->y, static_cast<double>(b->x) - a->x));
}

float PointDistance(const tl::RealPoint* a, const tl::RealPoint* b) {
  return static_cast<float>(std::hypot(static_cast<double>(b->x) - a->x, static_cast<double>(b->y) - a->y));
}

float RadiansToDegrees(float radians) { return static_cast<float>(radians * kDegreesPerRadian); }

std::int32_t EqualPoints(const tl::RealPoint* a, const tl::RealPoint* b) { return a->x == b->x && a->y == b->y; }

void UnionRect(const tl::RealRect* a, const tl::RealRect* b, tl::RealRect* result) {
  *result = {std::min(a->x1, b->x1), std::min(a->y1, b->y1), std::max(a->x2, b->x2), std::max(a->y2, b->y2)};
}

// The box of every point of the path, in one pass.
tl::ResultCode HullBounds(tl::ArtHandle art, tl::RealRect* bounds) {
  float x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
  for (const tl::SegmentRecord& s : art->segments) {
    x1 = std::min({x1, s.anchor.x, s.in.x, s.out.x});
    y1 = std::min({y1, s.anchor.y, s.in.y, s.out.y});
    x2 = std::max({x2, s.anchor.x, s.in.x, s.out.x});
    y2 = std::max({y2, s.anchor.y, s.in.y, s.out.y});
  }
  *bounds = {x1, y1, x2, y2};
  return tl::kNoError;
}

void TransformPoint(const tl::RealMatrix* m, const tl::RealPoint* source, tl::RealPoint* result) {
  const tl::RealPoint p = *source;
  result->x = static_cast<float>(static_cast<double>(m->a) * p.x + static_cast<double>(m->c) * p.y + m->tx);
  result->y = static_cast<float>(static_cast<double>(m->b) * p.x + static_cast<double>(m->d) * p.y + m->ty);
}

// Only the slots the floor and the snapping pass call are filled.
const tl::PathSuite kFloorPath{nullptr, {}, ReadRecords, WriteRecords, {}, nullptr};
const tl::PathSuite kBarePath{nullptr, {}, ReadRecords, WritePointByPoint, {}, nullptr};
const tl::RealMathSuite kFloorRealMath{{},      nullptr, RadiansToDegrees, {},      EqualPoints, {},
                                       PointAngle, PointDistance, {}, UnionRect, {},      nullptr,
                                       {},      nullptr, {},      nullptr, {},      TransformPoint};
const tl::ArtSuite kFloorArt{{}, nullptr, {}, nullptr, nullptr, {}, HullBounds};

// The tables as the engine holds them, in suite slots; the slots are read
// as the compiler cannot foresee, so every call stays indirect.
const tl::PathSuite* volatile gPath = &kFloorPath;
const tl::RealMathSuite* volatile gMath = &kFloorRealMath;
const tl::ArtSuite* volatile gArt = &kFloorArt;

// The snapping pass's calls for one path. The two records take turns as
// the previous and the current one, so that not even a copy between them
// is added. `equal` adds the query whether a pair's points are equal. These
// functions are kept out of line so that engine_instructions.py can count the
// instructions they run, and nothing else.
[[gnu::noinline]] void SnapCalls(const BenchPath& path, bool angles, bool equal) {
  const tl::PathSuite* paths = gPath;
  const tl::RealMathSuite* math = gMath;
  const auto n = static_cast<std::int16_t>(path.original.size());
  tl::SegmentRecord records[2];
  tl::SegmentRecord* previous = &records[0];
  tl::SegmentRecord* current = &records[1];
  paths->GetSegments(path.art, path.closed ? n - 1 : 0, 1, previous);
  for (int t = path.closed ? 0 : 1; t < n; ++t) {
    paths->GetSegments(path.art, static_cast<std::int16_t>(t), 1, current);
    if (equal) benchmark::DoNotOptimize(math->EqualPoints(&previous->anchor, &current->anchor));
    if (angles) benchmark::DoNotOptimize(math->RadiansToDegrees(math->PointAngle(&previous->anchor, &current->anchor)));
    paths->SetSegments(path.art, static_cast<std::int16_t>(t), 1, current);
    paths->SetSegments(path.art, static_cast<std::int16_t>(t == 0 ? n - 1 : t - 1), 1, previous);
    std::swap(previous, current);
  }
}

// Turning one path: a read, three transforms and a write per segment.
[[gnu::noinline]] void TurnCalls(const BenchPath& path, const tl::RealMatrix& matrix) {
  const tl::PathSuite* paths = gPath;
  const tl::RealMathSuite* math = gMath;
  const auto n = static_cast<std::int16_t>(path.original.size());
  tl::SegmentRecord segment;
  for (std::int16_t k = 0; k < n; ++k) {
    paths->GetSegments(path.art, k, 1, &segment);
    math->TransformPoint(&matrix, &segment.anchor, &segment.anchor);
    math->TransformPoint(&matrix, &segment.in, &segment.in);
    math->TransformPoint(&matrix, &segment.out, &segment.out);
    paths->SetSegments(path.art, k, 1, &segment);
  }
}

// The estimation's calls for one path: each anchor read once (a closed path
// once more), and each chord's length and direction.
[[gnu::noinline]] void EstimateCalls(const BenchPath& path) {
  const tl::PathSuite* paths = gPath;
  const tl::RealMathSuite* math = gMath;
  const auto n = static_cast<std::int16_t>(path.original.size());
  tl::SegmentRecord records[2];
  tl::SegmentRecord* previous = &records[0];
  tl::SegmentRecord* current = &records[1];
  paths->GetSegments(path.art, path.closed ? n - 1 : 0, 1, previous);
  for (int t = path.closed ? 0 : 1; t < n; ++t) {
    paths->GetSegments(path.art, static_cast<std::int16_t>(t), 1, current);
    benchmark::DoNotOptimize(math->PointDistance(&previous->anchor, &current->anchor));
    benchmark::DoNotOptimize(math->RadiansToDegrees(math->PointAngle(&previous->anchor, &current->anchor)));
    std::swap(previous, current);
  }
}

// The selection's bounds: one call per path, and the union of them all.
[[gnu::noinline]] void BoundsCalls(const BenchDocument& document) {
  const tl::ArtSuite* art = gArt;
  const tl::RealMathSuite* math = gMath;
  tl::RealRect all{};
  tl::RealRect bounds{};
  for (std::size_t i = 0; i < document.paths.size(); ++i) {
    art->GetBounds(document.paths[i].art, i == 0 ? &all : &bounds);
    if (i > 0) math->UnionRect(&all, &bounds, &all);
  }
  benchmark::DoNotOptimize(all);
}

// The old floor (run_calls false) or the run's (true), in `mode`.
void CallFloor(benchmark::State& state, bool run_calls) {
  const BenchDocument document = BuildDocument(state.range(0));
  const auto mode = state.range(1);
  const bool turned = mode == 2 || mode == 3;
  const float c = std::cos(0.5f);
  const float s = std::sin(0.5f);
  const tl::RealMatrix forward{c, s, -s, c, 10.0f, -20.0f};
  const tl::RealMatrix back{c, -s, s, c, -10.0f, 20.0f};
  for (auto _ : state) {
    state.PauseTiming();
    Restore(document);
    state.ResumeTiming();
    if (run_calls) BoundsCalls(document);
    if (mode == 3)
      for (const BenchPath& path : document.paths) EstimateCalls(path);
    for (const BenchPath& path : document.paths) {
      if (turned) TurnCalls(path, forward);
      SnapCalls(path, mode != 4, run_calls && mode != 4);
      if (turned) TurnCalls(path, back);
    }
    benchmark::ClobberMemory();
  }
  ReportPerSegment(state, document.segments);
}

void BM_HostCallFloor(benchmark::State& state) { CallFloor(state, false); }
BENCHMARK(BM_HostCallFloor)
    ->ArgNames({"segments", "mode"})
    ->ArgsProduct({Sizes(), {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

void BM_RunCallFloor(benchmark::State& state) { CallFloor(state, true); }
BENCHMARK(BM_RunCallFloor)
    ->ArgNames({"segments", "mode"})
    ->ArgsProduct({Sizes(), {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

// StraightenPath itself over the floor's bare tables: what the engine's own
// work costs above the floor, with none of our host's bookkeeping.
void BM_StraightenPathOverBareTables(benchmark::State& state) {
  const BenchDocument document = BuildDocument(state.range(0));
  const bool snap = state.range(1) != 0;
  HoldHostSuites();
  tidyline::gSuiteSlots[tidyline::kRowPath] = &kBarePath;
  tidyline::gSuiteSlots[tidyline::kRowRealMath] = &kFloorRealMath;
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
  HoldHostSuites();
  ReportPerSegment(state, document.segments);
}
BENCHMARK(BM_StraightenPathOverBareTables)
    ->ArgNames({"segments", "snap"})
    ->ArgsProduct({Sizes(), {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_CollapseInMemory(benchmark::State& state) {
  const BenchDocument document = BuildDocument(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Restore(document);
    state.ResumeTiming();
    for (const BenchPath& path : document.paths) {
      for (tl::SegmentRecord& segment : path.art->segments) {
        segment.in = segment.anchor;
        segment.out = segment.anchor;
      }
      benchmark::DoNotOptimize(path.art->segments.data());
    }
    benchmark::ClobberMemory();
  }
  ReportPerSegment(state, document.segments);
}
BENCHMARK(BM_CollapseInMemory)->ArgNames({"segments"})->ArgsProduct({Sizes()})->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tidyline_bench
