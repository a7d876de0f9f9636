#!/usr/bin/env python3
"""Squares the same generated drawings with tidyline and with the tools
mappers square buildings with (JOSM's Orthogonalize, iD's orthogonalize,
QGIS's native:orthogonalize), and prints one markdown table.

    bench/peers.py [--tidyline build/release/cli/tidyline]
                   [--run "--mode dominant --each --keep-joins" ...]
                   [--peers josm,id,qgis] [--pictures DIR]

Each --run is one tidyline row (its options, as the shell splits them); the
default rows are `--mode dominant --each` and `--mode dominant --each
--keep-joins`. A row whose options the binary refuses shows the error.

The drawings (bench/plans.py, with their truth):
  short walls   200 outlines: rectangles, L and U shapes 20-80 units, half
                with a box of 1-6 units cut out of a corner, turned 0-90
                degrees, noise 0.8
  diagonal      150 rectangles 20-80 units with one corner cut off at 30, 45
                or 60 degrees, turned 0-90 degrees, noise 0.8
  plans         50 plans of separate walls cut at their junctions
                (cut_plan), turned 0-90 degrees, noise 0.8
tidyline reads one SVG a set (each outline a path, each plan a group), the
peers one shape at a time, each through a small adapter in bench/peers/:
  JOSM  JosmSquare.java, compiled with javac against /usr/share/josm/josm.jar
        (apt: josm, default-jdk-headless); one selection a shape, the lines of
        a plan sharing a node where their ends print the same numbers
  iD    id_square.cjs, running the action from the package's browser bundle
        under node (npm: @openstreetmap/id, installed into a temporary folder)
  QGIS  qgis_square.py under /usr/bin/python3 (apt: python3-qgis), headless,
        with the algorithm's defaults
The columns:
  squared     shapes whose every corner is within 0.01 degrees of square or
              straight (the cut corners of the diagonal set left out; in a
              plan, every pair of lines that met in the truth, either way on)
  wrecked     outlines that cross or touch themselves or turn back (a corner
              of more than 135 degrees), and shapes with an anchor more than
              FAR units from the noise-free drawing
  joins kept  plans: ends that met in the truth within 0.001 of each other
  on axis     segments within 0.01 degrees of the shape's own axis pair (the
              length-weighted mean of the segments' directions modulo 90
              degrees; the cut walls left out)
  off truth   mean distance of the anchors (line ends) from the noise-free
              drawing, as bench/joins_check.py measures it
  diagonals   diagonal set: cut walls still off the axis pair by more than 5
              degrees
  time        wall time of the tool's one run over the whole set, start-up
              included (a JVM, node loading the bundle, QGIS starting)
Anchors a tool deletes are matched by identity (the adapters keep the ids):
the rest are measured, and the deletions counted in the notes under the table.
"""
import argparse
import collections
import io
import json
import math
import os
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import joins_check  # noqa: E402
import plans  # noqa: E402

FAR = 5.0          # an anchor this far from the noise-free drawing is wrecked
SQUARE = 0.01      # degrees: a corner this near square, a segment this near its axis
DIAGONAL = 5.0     # degrees: a cut wall this far off the axes is still diagonal
JOINED = 1e-3      # ends this near each other still meet
ID_VERSION = "2.42.2"
DEFAULT_RUNS = ["--mode dominant --each", "--mode dominant --each --keep-joins"]


# The drawings and their truth. A shape's anchors are named by keys: an
# outline's by the index of its point, a plan's by "line:end".

def outline_set(name, svg, truth):
    noisy = joins_check.read_paths(io.StringIO(svg))
    shapes = []
    for o in truth["outlines"]:
        n = len(o["clean"])
        d = o.get("diagonal")
        shapes.append({"id": o["id"], "keys": list(range(n)), "clean": dict(enumerate(map(tuple, o["clean"]))),
                       "noisy": dict(enumerate(noisy[o["id"]])), "ring": list(range(n)),
                       "diagonal": None if d is None else (d, (d + 1) % n)})
    return {"name": name, "kind": "outlines", "svg": svg, "shapes": shapes}


