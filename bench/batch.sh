#!/usr/bin/env bash
# Many small files: one `tidyline` call over a folder of icon-sized drawings,
# beside one call per file, timed with hyperfine. The single call starts the
# plug-in and chooses the mode once, and spreads the files over --jobs
# processes; the separate calls each start a process, load the plug-in and
# run "Startup" and the mode dialog again.
#
#   bench/batch.sh [options] [BUILD_DIR]      (BUILD_DIR defaults to build/release)
#
# Options:
#   --files N        how many drawings (default 1000)
#   --segments N     about how many segments each (default 120: an icon)
#   --runs N         timed runs per command (default 3)
#   --work DIR       inputs, outputs and results (default BUILD_DIR/bench/batch)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
files=1000
segments=120
runs=3
work=""
build=""
while (($#)); do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --segments) segments=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "batch.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$here/../build/release}
tidyline=$build/cli/tidyline
[[ -x $tidyline ]] || { echo "batch.sh: no $tidyline; build the release preset first" >&2; exit 2; }
command -v hyperfine > /dev/null || { echo "batch.sh: hyperfine is not installed" >&2; exit 2; }
work=${work:-$build/bench/batch}
icons=$work/icons
mkdir -p "$work"

# The drawings, made once per size and count: seeds 1..N of the benchmark
# generator, in one Python process.
stamp="$files files of $segments segments"
if [[ ! -f $work/stamp || $(cat "$work/stamp") != "$stamp" ]]; then
  rm -rf "$icons"
  mkdir -p "$icons"
  python3 - "$here" "$icons" "$files" "$segments" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from generate_svg import Drawing
folder, count, segments = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
for seed in range(1, count + 1):
    with open(f"{folder}/icon-{seed:05d}.svg", "w", encoding="utf-8", newline="\n") as out:
        out.write(Drawing(segments, seed).build())
PY
  echo "$stamp" > "$work/stamp"
fi
echo "$stamp: $(du -sh "$icons" | cut -f1) in $icons"

prefs=$work/preferences
cores=$(nproc)
common="--mode hv --prefs $prefs --no-progress"
one_by_one="for f in $icons/*.svg; do $tidyline \$f -o $work/single/\${f##*/} $common || exit 1; done"
one_by_one_parallel="ls $icons/*.svg | xargs -P $cores -I{} sh -c '$tidyline {} -o $work/single/\$(basename {}) $common'"
hyperfine --runs "$runs" --warmup 1 --export-json "$work/batch.json" \
  --prepare "rm -rf $work/out $work/single; mkdir -p $work/single" \
  -n "one call, --jobs $cores" "$tidyline $icons -o $work/out/ $common" \
  -n "one call, --jobs 1" "$tidyline $icons -o $work/out/ $common --jobs 1" \
  -n "$files calls, one after another" "$one_by_one" \
  -n "$files calls, $cores at a time (xargs -P)" "$one_by_one_parallel"

python3 - "$work/batch.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
batch = results[0]
print()
print("| command | wall (mean ± sd) | CPU (user + system) | wall ÷ one call |")
print("|---|---:|---:|---:|")
for r in results:
    cpu = r["user"] + r["system"]
    print(f"| {r['command']} | {r['mean']:.2f} s ± {r['stddev'] or 0:.2f} | {cpu:.2f} s | {r['mean'] / batch['mean']:.1f}× |")
PY
