#!/usr/bin/env python3
"""Measures what --keep-joins keeps, on drawings from bench/plans.py, and
prints the tables of bench/joins.md.

    bench/joins_check.py [--tidyline build/release/cli/tidyline] [--plans 100] [--outlines 200]

Plans (separate lines; half with walls split at junctions), for hv and
dominant mode: once as the plug-in leaves them, with --until-square, and with
--keep-joins, by default (ends meet within the rounding of the file's three
decimals; an end lies on a wall within the rounding of all three points) and
with --join-tolerance 0.002 (two units of the last decimal, wider than any
rounding of an end on a wall: it finds nothing the default does not).
  corners kept     the ends that shared a point share one still (within 1e-3)
  T kept           an end that lay on a wall lies on it still (within 1e-3):
                   on one of the collinear pieces the wall was cut into
  largest gap      the largest distance between ends that met, or of an end
                   from its wall (past its ends included)
  on axis          segments within 1e-4 degrees of an axis of the run (or
                   the rounding of 32-bit coordinates, for a short one)
  move             how far line ends moved from the input (mean, largest)
  off clean        how far line ends are from the noise-free plan squared on
                   the run's axis (hv: the plan turned back onto the page's
                   axes about its centre; dominant: the plan as turned)
  passes           filter applications (mean, largest)

Plans cut at every junction (bench/plans.py cut_plan: junctions close
together, pieces shorter than the noise), with --keep-joins, hv turned up to
10 degrees and dominant 0-90 degrees: corners kept, segments on axis (of
those not shrunk to nothing), pieces shrunk to nothing, paths given up,
snaps and joins let go (from the warnings), and the most any segment grew.

Outlines (one drawing of building outlines, --mode dominant --each): how many
of the outlines whose walls all lie within 22.5 degrees of their own axis
come out with every corner within 0.01 degrees of square (or straight), the
passes, and the mean distance of the corners from the noise-free outline.
"""
import argparse
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plans  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
AXIS = "data-tidyline-axis"


def run(tidyline, source, output, args, prefs):
    result = subprocess.run([tidyline, source, "-o", output, "--no-progress", "--prefs", prefs] + args,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(args), result.stderr))
    passes = 1
    found = re.findall(r"in (\d+)(?: to (\d+))? pass|after (\d+) pass", result.stderr)
    for a, b, c in found:
        passes = max(passes, int(b or a or c))
    return passes, result.stderr


def fold(degrees):
    d = math.fmod(degrees, 90.0)
    return d + 90.0 if d < 0 else d


def miss(a, b, axis):
    """Degrees by which the line a-b misses the nearest axis of the frame."""
    if a == b:
        return None
    d = fold(math.degrees(math.atan2(b[1] - a[1], b[0] - a[0])) - axis)
    return min(d, 90 - d)


def run_axis(lines, tag):
    """The run's axis in degrees: the tag, refined on the segments near it, as
    the command's report does."""
    axis = math.degrees(tag)
    weighted = weights = 0.0
    for a, b in lines:
        length = math.dist(a, b)
        if length == 0:
            continue
        offset = fold(math.degrees(math.atan2(b[1] - a[1], b[0] - a[0])) - axis)
        if offset > 45:
            offset -= 90
        if abs(offset) < 0.02:
            weighted += offset * length
            weights += length
    return axis + weighted / weights if weights else axis


def read_lines(path):
    root = ET.parse(path).getroot()
    lines, tag = {}, 0.0
    for e in root.iter(SVG + "line"):
        lines[e.get("id")] = ((float(e.get("x1")), float(e.get("y1"))), (float(e.get("x2")), float(e.get("y2"))))
        if e.get(AXIS) is not None:
            tag = float(e.get(AXIS))
    return lines, tag


def off_segment(p, a, b):
    """How far p is from the segment a-b: across its line, and past its ends."""
    length = math.dist(a, b)
    if length == 0:
        return math.dist(p, a)
    across = abs((p[0] - a[0]) * (b[1] - a[1]) - (p[1] - a[1]) * (b[0] - a[0])) / length
    along = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / length
    return math.hypot(across, max(0.0, -along, along - length))