def plan_set(name, count):
    bodies, shapes = [], []
    for seed in range(count):
        svg, truth = plans.cut_plan(seed, (0.0, 90.0))
        prefix = "p%d-" % seed
        lines = [line.replace('id="', 'id="' + prefix, 1) for line in re.findall(r"<line [^>]*/>", svg)]
        bodies.append('<g id="plan%d" fill="none" stroke="black">\n%s\n</g>' % (seed, "\n".join(lines)))
        noisy, _ = joins_check.read_lines(io.StringIO(
            "<svg xmlns='http://www.w3.org/2000/svg'>%s</svg>" % "".join(lines)))
        shape = {"id": "plan%d" % seed, "keys": [], "clean": {}, "noisy": {}, "lines": {}, "diagonal": None}
        for ident, line in truth["lines"].items():
            keys = ("%s%s:1" % (prefix, ident), "%s%s:2" % (prefix, ident))
            shape["lines"][prefix + ident] = keys
            for k, key in enumerate(keys):
                shape["keys"].append(key)
                shape["clean"][key] = tuple(line["clean"][k])
                shape["noisy"][key] = noisy[prefix + ident][k]
        shape["corners"] = [["%s%s:%d" % (prefix, ident, end) for ident, end in members]
                            for members in truth["corners"]]
        shapes.append(shape)
    # Every plan where cut_plan put it: they overlap, which no tool minds (a
    # plan is a group, one object to --each, one selection to the peers). No
    # group around them all, which --each would take as one object.
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="900" height="900" viewBox="-100 -100 900 900">\n'
           '%s\n</svg>\n' % "\n".join(bodies))
    return {"name": name, "kind": "plans", "svg": svg, "shapes": shapes}


def drawing_sets(outlines, diagonal, plan_count):
    svg, truth = plans.outlines(11, outlines, size=(20.0, 80.0), notch=0.5)
    short = outline_set("short walls", svg, truth)
    svg, truth = plans.outlines(12, diagonal, size=(20.0, 80.0), cut=True)
    cut = outline_set("diagonal cuts", svg, truth)
    return [short, cut, plan_set("plans", plan_count)]


# What the peers read: one shape after another, its anchors and its lines.

def peer_input(dset, shared):
    """The line format of the adapters, and for each shape the keys each
    node name stands for. shared: the lines of a plan share a node where
    their ends print the same numbers (JOSM's and iD's data model); otherwise
    each end is a node of its own (QGIS has none shared)."""
    text, names = [], {}
    for shape in dset["shapes"]:
        text.append("shape %s" % shape["id"])
        of = {}
        if dset["kind"] == "outlines":
            for key in shape["keys"]:
                of[str(key)] = [key]
            ways = [[str(k) for k in shape["ring"]] + [str(shape["ring"][0])]]
        else:
            spot = {}
            ways = []
            for ident, keys in shape["lines"].items():
                way = []
                for key in keys:
                    p = shape["noisy"][key]
                    name = spot.setdefault(p, "n%d" % len(spot)) if shared else key
                    of.setdefault(name, []).append(key)
                    way.append(name)
                ways.append(way)
        for name, keys in of.items():
            x, y = shape["noisy"][keys[0]]
            text.append("node %s %r %r" % (name, x, y))
        text += ["way " + " ".join(way) for way in ways]
        names[shape["id"]] = of
    return "\n".join(text) + "\n", names


def read_peer_output(text, names):
    """{shape id: {"verdict", "pos": {key: point}, "ring": [keys]}} from an
    adapter's output; a key whose node is missing was deleted."""
    results = {}
    for line in text.splitlines():
        f = line.split()
        if not f:
            continue
        if f[0] == "shape":
            current = results[f[1]] = {"verdict": " ".join(f[2:]), "pos": {}, "ring": None}
            of = names[f[1]]
        elif f[0] == "node":
            for key in of[f[1].split("@")[0]]:
                current["pos"][key] = (float(f[2]), float(f[3]))
        elif f[0] == "way" and current["ring"] is None:
            current["ring"] = [of[name.split("@")[0]][0] for name in f[1:-1]]
    return results


class Peer:
    def __init__(self, name, shared):
        self.name, self.shared = name, shared
        self.command = None
        self.version = ""
        self.error = None

    def run(self, dset):
        if self.error:
            return {"error": self.error}
        text, names = peer_input(dset, self.shared)
        start = time.monotonic()
        result = subprocess.run(self.command, input=text, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, timeout=1800)
        elapsed = time.monotonic() - start
        if result.returncode != 0:
            return {"error": "exit %d: %s" % (result.returncode, last_line(result.stderr))}
        return {"shapes": read_peer_output(result.stdout, names), "time": elapsed}


