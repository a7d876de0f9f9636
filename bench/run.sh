#!/usr/bin/env bash
# Command benchmarks: `tidyline` against the parse-and-print floor and, when
# Inkscape is installed, against its Straighten Segments extension at 100%,
# on generated drawings of 10k, 100k and 1M segments. Times come from
# hyperfine (wall and CPU), peak memory from /usr/bin/time -v, instruction
# counts (with --callgrind) from valgrind. Prints a table of ratios at the end.
#
#   bench/run.sh [options] [BUILD_DIR]      (BUILD_DIR defaults to build/release)
#
# Options:
#   --sizes "10000 100000 1000000"   segment counts of the drawings
#   --runs N                         timed runs per command (default 10)
#   --warmup N                       untimed runs first (default 1)
#   --work DIR                       inputs, outputs and results (default BUILD_DIR/bench/work)
#   --no-inkscape                    skip the extension even when it is installed
#   --inkscape-runs N                timed runs of the extension (default 1; it is slow)
#   --inkscape-app                   also time the extension run by Inkscape itself, as a user
#                                    does (inkscape --actions, under xvfb-run; slower still)
#   --callgrind                      also count instructions with valgrind (slow)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sizes="10000 100000 1000000"
runs=10
warmup=1
work=""
inkscape=1
inkscape_runs=1
inkscape_app=0
callgrind=0
build=""

while (($#)); do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --no-inkscape) inkscape=0; shift ;;
    --inkscape-runs) inkscape_runs=$2; shift 2 ;;
    --inkscape-app) inkscape_app=1; shift ;;
    --callgrind) callgrind=1; shift ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$here/../build/release}
build=$(cd "$build" && pwd)
work=${work:-$build/bench/work}
mkdir -p "$work"

tidyline=$build/cli/tidyline
floor=$build/bench/parse_print_floor
for program in "$tidyline" "$floor"; do
  if [[ ! -x $program ]]; then
    echo "run.sh: $program is missing; build first: cmake --preset release && cmake --build --preset release" >&2
    exit 2
  fi
done
for tool in hyperfine /usr/bin/time python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "run.sh: $tool is missing (Debian: apt-get install hyperfine time python3)" >&2
    exit 2
  fi
done

# The extension runs under Debian's own Python, which has inkex's modules.
extensions=/usr/share/inkscape/extensions
if ((inkscape)) && [[ ! -f $extensions/straightseg.py ]]; then
  echo "run.sh: Inkscape's Straighten Segments extension is not installed; skipping it" \
       "(apt-get install inkscape python3-lxml python3-numpy python3-cssselect)" >&2
  inkscape=0
fi

echo "# $(date -u +%Y-%m-%dT%H:%MZ) on $(uname -n): $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$work/machine.txt"

for size in $sizes; do
  input=$work/drawing-$size.svg
  if [[ ! -s $input || $here/generate_svg.py -nt $input ]]; then
    python3 "$here/generate_svg.py" --segments "$size" -o "$input"
  fi
  prefs=$work/preferences
  tidyline_command=("$tidyline" "$input" -o "$work/out-tidyline-$size.svg" --mode hv --prefs "$prefs" --no-progress)
  floor_command=("$floor" "$input" "$work/out-floor-$size.svg")

  echo "== $size segments: $(stat -c %s "$input") bytes"
  hyperfine -N --style basic --warmup "$warmup" --runs "$runs" --export-json "$work/times-$size.json" \
    -n tidyline "${tidyline_command[*]}" -n parse-print-floor "${floor_command[*]}"

  if ((inkscape)); then
    # What the extension gets when a user selects everything (Edit > Select
    # All) and runs it: the ids of the top-level objects. It reaches the
    # paths inside the groups itself.
    ids=$(python3 - "$input" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(" ".join("--id=" + child.get("id") for child in root if child.get("id")))
EOF
)
    hyperfine -N --style basic --warmup 0 --runs "$inkscape_runs" --export-json "$work/inkscape-$size.json" \
      -n inkscape-straighten-segments \
      "env PYTHONPATH=$extensions /usr/bin/python3 $extensions/straightseg.py --percent=100 --behavior=1 $ids --output=$work/out-inkscape-$size.svg $input"
    if ((inkscape_app)); then
      # Inkscape loads the file, selects all, runs the extension with the
      # percentage from its preferences (a profile of our own), and saves.
      profile=$work/inkscape-profile
      mkdir -p "$profile"
      cat > "$profile/preferences.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<inkscape version="1.2">
  <group id="extensions"
         org.inkscape.filter.segment_straightener.percent="100" org.inkscape.filter.segment_straightener.behavior="1"
         org.inkscape.filter.segment-straightener.percent="100" org.inkscape.filter.segment-straightener.behavior="1" />
</inkscape>
EOF
      actions="select-all:all;org.inkscape.filter.segment-straightener.noprefs;export-filename:$work/out-inkscape-app-$size.svg;export-plain-svg;export-do"
      hyperfine -N --style basic --warmup 0 --runs "$inkscape_runs" --export-json "$work/inkscape-app-$size.json" \
        -n inkscape-app "env INKSCAPE_PROFILE_DIR=$profile xvfb-run -a inkscape --batch-process --actions=$actions $input"
    fi
  fi

  # Peak memory, one run each.
  for name in tidyline floor; do
    if [[ $name == tidyline ]]; then command=("${tidyline_command[@]}"); else command=("${floor_command[@]}"); fi
    /usr/bin/time -v "${command[@]}" 2> "$work/memory-$name-$size.txt" >/dev/null || {
      cat "$work/memory-$name-$size.txt" >&2
      echo "run.sh: $name failed on $input" >&2
      exit 1
    }
  done

  if ((callgrind)); then
    for name in tidyline floor; do
      if [[ $name == tidyline ]]; then command=("${tidyline_command[@]}"); else command=("${floor_command[@]}"); fi
      valgrind --tool=callgrind --callgrind-out-file=/dev/null "${command[@]}" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' > "$work/instructions-$name-$size.txt"
    done
  fi
done

python3 "$here/summarize.py" "$work" $sizes