def measure_plan(truth, before, after, mode, tag):
    out = {"corners": [0, 0], "t": [0, 0], "axis": [0, 0], "move": [], "clean": [], "gap": 0.0}
    for members in truth["corners"]:
        points = [after[ident][end - 1] for ident, end in members]
        gap = max(math.dist(p, q) for p in points for q in points)
        out["corners"][1] += 1
        out["corners"][0] += gap <= 1e-3
        out["gap"] = max(out["gap"], gap)
    chain = {piece: pieces for pieces in truth["walls"] for piece in pieces}
    for ident, end, wall in truth["t_junctions"]:
        # How far the end is from its wall: the nearest of the pieces the wall
        # was cut into, which hold one line once they are straightened
        # together, so an end that slid past a cut onto the next piece still
        # meets the wall.
        p = after[ident][end - 1]
        gap = min(off_segment(p, *after[piece]) for piece in chain.get(wall, [wall]))
        out["gap"] = max(out["gap"], gap)
        out["t"][1] += 1
        out["t"][0] += gap <= 1e-3
    axis = 0.0 if mode == "hv" else run_axis(after.values(), tag)
    for a, b in after.values():
        m = miss(a, b, axis)
        out["axis"][1] += 1
        # Within 1e-4 degrees, or the rounding of 32-bit coordinates across
        # a short segment in a turned frame.
        rounding = math.degrees(2.0 ** -20 * max(map(abs, a + b)) / max(math.dist(a, b), 1e-30))
        out["axis"][0] += m is not None and m <= max(1e-4, rounding)
    for ident, (a, b) in after.items():
        # hv: the noise-free plan turned back onto the page's axes about its
        # centre, which a turn leaves where it is.
        clean = truth["lines"][ident]["flat" if mode == "hv" else "clean"]
        for k, p in enumerate((a, b)):
            out["move"].append(math.dist(p, before[ident][k]))
            out["clean"].append(math.dist(p, clean[k]))
    return out


def plan_table(tidyline, work, count, prefs):
    rows = []
    runs = [("hv", ["--mode", "hv"]), ("hv", ["--mode", "hv", "--until-square"]),
            ("hv", ["--mode", "hv", "--keep-joins"]),
            ("hv", ["--mode", "hv", "--keep-joins", "--join-tolerance", "0.002"]),
            ("dominant", ["--mode", "dominant"]), ("dominant", ["--mode", "dominant", "--until-square"]),
            ("dominant", ["--mode", "dominant", "--keep-joins"]),
            ("dominant", ["--mode", "dominant", "--keep-joins", "--join-tolerance", "0.002"])]
    drawings = []
    for seed in range(count):
        split = seed % 2 == 1
        svg, truth = plans.plan(seed, split=split)
        source = os.path.join(work, "plan%d.svg" % seed)
        with open(source, "w") as f:
            f.write(svg)
        drawings.append((source, truth))
    for mode, args in runs:
        totals = {"corners": [0, 0], "t": [0, 0], "axis": [0, 0], "move": [], "clean": [], "gap": 0.0}
        passes = []
        for source, truth in drawings:
            output = source[:-4] + "-out.svg"
            n, _ = run(tidyline, source, output, args, prefs)
            passes.append(n)
            before, _ = read_lines(source)
            after, tag = read_lines(output)
            m = measure_plan(truth, before, after, mode, tag)
            for key in ("corners", "t", "axis"):
                totals[key][0] += m[key][0]
                totals[key][1] += m[key][1]
            totals["move"] += m["move"]
            totals["clean"] += m["clean"]
            totals["gap"] = max(totals["gap"], m["gap"])
        rows.append(("`%s`" % " ".join(args[2:] or ["(one pass)"]), mode, totals, passes))
    text = ["| mode | run | corners kept | T kept | largest gap | segments on axis | move mean / largest | "
            "off noise-free, mean | passes mean / largest |",
            "|---|---|---:|---:|---:|---:|---:|---:|---:|"]
    for label, mode, t, passes in rows:
        pct = lambda k: "%.1f%%" % (100.0 * t[k][0] / t[k][1]) if t[k][1] else "-"  # noqa: E731
        text.append("| %s | %s | %s | %s | %.3g | %s | %.3f / %.2f | %.3f | %.2f / %d |" % (
            mode, label, pct("corners"), pct("t"), t["gap"], pct("axis"), statistics.mean(t["move"]), max(t["move"]),
            statistics.mean(t["clean"]), statistics.mean(passes), max(passes)))
    corners = rows[0][2]["corners"][1]
    ts = rows[0][2]["t"][1]
    segments = rows[0][2]["axis"][1]
    text.append("")
    text.append("%d plans, %d corners, %d T-junctions, %d segments." % (count, corners, ts, segments))
    return "\n".join(text)


def corner_angles(points):
    angles = []
    n = len(points)
    for i in range(n):
        a, b, c = points[i - 1], points[i], points[(i + 1) % n]
        u = (b[0] - a[0], b[1] - a[1])
        v = (c[0] - b[0], c[1] - b[1])
        turn = abs(math.degrees(math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1])))
        angles.append(min(abs(turn - 90), turn))  # off square, or off straight
    return angles


