#!/usr/bin/env python3
"""Two builds of the command side by side on one drawing: their runs take
turns (each pair in the other order from the last), so that the load of a
shared machine falls on both alike. Prints the median wall time and CPU time
(user plus system) of each, their ratio, and a 95% interval for the wall-time
ratio from resampling the runs: a change whose interval holds 1 is not told
apart from the noise.

    bench/side_by_side.py [--runs N] [--mode MODE] BEFORE_BUILD AFTER_BUILD DRAWING.svg

BEFORE_BUILD and AFTER_BUILD are build folders (build/release, say) or the
`tidyline` programs themselves. Two warm-up pairs are not counted.
"""
import argparse
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def program(build):
    if os.path.isfile(build) and os.access(build, os.X_OK):
        return build
    path = os.path.join(build, "cli", "tidyline")
    if not os.access(path, os.X_OK):
        sys.exit(f"side_by_side.py: no tidyline in {build}")
    return path


def interval(before, after, draws=2000):
    """The 2.5th and 97.5th percentiles of the ratio of medians over resamples."""
    rng = random.Random(1)
    ratios = sorted(
        statistics.median(rng.choices(after, k=len(after))) / statistics.median(rng.choices(before, k=len(before)))
        for _ in range(draws))
    return ratios[int(0.025 * draws)], ratios[int(0.975 * draws) - 1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=31, help="counted runs of each build (default 31)")
    parser.add_argument("--mode", default="hv", help="the command's --mode (default hv)")
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("drawing")
    args = parser.parse_args()
    if args.runs < 1:
        sys.exit("side_by_side.py: --runs must be at least 1")
    if not os.path.isfile(args.drawing):
        sys.exit(f"side_by_side.py: no drawing {args.drawing}")
    builds = [("before", program(args.before)), ("after", program(args.after))]
    wall = {name: [] for name, _ in builds}
    cpu = {name: [] for name, _ in builds}
    with tempfile.TemporaryDirectory(prefix="tidyline-side-by-side.") as work:
        prefs = os.path.join(work, "prefs")
        for i in range(args.runs + 2):
            for name, tidyline in builds if i % 2 == 0 else reversed(builds):
                command = [tidyline, args.drawing, "-o", os.path.join(work, name + ".svg"), "--mode", args.mode,
                           "--prefs", prefs, "--no-progress"]
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                start = time.perf_counter()
                subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                elapsed = time.perf_counter() - start
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                if i >= 2:
                    wall[name].append(elapsed * 1000)
                    cpu[name].append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000)
    w = {name: statistics.median(times) for name, times in wall.items()}
    c = {name: statistics.median(times) for name, times in cpu.items()}
    low, high = interval(wall["before"], wall["after"])
    print(f"{os.path.basename(args.drawing)} {args.mode}: wall {w['before']:.1f} -> {w['after']:.1f} ms, "
          f"{w['after'] / w['before']:.3f} [{low:.3f}, {high:.3f}]; "
          f"cpu {c['before']:.1f} -> {c['after']:.1f} ms, {c['after'] / c['before']:.3f}")


if __name__ == "__main__":
    main()
