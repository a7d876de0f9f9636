#!/usr/bin/env python3
"""Ratios of what bench/command.sh measured, as a Markdown table.

    bench/command_ratios.py WORK_DIR DRAWING...

Reads WORK_DIR/round-DRAWING-N.json (one hyperfine run of each command per
round), memory-NAME-DRAWING.txt (/usr/bin/time -f %M, KiB) and, where there,
inkscape-DRAWING.json. A ratio is the median over rounds of that round's
ratio, so that the load of a shared machine, which moves every command of a
round alike, cancels out; wall time is what the goals count, CPU time (user
plus system) is given beside it.

The memory goal is at most 1.5 times the yardstick's peak from 100,000
segments up, and within 4 MiB of it below, where the process itself
dominates. For the drawings of one-segment paths (tiny-N) a second table
gives the cost per element: peak resident memory and wall time divided by
the number of elements, for each command, and at the largest size against
the smallest.
"""

import glob
import json
import os
import statistics
import sys

MIB = 2**20


def rounds(work, drawing):
    """Per round: {name: (wall, cpu)}."""
    found = []
    for path in sorted(glob.glob(os.path.join(work, f"round-{drawing}-*.json"))):
        with open(path) as f:
            results = json.load(f)["results"]
        found.append({r["command"]: (r["times"][0], r["user"] + r["system"]) for r in results})
    return found


def ratio(measured, name, base, index):
    values = [r[name][index] / r[base][index] for r in measured if name in r and base in r]
    return statistics.median(values) if values else None


def peak_mib(work, name, drawing):
    path = os.path.join(work, f"memory-{name}-{drawing}.txt")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        lines = [line for line in f.read().split() if line.isdigit()]
    return int(lines[-1]) / 1024 if lines else None


def segments(drawing):
    return int(drawing.rsplit("-", 1)[1])


def per_element(work, drawings):
    """Bytes and nanoseconds per element of the one-segment-path drawings."""
    if not drawings:
        return
    names = ("collapse", "hv", "yardstick")
    costs = {}
    print()
    print("| elements | " + " | ".join(f"{n}: bytes / ns wall (CPU) per element" for n in names) + " |")
    print("|---:|" + "---:|" * len(names))
    for drawing in sorted(drawings, key=segments):
        n = segments(drawing)
        measured = rounds(work, drawing)
        cells = [f"{n:,}"]
        for name in names:
            wall = statistics.median(r[name][0] for r in measured if name in r)
            cpu = statistics.median(r[name][1] for r in measured if name in r)
            peak = peak_mib(work, name, drawing)
            costs[(name, n)] = (peak * MIB / n if peak else None, wall * 1e9 / n, cpu * 1e9 / n)
            b, t, c = costs[(name, n)]
            cells.append((f"{b:.0f} B" if b else "–") + f" / {t:.0f} ns ({c:.0f} ns)")
        print("| " + " | ".join(cells) + " |")
    sizes = sorted(segments(d) for d in drawings)
    if len(sizes) > 1:
        small, large = sizes[0], sizes[-1]
        cells = [f"{large:,} ÷ {small:,}"]
        for name in names:
            (b0, t0, c0), (b1, t1, c1) = costs[(name, small)], costs[(name, large)]
            cells.append((f"{b1 / b0:.2f}×" if b0 and b1 else "–") + f" / {t1 / t0:.2f}× ({c1 / c0:.2f}×)")
        print("| " + " | ".join(cells) + " |")


def main():
    work, drawings = sys.argv[1], sys.argv[2:]
    print()
    print("| drawing | file | yardstick wall (CPU) | collapse ÷ yardstick, wall (CPU) | hv ÷ yardstick, wall (CPU) "
          "| collapse ÷ old floor, wall | hv ÷ old floor, wall | old floor ÷ yardstick, wall "
          "| collapse / hv / yardstick peak | goal: peak ≤ 1.5× yardstick's (< 100k: + 4 MiB) |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for drawing in drawings:
        measured = rounds(work, drawing)
        if not measured:
            continue
        file_mib = os.path.getsize(os.path.join(work, f"{drawing}.svg")) / MIB
        wall = statistics.median(r["yardstick"][0] for r in measured)
        cpu = statistics.median(r["yardstick"][1] for r in measured)
        cells = [drawing, f"{file_mib:.1f} MiB", f"{wall * 1000:.0f} ms ({cpu * 1000:.0f} ms)"]
        for mode in ("collapse", "hv"):
            cells.append(f"{ratio(measured, mode, 'yardstick', 0):.2f}× ({ratio(measured, mode, 'yardstick', 1):.2f}×)")
        for mode in ("collapse", "hv"):
            cells.append(f"{ratio(measured, mode, 'floor', 0):.2f}×")
        cells.append(f"{ratio(measured, 'floor', 'yardstick', 0):.2f}×")
        peaks = [peak_mib(work, name, drawing) for name in ("collapse", "hv", "yardstick")]
        cells.append(" / ".join(f"{p:.0f}" if p else "–" for p in peaks) + " MiB")
        worst = max((p for p in peaks[:2] if p), default=None)
        if worst is None or not peaks[2]:
            cells.append("–")
        else:
            goal = peaks[2] + 4 if segments(drawing) < 100000 else 1.5 * peaks[2]
            cells.append(f"{goal:.0f} MiB: {'met' if worst <= goal else 'not met'} ({worst / peaks[2]:.2f}× yardstick)")
        print("| " + " | ".join(cells) + " |")

    per_element(work, [d for d in drawings if d.startswith("tiny-") and rounds(work, d)])

    inkscape = [d for d in drawings if os.path.exists(os.path.join(work, f"inkscape-{d}.json"))]
    if inkscape:
        print()
        print("| drawing | Inkscape's script wall (CPU) | tidyline hv wall (CPU), same run | script ÷ tidyline, wall (CPU) |")
        print("|---|---:|---:|---:|")
        for drawing in inkscape:
            with open(os.path.join(work, f"inkscape-{drawing}.json")) as f:
                results = {r["command"]: (r["times"][0], r["user"] + r["system"]) for r in json.load(f)["results"]}
            ink, hv = results["inkscape"], results["hv"]
            print(f"| {drawing} | {ink[0]:.2f} s ({ink[1]:.2f} s) | {hv[0] * 1000:.0f} ms ({hv[1] * 1000:.0f} ms) "
                  f"| {ink[0] / hv[0]:.0f}× ({ink[1] / hv[1]:.0f}×) |")


if __name__ == "__main__":
    main()
