#!/usr/bin/env python3
"""Runs the command over a folder of drawings, plain and with --keep-joins,
in hv and dominant mode, and measures from the written files what became of
their shapes and joins (bench/joins.md, "Technical drawings").

    bench/joins_corpus.py FOLDER [--tidyline build/release/cli/tidyline] [--jobs 2]
                         [--keep "--keep-joins"]

Reads <line>, <polyline>, <polygon>, <rect> and <path> elements drawn with
straight segments only (M, L, H, V, Z); a file with a transform anywhere is
skipped, as are elements with curves. Per mode and run it counts:
  flattened     closed shapes whose area became zero (to a millionth of
                what it was)
  inside out    closed shapes whose area changed sign
  stacked       pairs of segments lying on one line over part of their
                length (more than 1e-6 of the drawing's size)
  corners kept  ends of two elements on one spot before the run, on one spot
                after (within 1e-5 of the drawing's size)
  T kept        ends lying inside another element's segment before, on its
                line and within it after
  unnamed       joins the report counts as let go that no warning names
                (the per-path warnings' counts against the report's)
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import shlex
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def path_points(d):
    """Subpaths [(points, closed)] of straight path data, or None for curves."""
    tokens = re.findall(r"[A-Za-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    subpaths, points, closed = [], [], False
    x = y = 0.0
    command = None
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t.isalpha():
            command = t
            i += 1
            if command in "Zz":
                if points:
                    subpaths.append((points, True))
                    x, y = points[0]
                points = []
            elif command not in "MmLlHhVv":
                return None
            continue
        if command in "MmLl":
            dx, dy = float(tokens[i]), float(tokens[i + 1])
            i += 2
            x, y = (x + dx, y + dy) if command.islower() else (dx, dy)
            if command in "Mm":
                if points:
                    subpaths.append((points, False))
                points = []
                command = "l" if command == "m" else "L"
            points.append((x, y))
        elif command in "Hh":
            v = float(tokens[i]); i += 1
            x = x + v if command == "h" else v
            points.append((x, y))
        elif command in "Vv":
            v = float(tokens[i]); i += 1
            y = y + v if command == "v" else v
            points.append((x, y))
        else:
            return None
    if points:
        subpaths.append((points, False))
    return subpaths


def read(path):
    """{element key: [(points, closed)]} of the straight elements, or None."""
    text = open(path, encoding="utf-8", errors="replace").read()
    if "transform" in text:
        return None
    try:
        root = ET.fromstring(text)
    except ET.ParseError:  # fig2dev writes some labels' text unescaped
        return None
    shapes = {}
    for k, e in enumerate(root.iter()):
        tag = e.tag.rsplit("}", 1)[-1]
        key = e.get("id") or "#%d" % k
        num = lambda name: float(e.get(name, "0") or 0)  # noqa: E731
        if tag == "line":
            shapes[key] = [([(num("x1"), num("y1")), (num("x2"), num("y2"))], False)]
        elif tag in ("polyline", "polygon"):
            v = [float(n) for n in NUMBER.findall(e.get("points", ""))]
            points = list(zip(v[0::2], v[1::2]))
            if len(points) > 1:
                shapes[key] = [(points, tag == "polygon")]
        elif tag == "rect" and not e.get("rx") and not e.get("ry"):
            x, y, w, h = num("x"), num("y"), num("width"), num("height")
            shapes[key] = [([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], True)]
        elif tag == "path":
            sub = path_points(e.get("d", ""))
            if sub:
                shapes[key] = sub
    return shapes


def segments(shapes):
    out = []
    for key, subpaths in shapes.items():
        for s, (points, closed) in enumerate(subpaths):
            n = len(points)
            for i in range(n - 1 + (1 if closed and n > 2 else 0)):
                a, b = points[i], points[(i + 1) % n]
                if a != b:
                    out.append((a, b, (key, s, i)))
    return out


def area(points):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1])) / 2


def stacked(segs, size):
    """The pairs of segments on one line overlapping by more than 1e-6 size."""
    lines = {}
    for a, b, ref in segs:
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        if length <= 1e-9 * size:
            continue
        ux, uy = dx / length, dy / length
        if ux < 0 or (ux == 0 and uy < 0):
            ux, uy = -ux, -uy
        offset = -uy * a[0] + ux * a[1]
        k = (round(math.atan2(uy, ux), 6), round(offset / size, 6))
        # Every segment of a line is measured along the line's first one's
        # direction, so that an end two of them share is one place.
        u = lines.setdefault(k, [(ux, uy)])[0]
        t0, t1 = sorted((u[0] * a[0] + u[1] * a[1], u[0] * b[0] + u[1] * b[1]))
        lines[k].append((t0, t1, ref))
    pairs = set()
    for line in lines.values():
        spans = sorted(line[1:])
        for i, (lo, hi, ref) in enumerate(spans):
            for lo2, hi2, ref2 in spans[i + 1:]:
                if lo2 >= hi - 1e-6 * size:
                    break
                if min(hi, hi2) - lo2 > 1e-6 * size:
                    pairs.add(frozenset((ref, ref2)))
    return pairs


def joins(shapes, size):
    """Corners (pairs of element ends on one spot) and T-junctions (an end
    inside another element's segment), as (kind, refs...)."""
    ends = []
    for key, subpaths in shapes.items():
        for s, (points, closed) in enumerate(subpaths):
            if not closed:
                ends.append(((key, s, 0), points[0]))
                ends.append(((key, s, len(points) - 1), points[-1]))
    spots = {}
    for ref, p in ends:
        spots.setdefault(p, []).append(ref)
    corners = []
    for refs in spots.values():
        for i in range(len(refs)):
            for j in range(i + 1, len(refs)):
                if refs[i][0] != refs[j][0]:
                    corners.append((refs[i], refs[j]))
    cell = size / 64
    grid = {}
    segs = []
    for key, subpaths in shapes.items():
        for s, (points, closed) in enumerate(subpaths):
            n = len(points)
            for i in range(n - 1 + (1 if closed and n > 2 else 0)):
                segs.append(((key, s, i, (i + 1) % n), points[i], points[(i + 1) % n]))
    for k, (_, a, b) in enumerate(segs):
        for cx in range(int(min(a[0], b[0]) // cell), int(max(a[0], b[0]) // cell) + 1):
            for cy in range(int(min(a[1], b[1]) // cell), int(max(a[1], b[1]) // cell) + 1):
                grid.setdefault((cx, cy), []).append(k)
                if len(grid) > 200000:
                    return corners, []
    ts = []
    for ref, p in ends:
        for k in grid.get((int(p[0] // cell), int(p[1] // cell)), []):
            sref, a, b = segs[k]
            if sref[0] == ref[0]:
                continue
            length = math.dist(a, b)
            if length == 0:
                continue
            along = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / length
            across = abs((p[0] - a[0]) * (b[1] - a[1]) - (p[1] - a[1]) * (b[0] - a[0])) / length
            if across <= 1e-9 * size and 1e-6 * size < along < length - 1e-6 * size:
                ts.append((ref, sref))
    return corners, ts


def decimals_unit(path):
    """A unit in the last decimal place the file's numbers are written with."""
    text = open(path, encoding="utf-8", errors="replace").read()
    geometry = " ".join(re.findall(r'\s(?:points|d|x1|y1|x2|y2|x|y|width|height)="([^"]*)"', text))
    places = [len(m) for m in re.findall(r"\d\.(\d+)", geometry)]
    return 10.0 ** -max(places or [0])


def were_stacked(before, pair, reach):
    """Whether two segments lay on one another before, to within `reach`."""
    (k1, s1, i1), (k2, s2, i2) = tuple(pair)
    if k1 not in before or k2 not in before:
        return False
    def seg(k, s, i):
        pts = before[k][s][0]
        return pts[i], pts[(i + 1) % len(pts)]
    (a, b), (c, d) = seg(k1, s1, i1), seg(k2, s2, i2)
    if math.dist(a, b) < math.dist(c, d):
        (a, b), (c, d) = (c, d), (a, b)
    length = math.dist(a, b)
    ux, uy = (b[0] - a[0]) / length, (b[1] - a[1]) / length
    across = lambda p: abs((p[0] - a[0]) * uy - (p[1] - a[1]) * ux)  # noqa: E731
    along = lambda p: (p[0] - a[0]) * ux + (p[1] - a[1]) * uy  # noqa: E731
    if across(c) > reach or across(d) > reach:
        return False
    return min(length, max(along(c), along(d))) - max(0.0, min(along(c), along(d))) > reach


def point_of(shapes, ref):
    key, s, i = ref
    return shapes[key][s][0][i]


def kept(before, after, corners, ts, size):
    c = sum(math.dist(point_of(after, a), point_of(after, b)) <= 1e-5 * size for a, b in corners
            if a[0] in after and b[0] in after)
    t = 0
    for end, (key, s, i, j) in ts:
        if end[0] not in after or key not in after:
            continue
        p = point_of(after, end)
        a, b = after[key][s][0][i], after[key][s][0][j]
        length = math.dist(a, b)
        if length == 0:
            t += math.dist(p, a) <= 1e-5 * size
            continue
        along = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / length
        across = abs((p[0] - a[0]) * (b[1] - a[1]) - (p[1] - a[1]) * (b[0] - a[0])) / length
        t += across <= 1e-5 * size and -1e-5 * size <= along <= length + 1e-5 * size
    return c, t


def shape_damage(before, after, size):
    flat = inside_out = 0
    for key, subpaths in before.items():
        if key not in after or len(after[key]) != len(subpaths):
            continue
        for (points, closed), (points2, _) in zip(subpaths, after[key]):
            if not closed or len(points) < 3:
                continue
            a0, a1 = area(points), area(points2)
            if abs(a0) <= 1e-9 * size * size:
                continue
            flat += abs(a1) <= 1e-6 * abs(a0)
            inside_out += a1 * a0 < 0 and abs(a1) > 1e-6 * abs(a0)
    return flat, inside_out


def one(args):
    tidyline, source, work, keep_options = args
    before = read(source)
    if not before:
        return None
    xs = [p[0] for sub in before.values() for pts, _ in sub for p in pts]
    ys = [p[1] for sub in before.values() for pts, _ in sub for p in pts]
    size = max(max(xs) - min(xs), max(ys) - min(ys), 1e-9)
    corners, ts = joins(before, size)
    reach = 1.5 * decimals_unit(source)
    stacked_before = stacked(segments(before), size)
    result = {"file": os.path.basename(source), "corners": len(corners), "ts": len(ts),
              "stacked_before": len(stacked_before)}
    base = os.path.join(work, os.path.basename(source))
    for mode in ("hv", "dominant"):
        for label, extra in (("plain", []), ("keep", shlex.split(keep_options) + ["--report=json"])):
            out = base + "-%s-%s.svg" % (mode, label)
            r = subprocess.run([tidyline, source, "-o", out, "--mode", mode, "--no-progress",
                                "--prefs", os.path.join(work, "prefs")] + extra,
                               capture_output=True, text=True, timeout=120)
            entry = {"status": r.returncode}
            if r.returncode == 0:
                # Only what was read before: a rounded rect, skipped as a
                # curve, may come out straight.
                after = {k: v for k, v in (read(out) or {}).items() if k in before}
                entry["flat"], entry["inside_out"] = shape_damage(before, after, size)
                pairs = stacked(segments(after), size)
                entry["stacked"] = len(pairs)
                entry["new_stacked"] = sum(not were_stacked(before, pair, reach) for pair in pairs - stacked_before)
                entry["corners_kept"], entry["ts_kept"] = kept(before, after, corners, ts, size)
                if label == "keep":
                    report = json.loads(r.stdout)
                    per_path = sum(p["joins_found"] - p["joins_kept"] for p in report["paths"])
                    named = sum(int(n) for n in re.findall(r"(\d+) joins? let go", r.stderr))
                    entry["lost"] = report["total"]["joins_found"] - report["total"]["joins_kept"]
                    entry["unnamed"] = per_path - named
                    entry["let_go"] = report["total"]["snaps_let_go"]
                    entry["held"] = r.stderr.count("keeps the plug-in's own result")
            os.remove(out) if os.path.exists(out) else None
            result["%s-%s" % (mode, label)] = entry
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--tidyline", default="build/release/cli/tidyline")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--json", help="write every file's figures here")
    parser.add_argument("--keep", default="--keep-joins",
                        help="the options of the run measured beside the plain one (default: --keep-joins)")
    args = parser.parse_args()
    files = sorted(os.path.join(args.folder, f) for f in os.listdir(args.folder) if f.endswith(".svg"))
    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
            tasks = [(os.path.abspath(args.tidyline), f, work, args.keep) for f in files]
            results = [r for r in pool.map(one, tasks) if r]
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    corners = sum(r["corners"] for r in results)
    ts = sum(r["ts"] for r in results)
    print("%d drawings read (of %d; the others hold transforms, no straight lines or XML that is not well-formed): %d corners, %d T-junctions, "
          "%d stacked pairs before" % (len(results), len(files), corners, ts, sum(r["stacked_before"] for r in results)))
    print()
    print("| mode | run | refused | flattened | inside out | stacked pairs (new) | corners kept | T kept | "
          "snaps let go | paths held | joins lost | lost, not named |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for mode in ("hv", "dominant"):
        for label in ("plain", "keep"):
            rows = [r["%s-%s" % (mode, label)] for r in results]
            ok = [(r, e) for r, e in zip(results, rows) if e["status"] == 0]
            total = lambda k: sum(e.get(k, 0) for _, e in ok)  # noqa: E731
            c = sum(r["corners"] for r, _ in ok)
            t = sum(r["ts"] for r, _ in ok)
            keep = label == "keep"
            print("| %s | %s | %d | %d | %d | %d (%d) | %.2f%% | %.2f%% | %s | %s | %s | %s |" % (
                mode, "`%s`" % args.keep if keep else "plain", len(rows) - len(ok), total("flat"), total("inside_out"),
                total("stacked"), total("new_stacked"), 100.0 * total("corners_kept") / max(c, 1), 100.0 * total("ts_kept") / max(t, 1),
                total("let_go") if keep else "", total("held") if keep else "", total("lost") if keep else "",
                total("unnamed") if keep else ""))


if __name__ == "__main__":
    main()
