#!/usr/bin/env python3
"""Instructions per segment of the engine benchmarks, counted by callgrind.

    bench/engine_instructions.py [BUILD_DIR] [--segments N]

Runs each benchmark of engine_bench once under valgrind's callgrind,
counting only inside the functions that do the benchmark's work (not the
untimed putting back of the document), and prints instructions per segment
with the ratio to the matching floor. Instruction counts do not move with
the load of a shared machine; they do not see what makes an instruction
slow either (cache misses, stalls, chains of dependent operations), so read
them beside the times of bench/engine.sh. Needs valgrind.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# (label, benchmark, functions counted, floor label)
ROWS = [
    ("host-call floor, mode 1", "BM_HostCallFloor/segments:{n}/mode:1", ["*SnapCalls*"], None),
    ("host-call floor, mode 2", "BM_HostCallFloor/segments:{n}/mode:2", ["*SnapCalls*", "*TurnCalls*"], None),
    ("host-call floor, mode 3", "BM_HostCallFloor/segments:{n}/mode:3",
     ["*SnapCalls*", "*TurnCalls*", "*EstimateCalls*"], None),
    ("host-call floor, mode 4", "BM_HostCallFloor/segments:{n}/mode:4", ["*SnapCalls*"], None),
    ("run's call floor, mode 1", "BM_RunCallFloor/segments:{n}/mode:1", ["*SnapCalls*", "*BoundsCalls*"], None),
    ("run's call floor, mode 2", "BM_RunCallFloor/segments:{n}/mode:2",
     ["*SnapCalls*", "*TurnCalls*", "*BoundsCalls*"], None),
    ("run's call floor, mode 3", "BM_RunCallFloor/segments:{n}/mode:3",
     ["*SnapCalls*", "*TurnCalls*", "*EstimateCalls*", "*BoundsCalls*"], None),
    ("run's call floor, mode 4", "BM_RunCallFloor/segments:{n}/mode:4", ["*SnapCalls*", "*BoundsCalls*"], None),
    ("StraightenPath, snapping", "BM_StraightenPath/segments:{n}/snap:1", ["tidyline::StraightenPath*"],
     "host-call floor, mode 1"),
    ("StraightenPath, collapse only", "BM_StraightenPath/segments:{n}/snap:0", ["tidyline::StraightenPath*"],
     "host-call floor, mode 4"),
    ("StraightenPath over bare tables, snapping", "BM_StraightenPathOverBareTables/segments:{n}/snap:1",
     ["tidyline::StraightenPath*"], "host-call floor, mode 1"),
    ("StraightenPath over bare tables, collapse only", "BM_StraightenPathOverBareTables/segments:{n}/snap:0",
     ["tidyline::StraightenPath*"], "host-call floor, mode 4"),
    ("whole \"AI Go\", mode 1", "BM_RunFilter/segments:{n}/mode:1", ["tidyline::RunFilter*"],
     "host-call floor, mode 1"),
    ("whole \"AI Go\", mode 2", "BM_RunFilter/segments:{n}/mode:2", ["tidyline::RunFilter*"],
     "host-call floor, mode 2"),
    ("whole \"AI Go\", mode 3", "BM_RunFilter/segments:{n}/mode:3", ["tidyline::RunFilter*"],
     "host-call floor, mode 3"),
    ("whole \"AI Go\", mode 4", "BM_RunFilter/segments:{n}/mode:4", ["tidyline::RunFilter*"],
     "host-call floor, mode 4"),
    ("whole \"AI Go\", mode 1, ÷ run's floor", "BM_RunFilter/segments:{n}/mode:1", ["tidyline::RunFilter*"],
     "run's call floor, mode 1"),
    ("whole \"AI Go\", mode 2, ÷ run's floor", "BM_RunFilter/segments:{n}/mode:2", ["tidyline::RunFilter*"],
     "run's call floor, mode 2"),
    ("whole \"AI Go\", mode 3, ÷ run's floor", "BM_RunFilter/segments:{n}/mode:3", ["tidyline::RunFilter*"],
     "run's call floor, mode 3"),
    ("whole \"AI Go\", mode 4, ÷ run's floor", "BM_RunFilter/segments:{n}/mode:4", ["tidyline::RunFilter*"],
     "run's call floor, mode 4"),
    ("EstimateDominantAxis", "BM_EstimateDominantAxis/segments:{n}", ["tidyline::EstimateDominantAxis*"], None),
    ("RotateArtAboutPivot", "BM_RotateArtAboutPivot/segments:{n}", ["tidyline::RotateArtAboutPivot*"], None),
]


def count(bench, name, functions, work):
    """Instructions run inside `functions` during one pass of benchmark `name`."""
    out = os.path.join(work, "run.json")
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
    command += [f"--toggle-collect={f}" for f in functions]
    command += [bench, f"--benchmark_filter=^{re.escape(name)}$", "--benchmark_min_time=0.000001",
                f"--benchmark_out={out}", "--benchmark_out_format=json"]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"engine_instructions: {name} failed:\n{done.stderr}")
    collected = re.search(r"Collected : (\d+)", done.stderr)
    with open(out) as f:
        runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type") != "aggregate"]
    if not collected or len(runs) != 1 or runs[0].get("error_occurred"):
        sys.exit(f"engine_instructions: no count for {name}")
    return int(collected.group(1)) / runs[0]["iterations"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build", "release"))
    parser.add_argument("--segments", type=int, default=10000, choices=(10000, 100000, 1000000))
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "engine_bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"engine_instructions: {bench} is missing; build the release preset first")
    per_segment = {}
    with tempfile.TemporaryDirectory() as work:
        for label, name, functions, _ in ROWS:
            per_segment[label] = count(bench, name.format(n=args.segments), functions, work) / args.segments
    print(f"| benchmark ({args.segments:,} segments) | instructions per segment | ÷ floor |")
    print("|---|---:|---:|")
    for label, _, _, floor in ROWS:
        ratio = f"{per_segment[label] / per_segment[floor]:.2f}×" if floor else ""
        print(f"| {label} | {per_segment[label]:.0f} | {ratio} |")


if __name__ == "__main__":
    main()