def last_line(text):
    lines = [line for line in text.strip().splitlines() if line.strip()]
    return lines[-1].strip() if lines else "(no message)"


def setup_josm(work, jar):
    peer = Peer("JOSM", shared=True)
    try:
        if not os.path.exists(jar):
            raise RuntimeError("%s not found (apt-get install josm)" % jar)
        classes = os.path.join(work, "josm-classes")
        os.makedirs(classes)
        subprocess.run(["javac", "-d", classes, "-cp", jar, os.path.join(HERE, "peers", "JosmSquare.java")],
                       check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        peer.command = ["java", "-cp", classes + os.pathsep + jar, "JosmSquare"]
        peer.version = "josm " + package_version("josm")
    except (RuntimeError, OSError, subprocess.CalledProcessError) as e:
        peer.error = describe(e)
    return peer


def setup_id(work, version):
    peer = Peer("iD", shared=True)
    try:
        folder = os.path.join(work, "id")
        os.makedirs(folder)
        subprocess.run(["npm", "install", "--prefix", folder, "--no-audit", "--no-fund", "--ignore-scripts",
                        "@openstreetmap/id@" + version], check=True, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
        package = os.path.join(folder, "node_modules", "@openstreetmap", "id")
        with open(os.path.join(package, "package.json")) as f:
            peer.version = "@openstreetmap/id " + json.load(f)["version"]
        peer.command = ["node", os.path.join(HERE, "peers", "id_square.cjs"), os.path.join(package, "dist", "iD.js")]
    except (OSError, KeyError, subprocess.CalledProcessError) as e:
        peer.error = describe(e)
    return peer


def setup_qgis():
    peer = Peer("QGIS", shared=False)
    if not os.path.exists("/usr/lib/python3/dist-packages/qgis"):
        peer.error = "python3-qgis not installed (apt-get install python3-qgis)"
    peer.command = ["/usr/bin/python3", os.path.join(HERE, "peers", "qgis_square.py")]
    peer.version = "python3-qgis " + package_version("python3-qgis")
    return peer


def package_version(name):
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    return result.stdout.strip() or "(not installed)"


def describe(e):
    if isinstance(e, subprocess.CalledProcessError):
        return "%s failed: %s" % (os.path.basename(e.cmd[0]), last_line(e.stderr or ""))
    return str(e)


def run_tidyline(tidyline, options, dset, work):
    source = os.path.join(work, dset["kind"] + re.sub(r"\W", "", dset["name"]) + ".svg")
    with open(source, "w") as f:
        f.write(dset["svg"])
    output = source[:-4] + "-out.svg"
    prefs = os.path.join(work, "preferences")
    start = time.monotonic()
    result = subprocess.run([tidyline, source, "-o", output, "--no-progress", "--prefs", prefs] + options,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=1800)
    elapsed = time.monotonic() - start
    if result.returncode != 0:
        return {"error": "tidyline refused: %s" % last_line(result.stderr)}
    given_up = result.stderr.count("keeps the plug-in's own result")
    shapes = {}
    if dset["kind"] == "outlines":
        after = joins_check.read_paths(output)
        for shape in dset["shapes"]:
            points = after[shape["id"]]
            if len(points) != len(shape["keys"]):
                verdict = "refused %d anchors written of %d" % (len(points), len(shape["keys"]))
                shapes[shape["id"]] = {"verdict": verdict, "pos": {}, "ring": []}
                continue
            shapes[shape["id"]] = {"verdict": "ok", "pos": dict(zip(shape["keys"], points)), "ring": shape["ring"]}
    else:
        after, _ = joins_check.read_lines(output)
        for shape in dset["shapes"]:
            pos = {}
            for ident, keys in shape["lines"].items():
                pos[keys[0]], pos[keys[1]] = after[ident]
            shapes[shape["id"]] = {"verdict": "ok", "pos": pos, "ring": None}
    return {"shapes": shapes, "time": elapsed, "given_up": given_up}


def unchanged(dset):
    return {"shapes": {s["id"]: {"verdict": "ok", "pos": dict(s["noisy"]), "ring": s.get("ring")}
                       for s in dset["shapes"]}}


# Measures.

def direction(a, b):
    return math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))


