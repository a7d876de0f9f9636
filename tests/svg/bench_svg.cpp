// Speed of the SVG layer: reading and printing path data, and a whole
// document read and written back. Number text to floats and back dominates.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "svg/drawing.h"
#include "svg/number.h"
#include "svg/path_data.h"

namespace {

using namespace tl::svg;

// A long hand-drawn outline: lines and curves with two-decimal coordinates.
std::string Outline(int segments, unsigned seed) {
  // A fixed seed gives the same outline on every run, and each benchmark passes its own seed, so
  // timings compare across runs.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> step(-40, 40);
  std::string d = "M100.25 200.5";
  char buf[96];
  for (int i = 0; i < segments; ++i) {
    // Every third segment is a relative cubic with six numbers and the rest are absolute lines, so
    // 1000 segments give 333 curves and 667 lines.
    if (i % 3 == 2) {
      std::snprintf(buf, sizeof buf, " c%.2f %.2f %.2f %.2f %.2f %.2f", step(random), step(random), step(random),
                    step(random), step(random), step(random));
    } else {
      // Line ends land near 500 ± 400, so their text has three or four digits before the point,
      // unlike the curves' short offsets.
      std::snprintf(buf, sizeof buf, " L%.2f %.2f", 500 + 10 * step(random), 500 + 10 * step(random));
    }
    d += buf;
  }
  return d + " Z";
}

void BM_ReadPathData(benchmark::State& state) {
  // The benchmark's argument is the segment count: 1000 and 30000.
  std::string d = Outline(static_cast<int>(state.range(0)), 1);
  std::vector<Subpath> subpaths;
  ParseError error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParsePathData(d, subpaths, error));
  }
  // Bytes are the path text's length times the iterations, so the rate is input bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_ReadPathData)->Arg(1000)->Arg(30000);

void BM_PrintPathData(benchmark::State& state) {
  std::vector<Subpath> subpaths;
  ParseError error;
  // The outline is parsed once, before the loop, so only printing is timed.
  ParsePathData(Outline(static_cast<int>(state.range(0)), 2), subpaths, error);
  std::string out;
  for (auto _ : state) {
    // Clearing at the start of each pass leaves one print's text in out after the loop, which the
    // byte count below needs.
    out.clear();
    benchmark::DoNotOptimize(PrintPathData(subpaths, out));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_PrintPathData)->Arg(1000)->Arg(30000);

void BM_ShortestFloat(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-5000, 5000);
  std::vector<float> values(4096);
  for (float& v : values) v = value(random);
  char buffer[kMaxFloatText];
  for (auto _ : state) {
    // Each pass formats 4096 values drawn from ±5000, counted as items below.
    for (float v : values) benchmark::DoNotOptimize(FormatFloat(buffer, v));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_ShortestFloat);

// A document of many small paths in groups with transforms; every path is
// changed, so the writer prints them all.
void BM_DocumentReadChangeWrite(benchmark::State& state) {
  std::string doc = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
  // There are 100 groups of 50 paths of 20 segments each, and each path gets its own seed, g*50+p,
  // from 0 to 4999.
  for (int g = 0; g < 100; ++g) {
    doc += "<g transform=\"rotate(" + std::to_string(g) + ")\">\n";
    for (int p = 0; p < 50; ++p) doc += "  <path class=\"w\" d=\"" + Outline(20, g * 50u + p) + "\"/>\n";
    doc += "</g>\n";
  }
  doc += "</svg>\n";
  for (auto _ : state) {
    LoadError error;
    // Reading is inside the loop, so each pass times a read, the change and a write.
    auto drawing = Drawing::Read(doc, &error);
    // Only the root's groups and their paths are walked, because that is the depth the document
    // above was built to.
    for (ArtNode& group : drawing->root().children) {
      for (ArtNode& path : group.children) {
        for (auto& s : path.segments) s.in = s.out = s.anchor;
      }
    }
    std::vector<Warning> problems;
    benchmark::DoNotOptimize(drawing->Write(&problems));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_DocumentReadChangeWrite);

}  // namespace

BENCHMARK_MAIN();
