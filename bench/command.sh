#!/usr/bin/env bash
# The command against its yardstick, side by side: `tidyline IN -o OUT` in
# mode collapse and in mode hv, the yardstick (bench/yardstick.cpp) and the
# parse-and-print floor, on the generator's drawings. The commands take
# turns: each round is one hyperfine run of each of them, in an order that
# rotates from round to round, so that the load of a shared machine falls on
# all of them alike; the ratios are medians of each round's own ratio. Peak
# resident memory comes from /usr/bin/time -f %M, against the goal of at
# most 1.5 times the yardstick's peak (within 4 MiB of it below 100,000
# segments). Prints a Markdown table, and for the drawings of one-segment
# paths the cost per element in bytes and nanoseconds beside the yardstick's.
#
#   bench/command.sh [options] [BUILD_DIR]      (BUILD_DIR defaults to build/release)
#
# Options:
#   --sizes "10000 100000 1000000"   segment counts of the mixed and curves drawings
#   --kinds "mixed curves tiny"      drawings: the generator's mixed one, paths of
#                                    ten cubics, and one-segment paths
#   --tiny "10000 100000 200000 1000000"
#                                    element counts of the one-segment-path drawings
#   --rounds N                       rounds per drawing (default 9)
#   --work DIR                       drawings and results (default BUILD_DIR/bench/command)
#   --inkscape "100000 1000000"      also time Inkscape's Straighten Segments script
#                                    (once per size, in turn with tidyline --mode hv)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sizes="10000 100000 1000000"
kinds="mixed curves tiny"
tiny_sizes="10000 100000 200000 1000000"
rounds=9
work=""
inkscape_sizes=""
build=""
while (($#)); do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --kinds) kinds=$2; shift 2 ;;
    --tiny) tiny_sizes=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --inkscape) inkscape_sizes=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "command.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "${build:-$here/../build/release}" && pwd)
work=${work:-$build/bench/command}
mkdir -p "$work"
tidyline=$build/cli/tidyline
yardstick=$build/bench/yardstick
floor=$build/bench/parse_print_floor
for program in "$tidyline" "$yardstick" "$floor"; do
  if [[ ! -x $program ]]; then
    echo "command.sh: $program is missing; build first: cmake --preset release && cmake --build --preset release" >&2
    exit 2
  fi
done
for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "command.sh: $tool is missing" >&2; exit 2; }
done

echo "# $(date -u +%Y-%m-%dT%H:%MZ) on $(uname -n): $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$work/machine.txt"

drawings=()
for kind in $kinds; do
  kind_sizes=$sizes
  [[ $kind == tiny ]] && kind_sizes=$tiny_sizes
  for size in $kind_sizes; do drawings+=("$kind-$size"); done
done

rm -f "$work"/round-*.json "$work"/memory-*.txt "$work"/inkscape-*.json
for drawing in "${drawings[@]}"; do
  input=$work/$drawing.svg
  if [[ ! -s $input || $here/generate_svg.py -nt $input ]]; then
    python3 "$here/generate_svg.py" --kind "${drawing%-*}" --segments "${drawing##*-}" -o "$input"
  fi
  names=(collapse hv yardstick floor)
  commands=(
    "$tidyline $input -o $work/out-collapse.svg --mode collapse --prefs $work/preferences --no-progress"
    "$tidyline $input -o $work/out-hv.svg --mode hv --prefs $work/preferences --no-progress"
    "$yardstick $input $work/out-yardstick.svg"
    "$floor $input $work/out-floor.svg"
  )
  echo "== $drawing: $(stat -c %s "$input") bytes, $rounds rounds"
  for ((round = 0; round < rounds; round++)); do
    arguments=()
    for ((i = 0; i < ${#names[@]}; i++)); do
      j=$(((i + round) % ${#names[@]}))
      arguments+=(-n "${names[j]}" "${commands[j]}")
    done
    hyperfine -N --style none --runs 1 --export-json "$work/round-$drawing-$round.json" "${arguments[@]}" >/dev/null
  done
  for ((i = 0; i < ${#names[@]}; i++)); do
    # shellcheck disable=SC2086  # the command is words
    /usr/bin/time -f %M -o "$work/memory-${names[i]}-$drawing.txt" ${commands[i]} >/dev/null 2>&1
  done
  size=${drawing##*-}
  if [[ " $inkscape_sizes " == *" $size "* && $drawing == mixed-* || " $inkscape_sizes " == *" $size "* && $drawing == curves-* ]]; then
    extensions=/usr/share/inkscape/extensions
    ids=$(python3 - "$input" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(" ".join("--id=" + child.get("id") for child in root if child.get("id")))
EOF
)
    echo "   Inkscape's Straighten Segments script"
    hyperfine -N --style none --runs 1 --export-json "$work/inkscape-$drawing.json" \
      -n hv "${commands[1]}" \
      -n inkscape "env PYTHONPATH=$extensions /usr/bin/python3 $extensions/straightseg.py --percent=100 --behavior=1 $ids --output=$work/out-inkscape.svg $input" \
      >/dev/null
  fi
done
python3 "$here/command_ratios.py" "$work" "${drawings[@]}"