def own_axis(segments):
    """The axis pair of a shape, in degrees: the length-weighted mean of its
    segments' directions taken modulo 90 degrees."""
    c = s = 0.0
    for a, b in segments:
        length = math.dist(a, b)
        if length:
            t = math.radians(4 * direction(a, b))
            c += length * math.cos(t)
            s += length * math.sin(t)
    return math.degrees(math.atan2(s, c)) / 4


def crosses(points):
    """Whether a closed outline crosses itself: two edges that are not
    neighbours meet (touching counts)."""
    def side(p, q, r):
        v = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
        return (v > 0) - (v < 0)

    def on(p, q, r):
        return min(p[0], q[0]) <= r[0] <= max(p[0], q[0]) and min(p[1], q[1]) <= r[1] <= max(p[1], q[1])

    n = len(points)
    edges = [(points[i], points[(i + 1) % n]) for i in range(n)]
    for i in range(n):
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            (p1, p2), (q1, q2) = edges[i], edges[j]
            d1, d2, d3, d4 = side(q1, q2, p1), side(q1, q2, p2), side(p1, p2, q1), side(p1, p2, q2)
            if d1 * d2 < 0 and d3 * d4 < 0:
                return True
            if (d1 == 0 and on(q1, q2, p1)) or (d2 == 0 and on(q1, q2, p2)) or \
               (d3 == 0 and on(p1, p2, q1)) or (d4 == 0 and on(p1, p2, q2)):
                return True
    return False


def turn(u, v):
    """The angle between two directions in degrees, 0 to 180; None when
    either has no length."""
    if math.hypot(*u) == 0 or math.hypot(*v) == 0:
        return None
    return abs(math.degrees(math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1])))


def off_square(u, v, reversed_ok):
    """Degrees by which the angle between two directions misses square or
    straight (or, when reversed_ok, turned back: two lines of a plan drawn
    either way); None when either has no length."""
    a = turn(u, v)
    if a is None:
        return None
    return min(a, abs(a - 90), abs(180 - a)) if reversed_ok else min(a, abs(a - 90))


def measure(dset, result):
    m = {"shapes": len(dset["shapes"]), "squared": 0, "wrecked": 0, "joins": [0, 0], "axis": [0, 0],
         "off": [], "diagonals": [0, 0], "deleted": 0, "collapsed": 0, "unchanged": 0, "anchors": 0,
         "verdicts": collections.Counter()}
    for shape in dset["shapes"]:
        r = result["shapes"].get(shape["id"], {"verdict": "refused no result", "pos": {}, "ring": None})
        if r["verdict"] != "ok":
            m["verdicts"][r["verdict"]] += 1
        pos = r["pos"]
        m["unchanged"] += all(k in pos and math.dist(pos[k], shape["noisy"][k]) < 1e-9 for k in shape["keys"])
        m["anchors"] += len(shape["keys"])
        m["deleted"] += sum(1 for k in shape["keys"] if k not in pos)
        off = [math.dist(pos[k], shape["clean"][k]) for k in shape["keys"] if k in pos]
        m["off"] += off
        far = any(d > FAR for d in off)
        if dset["kind"] == "outlines":
            ring = [k for k in (r["ring"] or []) if k in pos]
            # Anchors put on the one before them leave a wall of no length,
            # which has no direction: the corner is judged without it.
            merged = [k for i, k in enumerate(ring) if pos[k] == pos[ring[i - 1]]]
            m["collapsed"] += len(merged) if len(merged) < len(ring) else 0
            ring = [k for k in ring if k not in merged] if len(merged) < len(ring) else ring
            points = [pos[k] for k in ring]
            cut = set(shape["diagonal"] or ())
            edges = [(ring[i], ring[(i + 1) % len(ring)]) for i in range(len(ring))]
            walls = [(pos[a], pos[b]) for a, b in edges if {a, b} != cut]
            axis = own_axis(walls)
            for a, b in walls:
                miss = joins_check.miss(a, b, axis)
                m["axis"][1] += 1
                m["axis"][0] += miss is not None and miss <= SQUARE
            corners = []
            folded = False
            for i, k in enumerate(ring):
                p, q, s = points[i - 1], points[i], points[(i + 1) % len(points)]
                u, v = (q[0] - p[0], q[1] - p[1]), (s[0] - q[0], s[1] - q[1])
                folded = folded or (turn(u, v) or 0) > 135  # the outline turns back on itself
                if k not in cut:
                    corners.append(off_square(u, v, False))
            square = len(ring) >= 3 and all(c is not None and c <= SQUARE for c in corners)
            m["squared"] += square
            m["wrecked"] += len(ring) < 3 or far or folded or crosses(points)
            if shape["diagonal"]:
                m["diagonals"][1] += 1
                a, b = shape["diagonal"]
                if (a, b) in edges:
                    miss = joins_check.miss(pos[a], pos[b], axis)
                    m["diagonals"][0] += miss is not None and miss > DIAGONAL
        else:
            lines = {ident: (pos[a], pos[b]) for ident, (a, b) in shape["lines"].items() if a in pos and b in pos}
            # A piece shrunk to nothing has no direction: neither on an axis
            # nor off one, nor part of a corner.
            m["collapsed"] += sum(1 for a, b in lines.values() if a == b)
            lines = {ident: (a, b) for ident, (a, b) in lines.items() if a != b}
            axis = own_axis(lines.values())
            for a, b in lines.values():
                miss = joins_check.miss(a, b, axis)
                m["axis"][1] += 1
                m["axis"][0] += miss is not None and miss <= SQUARE
            square = True
            for members in shape["corners"]:
                points = [pos[k] for k in members if k in pos]
                m["joins"][1] += 1
                m["joins"][0] += len(points) == len(members) and \
                    max(math.dist(p, q) for p in points for q in points) <= JOINED
                heads = []
                for key in members:
                    ident = key.rsplit(":", 1)[0]
                    if ident in lines:
                        a, b = lines[ident]
                        heads.append((b[0] - a[0], b[1] - a[1]))
                for i in range(len(heads)):
                    for j in range(i + 1, len(heads)):
                        c = off_square(heads[i], heads[j], True)
                        square = square and c is not None and c <= SQUARE
            m["squared"] += square
            m["wrecked"] += far
    return m


