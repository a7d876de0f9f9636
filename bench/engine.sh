#!/usr/bin/env bash
# Engine benchmarks: every operation through our host, beside the host-call
# floor and the in-memory floor, at 10k, 100k and 1M segments; then a table of
# CPU time per segment and ratios to the floors.
#
#   bench/engine.sh [BUILD_DIR] [--repetitions N] [extra engine_bench options]
#
# BUILD_DIR defaults to build/release. The JSON goes to BUILD_DIR/bench/engine.json.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$here/../build/release
repetitions=5
extra=()
while (($#)); do
  case "$1" in
    --repetitions) repetitions=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --*) extra+=("$1"); shift ;;
    *) build=$1; shift ;;
  esac
done
bench=$build/bench/engine_bench
if [[ ! -x $bench ]]; then
  echo "engine.sh: $bench is missing; build first: cmake --preset release && cmake --build --preset release" >&2
  exit 2
fi
out=$build/bench/engine.json
"$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "${extra[@]}"
echo
python3 "$here/engine_ratios.py" "$out"