def read_paths(path):
    root = ET.parse(path).getroot()
    shapes = {}
    for e in root.iter(SVG + "path"):
        numbers = [float(v) for v in re.findall(r"-?\d*\.?\d+(?:e-?\d+)?", e.get("d"))]
        shapes[e.get("id")] = [(numbers[k], numbers[k + 1]) for k in range(0, len(numbers), 2)]
    return shapes


def outline_table(tidyline, work, count, prefs):
    svg, truth = plans.outlines(1, count=count)
    source = os.path.join(work, "outlines.svg")
    with open(source, "w") as f:
        f.write(svg)
    before = read_paths(source)
    eligible = set()
    for o in truth["outlines"]:
        points = before[o["id"]]
        walls = [miss(points[i - 1], points[i], o["turn"]) for i in range(len(points))]
        if all(w is not None and w < 22.5 for w in walls):
            eligible.add(o["id"])
    text = ["| run | squared (of %d within 22.5° of their axis) | passes | corners off noise-free, mean |"
            % len(eligible), "|---|---:|---:|---:|"]
    for args in (["--mode", "dominant", "--each"], ["--mode", "dominant", "--each", "--until-square"],
                 ["--mode", "dominant", "--each", "--keep-joins"]):
        output = os.path.join(work, "outlines-out.svg")
        passes, err = run(tidyline, source, output, args, prefs)
        after = read_paths(output)
        squared = 0
        distances = []
        for o in truth["outlines"]:
            points = after[o["id"]]
            if o["id"] in eligible and max(corner_angles(points)) <= 0.01:
                squared += 1
            distances += [math.dist(p, q) for p, q in zip(points, o["clean"])]
        text.append("| `%s` | %d | %d | %.3f |" % (" ".join(args), squared, passes, statistics.mean(distances)))
    text.append("")
    text.append("%d outlines, %d within 22.5° of their axis." % (count, len(eligible)))
    return "\n".join(text)


def cut_table(tidyline, work, count, prefs):
    """Plans cut at every junction (bench/plans.py cut_plan), with --keep-joins:
    hv turned up to 10 degrees, dominant turned 0-90 degrees."""
    text = ["| mode | turn | corners kept | segments on axis | shrunk to nothing | paths given up | snaps let go | "
            "joins lost | longest growth |",
            "|---|---|---:|---:|---:|---:|---:|---:|---:|"]
    for mode, turn in (("hv", (-10.0, 10.0)), ("dominant", (0.0, 90.0))):
        corners = [0, 0]
        axis = [0, 0]
        shrunk = given_up = let_go = lost = 0
        growth = 0.0
        for seed in range(count):
            svg, truth = plans.cut_plan(seed, turn)
            source = os.path.join(work, "cut%d.svg" % seed)
            with open(source, "w") as f:
                f.write(svg)
            output = source[:-4] + "-out.svg"
            _, err = run(tidyline, source, output, ["--mode", mode, "--keep-joins", "--report=json"], prefs)
            given_up += err.count("keeps the plug-in's own result")
            let_go += sum(int(n) for n in re.findall(r"(\d+) snaps? let go", err))
            lost += sum(int(n) for n in re.findall(r"(\d+) joins? let go", err))
            before, _ = read_lines(source)
            after, tag = read_lines(output)
            m = measure_plan(truth, before, after, mode, tag)
            corners[0] += m["corners"][0]
            corners[1] += m["corners"][1]
            # A piece that shrank to nothing has no direction to be on an axis.
            zero = sum(1 for a, b in after.values() if a == b)
            shrunk += zero
            axis[0] += m["axis"][0]
            axis[1] += m["axis"][1] - zero
            for ident, (a, b) in after.items():
                growth = max(growth, math.dist(a, b) - math.dist(*before[ident]))
        text.append("| %s | %g° to %g° | %d/%d | %d/%d | %d | %d | %d | %d | %.2f |" % (
            mode, turn[0], turn[1], corners[0], corners[1], axis[0], axis[1], shrunk, given_up, let_go, lost,
            growth))
    text.append("")
    text.append("%d plans a mode, noise 0.8." % count)
    return "\n".join(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tidyline", default="build/release/cli/tidyline")
    parser.add_argument("--plans", type=int, default=100)
    parser.add_argument("--outlines", type=int, default=200)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="tidyline-joins-") as work:
        prefs = os.path.join(work, "preferences")
        print(plan_table(args.tidyline, work, args.plans, prefs))
        print()
        print(outline_table(args.tidyline, work, args.outlines, prefs))
        print()
        print(cut_table(args.tidyline, work, args.plans, prefs))


if __name__ == "__main__":
    main()
