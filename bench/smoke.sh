#!/usr/bin/env bash
# Keeps the benchmarks from rotting: runs every benchmark once on its smallest
# input and every benchmark script once, and fails when any of them fails.
# It measures nothing and asserts no timing.
#
#   bench/smoke.sh BUILD_DIR        (a build with TIDYLINE_BENCH=ON, e.g. build/release)
set -euo pipefail

if (($# != 1)); then
  echo "usage: bench/smoke.sh BUILD_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tidyline-bench-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT

step() { echo "== smoke: $*"; }

# Google Benchmark exits 0 even when a benchmark reports an error, so the
# JSON is checked for errors too (engine_ratios.py fails on them).
step "engine_bench, once per benchmark at 10k segments"
"$build/bench/engine_bench" --benchmark_filter='segments:10000(/|$)' --benchmark_min_time=0.000001 \
  --benchmark_out="$work/engine.json" --benchmark_out_format=json >/dev/null
python3 "$here/engine_ratios.py" "$work/engine.json" >/dev/null

step "svg_bench, once per benchmark"
"$build/tests/svg/svg_bench" --benchmark_min_time=0.000001 \
  --benchmark_out="$work/svg.json" --benchmark_out_format=json >/dev/null
if grep -q '"error_occurred": true' "$work/svg.json"; then
  echo "smoke: an svg_bench benchmark failed" >&2
  exit 1
fi

step "command benchmarks at 10k segments, one run each"
"$here/run.sh" --sizes 10000 --runs 1 --warmup 0 --no-inkscape --work "$work/command" "$build" >/dev/null

step "many files in one call and in separate calls, four files, one run each"
"$here/batch.sh" --files 4 --runs 1 --work "$work/batch" "$build" >/dev/null

step "command against the yardstick at 10k segments, one round"
"$here/command.sh" --sizes 10000 --kinds "mixed curves" --rounds 1 --work "$work/yardstick" "$build" >/dev/null

step "one build against itself, side by side, one run each"
"$here/side_by_side.py" --runs 1 "$build" "$build" "$work/yardstick/mixed-10000.svg" >/dev/null

step "a drawing tiled three times, straightened with --keep-joins"
python3 "$here/generate_svg.py" --kind tiny --segments 2000 -o "$work/tile-me.svg" 2>/dev/null
python3 "$here/tile.py" "$work/tile-me.svg" 3 -o "$work/tiled.svg"
"$build/cli/tidyline" "$work/tiled.svg" -o "$work/tiled-out.svg" --mode hv --keep-joins --no-progress >/dev/null

step "all benchmarks ran"
