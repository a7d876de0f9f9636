#!/usr/bin/env python3
"""Turns what bench/run.sh measured into a Markdown table of ratios.

    bench/summarize.py WORK_DIR SIZE...

Reads WORK_DIR/times-SIZE.json (hyperfine), inkscape-SIZE.json (if there),
memory-NAME-SIZE.txt (/usr/bin/time -v) and instructions-NAME-SIZE.txt (if
there). CPU time is user plus system time: on a machine shared with other
work it varies much less than wall time.
"""

import json
import os
import re
import statistics
import sys


def timing(path, name):
    """Median wall seconds and mean CPU seconds of one command, or None."""
    if not os.path.exists(path):
        return None
    with open(path) as f:
        for result in json.load(f)["results"]:
            if result["command"] == name:
                return statistics.median(result["times"]), result["user"] + result["system"]
    return None


def peak_kib(path):
    if not os.path.exists(path):
        return None
    with open(path) as f:
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read())
    return int(found.group(1)) if found else None


def instructions(path):
    if not os.path.exists(path):
        return None
    with open(path) as f:
        text = f.read().strip()
    return int(text) if text else None


def ms(seconds):
    return f"{seconds * 1000:.0f} ms" if seconds < 10 else f"{seconds:.1f} s"


def main():
    work, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
    rows = []
    for size in sizes:
        drawing = os.path.join(work, f"drawing-{size}.svg")
        file_mib = os.path.getsize(drawing) / 2**20
        tidy = timing(os.path.join(work, f"times-{size}.json"), "tidyline")
        floor = timing(os.path.join(work, f"times-{size}.json"), "parse-print-floor")
        ink = timing(os.path.join(work, f"inkscape-{size}.json"), "inkscape-straighten-segments")
        app = timing(os.path.join(work, f"inkscape-app-{size}.json"), "inkscape-app")
        peak = peak_kib(os.path.join(work, f"memory-tidyline-{size}.txt"))
        floor_peak = peak_kib(os.path.join(work, f"memory-floor-{size}.txt"))
        tidy_ir = instructions(os.path.join(work, f"instructions-tidyline-{size}.txt"))
        floor_ir = instructions(os.path.join(work, f"instructions-floor-{size}.txt"))
        rows.append((size, file_mib, tidy, floor, ink, peak, floor_peak, tidy_ir, floor_ir, app))

    print()
    print("| segments | file | tidyline wall / CPU | floor wall / CPU | tidyline ÷ floor, CPU (wall) "
          "| Inkscape ext. CPU | Inkscape ÷ tidyline, CPU | tidyline CPU per segment | tidyline peak memory "
          "(floor's ÷ file) |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for size, file_mib, tidy, floor, ink, peak, floor_peak, tidy_ir, floor_ir, _ in rows:
        cells = [f"{size:,}", f"{file_mib:.1f} MiB"]
        cells.append(f"{ms(tidy[0])} / {ms(tidy[1])}" if tidy else "–")
        cells.append(f"{ms(floor[0])} / {ms(floor[1])}" if floor else "–")
        cells.append(f"{tidy[1] / floor[1]:.2f}× ({tidy[0] / floor[0]:.2f}×)" if tidy and floor else "–")
        cells.append(ms(ink[1]) if ink else "not run")
        cells.append(f"{ink[1] / tidy[1]:.0f}×" if ink and tidy else "–")
        cells.append(f"{tidy[1] / size * 1e9:.0f} ns" if tidy else "–")
        if peak:
            ratio = (f"{peak / 1024:.0f} MiB = {peak / 1024 / file_mib:.2f}× = 3× + "
                     f"{peak / 1024 - 3 * file_mib:.1f} MiB")
            if floor_peak:
                ratio += f" ({floor_peak / 1024 / file_mib:.2f}×)"
            cells.append(ratio)
        else:
            cells.append("–")
        print("| " + " | ".join(cells) + " |")

    if any(r[7] and r[8] for r in rows):
        print()
        print("| segments | tidyline instructions | floor instructions | tidyline ÷ floor | per segment |")
        print("|---:|---:|---:|---:|---:|")
        for size, _, _, _, _, _, _, tidy_ir, floor_ir, _ in rows:
            if tidy_ir and floor_ir:
                print(f"| {size:,} | {tidy_ir:,} | {floor_ir:,} | {tidy_ir / floor_ir:.2f}× | {tidy_ir / size:.0f} |")

    if any(r[9] for r in rows):
        print()
        print("| segments | Inkscape itself running the extension, CPU (wall) | ÷ tidyline, CPU |")
        print("|---:|---:|---:|")
        for size, _, tidy, _, _, _, _, _, _, app in rows:
            if app:
                print(f"| {size:,} | {ms(app[1])} ({ms(app[0])}) | " + (f"{app[1] / tidy[1]:.0f}× |" if tidy else "– |"))

    for name, index in (("tidyline", 2), ("floor", 3)):
        timed = [(r[0], r[index][1]) for r in rows if r[index]]
        if len(timed) < 2:
            continue
        steps = []
        for (n1, t1), (n2, t2) in zip(timed, timed[1:]):
            steps.append((n1, n2, (t2 - t1) / (n2 - n1) * 1e9))
        print()
        print(f"{name}: CPU per added segment " + ", ".join(
            f"{n1:,} to {n2:,}: {ns:.0f} ns" for n1, n2, ns in steps) +
            (f" (last ÷ first: {steps[-1][2] / steps[0][2]:.2f}; 1.00 is linear)" if len(steps) > 1 else ""))

if __name__ == "__main__":
    main()