def table(sets, rows):
    """rows: (tool label, {set name: result})."""
    text = ["| drawings | tool | squared | wrecked | joins kept | on axis | off truth, mean | diagonals kept | time |",
            "|---|---|---:|---:|---:|---:|---:|---:|---:|"]
    notes = []
    for dset in sets:
        for label, results in rows:
            result = results[dset["name"]]
            if "error" in result:
                error = "error: " + result["error"].replace("|", "/")
                text.append("| %s | %s | %s |||||||" % (dset["name"], label, error))
                continue
            m = measure(dset, result)
            pct = lambda pair: "%.1f%%" % (100.0 * pair[0] / pair[1]) if pair[1] else "-"  # noqa: E731
            text.append("| %s | %s | %d/%d | %d | %s | %s | %.3f | %s | %s |" % (
                dset["name"], label, m["squared"], m["shapes"], m["wrecked"],
                pct(m["joins"]) if dset["kind"] == "plans" else "-", pct(m["axis"]), statistics.mean(m["off"]),
                "%d/%d" % tuple(m["diagonals"]) if m["diagonals"][1] else "-",
                "%.3g s" % result["time"] if "time" in result else "-"))
            said = []
            if m["unchanged"] and label != "input":
                said.append("%d shapes left as they were" % m["unchanged"])
            if m["deleted"]:
                said.append("deleted %d of %d anchors" % (m["deleted"], m["anchors"]))
            if m["collapsed"]:
                what = ("wall" if dset["kind"] == "outlines" else "line") + ("s" if m["collapsed"] > 1 else "")
                said.append("%d %s shrunk to nothing (left out of corners and axes)" % (m["collapsed"], what))
            for verdict, n in sorted(m["verdicts"].items()):
                said.append("%d shapes: %s" % (n, verdict))
            if result.get("given_up"):
                said.append("%d paths kept the plug-in's own result" % result["given_up"])
            if said:
                notes.append("- %s, %s: %s." % (label, dset["name"], "; ".join(said)))
    return "\n".join(text + [""] + notes)


