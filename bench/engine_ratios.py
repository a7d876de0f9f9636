#!/usr/bin/env python3
"""Ratios of the engine benchmarks to their floors, from engine_bench's JSON.

    build/release/bench/engine_bench --benchmark_repetitions=5 \\
        --benchmark_out=engine.json --benchmark_out_format=json
    bench/engine_ratios.py engine.json

Uses CPU time per segment, the median over repetitions when there are some.
Exits non-zero when the file holds a benchmark that failed.
"""

import json
import re
import statistics
import sys


def load(path):
    with open(path) as f:
        data = json.load(f)
    failed = [b["name"] for b in data["benchmarks"] if b.get("error_occurred")]
    runs = {}
    medians = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        value = b["per_segment"] * 1e9  # seconds to ns
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = value
        else:
            runs.setdefault(name, []).append(value)
    found = {name: statistics.median(values) for name, values in runs.items()}
    found.update(medians)  # with --benchmark_report_aggregates_only there are only these
    return found, failed


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    ns, failed = load(sys.argv[1])
    if failed:
        print("failed: " + ", ".join(failed), file=sys.stderr)
    sizes = sorted({int(m.group(1)) for name in ns for m in [re.search(r"segments:(\d+)", name)] if m})

    def get(name):
        return ns.get(name)

    old = "BM_HostCallFloor/segments:{}/mode:"
    new = "BM_RunCallFloor/segments:{}/mode:"
    rows = [
        ("StraightenPath, snapping", "BM_StraightenPath/segments:{}/snap:1", old + "1", None),
        ("StraightenPath, collapse only", "BM_StraightenPath/segments:{}/snap:0", old + "4", None),
        ("StraightenPath over bare tables, snapping", "BM_StraightenPathOverBareTables/segments:{}/snap:1", old + "1",
         None),
        ("StraightenPath over bare tables, collapse only", "BM_StraightenPathOverBareTables/segments:{}/snap:0",
         old + "4", None),
        ("whole \"AI Go\", mode 1 (page axes)", "BM_RunFilter/segments:{}/mode:1", old + "1", new + "1"),
        ("whole \"AI Go\", mode 2 (constrain angle)", "BM_RunFilter/segments:{}/mode:2", old + "2", new + "2"),
        ("whole \"AI Go\", mode 3 (dominant axis)", "BM_RunFilter/segments:{}/mode:3", old + "3", new + "3"),
        ("whole \"AI Go\", mode 4 (collapse only)", "BM_RunFilter/segments:{}/mode:4", old + "4", new + "4"),
        ("EstimateDominantAxis", "BM_EstimateDominantAxis/segments:{}", None, None),
        ("RotateArtAboutPivot", "BM_RotateArtAboutPivot/segments:{}", None, None),
        ("host-call floor, mode 1 (the calls snapping needs)", old + "1", None, None),
        ("run's call floor, mode 1 (with the equal-points queries and the bounds)", new + "1", None, None),
        ("run's call floor, mode 4", new + "4", None, None),
        ("collapse in memory", "BM_CollapseInMemory/segments:{}", None, None),
    ]
    header = "| benchmark | " + " | ".join(f"{s:,} segments" for s in sizes) + " |"
    print(header)
    print("|---|" + "---:|" * len(sizes))
    for title, pattern, floor, run_floor in rows:
        cells = []
        for size in sizes:
            value = get(pattern.format(size))
            if value is None:
                cells.append("–")
                continue
            text = f"{value:.1f} ns"
            base = get(floor.format(size)) if floor else None
            if base:
                text += f" = {value / base:.2f}× floor"
            base = get(run_floor.format(size)) if run_floor else None
            if base:
                text += f", {value / base:.2f}× run's floor"
            cells.append(text)
        print(f"| {title} | " + " | ".join(cells) + " |")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
