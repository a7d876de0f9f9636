#!/usr/bin/env bash
# Checks that a change to `tidyline` changes none of its output: stores what
# one binary writes (the drawing, its messages and its exit status) for every
# input in every mode, then compares what another binary writes with cmp.
#
#   bench/same_output.sh store  REFERENCE_DIR [BUILD_DIR]
#   bench/same_output.sh check  REFERENCE_DIR [BUILD_DIR]
#
# The inputs: the examples, the test suite's SVG files, a fixed sample of the
# drawings installed with Fritzing and Inkscape (files no one here wrote), and
# the benchmark drawings (generate_svg.py: mixed and curves at 10k, 100k and
# 1M segments, tiny at 200k), generated once into REFERENCE_DIR/inputs.
# BUILD_DIR defaults to build/release. `check` prints each difference and
# exits 1 when there is one.
#
# Options (before the action):
#   --sizes "10000 100000 1000000"   segment counts of the benchmark drawings
#   --modes "hv constrain dominant collapse"
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sizes="10000 100000 1000000"
modes="hv constrain dominant collapse"
while (($#)); do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
if (($# < 2)) || [[ $1 != store && $1 != check ]]; then
  echo "usage: bench/same_output.sh [--sizes S] [--modes M] store|check REFERENCE_DIR [BUILD_DIR]" >&2
  exit 2
fi
action=$1
reference=$2
build=$(cd "${3:-$here/../build/release}" && pwd)
tidyline=$build/cli/tidyline
if [[ ! -x $tidyline ]]; then
  echo "same_output.sh: $tidyline is missing; build first" >&2
  exit 2
fi
mkdir -p "$reference/inputs"
reference=$(cd "$reference" && pwd)
inputs=$reference/inputs

# The benchmark drawings, made once.
for size in $sizes; do
  for kind in mixed curves; do
    [[ -s $inputs/$kind-$size.svg ]] ||
      python3 "$here/generate_svg.py" --kind "$kind" --segments "$size" -o "$inputs/$kind-$size.svg" 2>/dev/null
  done
done
[[ -s $inputs/tiny-200000.svg ]] ||
  python3 "$here/generate_svg.py" --kind tiny --segments 200000 -o "$inputs/tiny-200000.svg" 2>/dev/null

# The repository's own files are named from its root, so that a check run
# from another checkout (a worktree) names them, and keys them, as the
# reference does.
cd "$here/.."
files=()
while IFS= read -r f; do files+=("$f"); done < <(
  { ls examples/*.svg
    find tests -name '*.svg' | sort
    find /usr/share/fritzing /usr/share/inkscape -name '*.svg' 2>/dev/null | sort | awk 'NR % 40 == 1'
    ls "$inputs"/*.svg; } 2>/dev/null)

# One name per input and mode for its results.
key() { printf '%s' "$1" | md5sum | cut -c1-12; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tidyline-same-output.XXXXXX")
trap 'rm -rf "$work"' EXIT
differences=0
runs=0
for file in "${files[@]}"; do
  for mode in $modes; do
    name=$(key "$file")-$mode
    out=$work/$name
    status=0
    "$tidyline" "$file" -o "$out.svg" --mode "$mode" --prefs "$work/preferences" --no-progress \
      > "$out.stdout" 2> "$out.stderr" || status=$?
    echo "$status" > "$out.status"
    runs=$((runs + 1))
    if [[ $action == store ]]; then
      mkdir -p "$reference/outputs"
      for part in svg stdout stderr status; do
        if [[ -e $out.$part ]]; then cp "$out.$part" "$reference/outputs/$name.$part"; else rm -f "$reference/outputs/$name.$part"; fi
      done
      echo "$file" > "$reference/outputs/$name.input"
    else
      for part in svg stdout stderr status; do
        expected=$reference/outputs/$name.$part
        if [[ -e $expected && -e $out.$part ]]; then
          cmp -s "$expected" "$out.$part" || { echo "differs: $file --mode $mode ($part)"; differences=$((differences + 1)); }
        elif [[ -e $expected || -e $out.$part ]]; then
          echo "differs: $file --mode $mode ($part written by only one)"
          differences=$((differences + 1))
        fi
      done
    fi
    rm -f "$out".*
  done
done
if [[ $action == store ]]; then
  echo "same_output.sh: stored $runs outputs of $tidyline in $reference/outputs"
elif ((differences)); then
  echo "same_output.sh: $differences differences in $runs runs" >&2
  exit 1
else
  echo "same_output.sh: all $runs runs give the same output"
fi