def pictures(folder, sets, rows, count=6, cell=220):
    """One SVG a set: a row a tool, the first `count` shapes, each fitted to
    its cell: the noise-free drawing in grey, the tool's result in black with
    its anchors, the input in red."""
    os.makedirs(folder, exist_ok=True)
    for dset in sets:
        body = []
        shapes = dset["shapes"][:count]
        every = [("input", {dset["name"]: unchanged(dset)})] + rows
        for row, (label, results) in enumerate(every):
            y0 = row * cell
            body.append('<text x="4" y="%d" font-size="12">%s</text>' % (y0 + 14, label))
            result = results[dset["name"]]
            for col, shape in enumerate(shapes):
                xs = [p[0] for p in shape["clean"].values()]
                ys = [p[1] for p in shape["clean"].values()]
                scale = (cell - 40) / max(max(xs) - min(xs), max(ys) - min(ys))
                ox, oy = col * cell + 20 - min(xs) * scale, y0 + 20 - min(ys) * scale

                def at(p):
                    return "%.2f,%.2f" % (ox + p[0] * scale, oy + p[1] * scale)

                def draw(pos, ring, style):
                    if dset["kind"] == "outlines":
                        keys = [k for k in ring if k in pos]
                        return '<polygon points="%s" %s/>' % (" ".join(at(pos[k]) for k in keys), style)
                    return "".join('<polyline points="%s %s" %s/>' % (at(pos[a]), at(pos[b]), style)
                                   for a, b in shape["lines"].values() if a in pos and b in pos)
                body.append(draw(shape["clean"], shape.get("ring"), 'fill="none" stroke="#bbb" stroke-width="5"'))
                body.append(draw(shape["noisy"], shape.get("ring"), 'fill="none" stroke="red" stroke-width="0.7"'))
                if "error" in result:
                    continue
                r = result["shapes"][shape["id"]]
                body.append(draw(r["pos"], r["ring"] or shape.get("ring") or [], 'fill="none" stroke="black"'))
                body += ['<circle cx="%s" cy="%s" r="2"/>' % tuple(at(p).split(",")) for p in r["pos"].values()]
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="100%%" height="100%%" '
               'fill="white"/>\n%s\n</svg>\n' % (count * cell, len(every) * cell, "\n".join(body)))
        with open(os.path.join(folder, re.sub(r"\W", "-", dset["name"]) + ".svg"), "w") as f:
            f.write(svg)


def binary_source(tidyline):
    """The binary's version line and the commit of the work tree it was built
    in (as that tree stands: build it at the commit you name)."""
    version = subprocess.run([tidyline, "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True).stdout.splitlines()
    folder = os.path.dirname(os.path.abspath(tidyline))
    commit = subprocess.run(["git", "-C", folder, "describe", "--always", "--dirty", "--abbrev=7"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
    return "%s, work tree at %s" % (version[0] if version else "tidyline", commit or "(none)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tidyline", default="build/release/cli/tidyline")
    parser.add_argument("--run", action="append", help="tidyline options for one row (repeatable)")
    parser.add_argument("--peers", default="josm,id,qgis", help="the peers to run, of josm,id,qgis")
    parser.add_argument("--josm-jar", default="/usr/share/josm/josm.jar")
    parser.add_argument("--id-version", default=ID_VERSION, help="the @openstreetmap/id version to install")
    parser.add_argument("--outlines", type=int, default=200)
    parser.add_argument("--diagonal", type=int, default=150)
    parser.add_argument("--plans", type=int, default=50)
    parser.add_argument("--pictures", help="write pictures of the first shapes of each set into this folder")
    args = parser.parse_args()
    chosen = [name for name in args.peers.split(",") if name]
    for name in chosen:
        if name not in ("josm", "id", "qgis"):
            parser.error("unknown peer %s" % name)
    sets = drawing_sets(args.outlines, args.diagonal, args.plans)
    rows = []
    with tempfile.TemporaryDirectory(prefix="tidyline-peers-") as work:
        for options in args.run or DEFAULT_RUNS:
            results = {d["name"]: run_tidyline(args.tidyline, shlex.split(options), d, work) for d in sets}
            rows.append(("tidyline `%s`" % options, results))
        makers = {"josm": lambda: setup_josm(work, args.josm_jar), "id": lambda: setup_id(work, args.id_version),
                  "qgis": setup_qgis}
        versions = []
        for name in chosen:
            peer = makers[name]()
            versions.append(peer.version or peer.name)
            rows.append((peer.name, {d["name"]: peer.run(d) for d in sets}))
    print(table(sets, [("input", {d["name"]: unchanged(d) for d in sets})] + rows))
    print()
    print("%s; %s; %d outlines, %d diagonal, %d plans; far: %g units." % (
        binary_source(args.tidyline), ", ".join(versions), args.outlines, args.diagonal, args.plans, FAR))
    if args.pictures:
        pictures(args.pictures, sets, rows)


if __name__ == "__main__":
    main()
