#!/usr/bin/env python3
"""Drawings for measuring --keep-joins, each with the truth beside it.

plan(): a floor plan drawn as separate <line>s, the way CAD exports and
line-tool sketches hold walls: an outer box, inner walls from the top wall to
the bottom one, and cross walls between them. Corners are shared (the lines
that meet there print the same numbers); an inner wall ends on the inside of
the wall it meets (a T-junction), or, with split walls, the wall is cut there
and the junction is a corner of three or four lines. The whole plan is turned
and every corner it owns is moved by up to `noise` in x and y.

outlines(): building outlines (rectangles, L and U shapes, some with an
extra point mid-wall, some with a small box cut out of a corner; or
rectangles with one corner cut off at 30, 45 or 60 degrees), each a closed
<path> turned by its own angle, with noise on every anchor.

The truth gives, for every line end or anchor, where it lies in the
noise-free drawing, which ends form corners and T-junctions, and which lines
are the pieces of one wall.

    bench/plans.py plan SEED [--split] [--turn MAX] [--noise N] -o plan.svg
    bench/plans.py outlines SEED [--count N] -o outlines.svg
(the truth goes to the same name with .json)
"""
import argparse
import json
import math
import random


def turned(p, centre, degrees):
    a = math.radians(degrees)
    x, y = p[0] - centre[0], p[1] - centre[1]
    return (centre[0] + x * math.cos(a) - y * math.sin(a), centre[1] + x * math.sin(a) + y * math.cos(a))


def on(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def num(v):
    text = "%.3f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def plan(seed, split=False, max_turn=10.0, noise=0.8):
    """Returns (svg text, truth)."""
    rng = random.Random(seed)
    w = rng.uniform(300, 600)
    h = rng.uniform(200, 400)
    origin = (60.0, 60.0)
    centre = (origin[0] + w / 2, origin[1] + h / 2)
    turn = rng.uniform(-max_turn, max_turn)
    inner_x = sorted(rng.uniform(0.15, 0.85) * w for _ in range(rng.randint(1, 3)))
    inner_x = [x for i, x in enumerate(inner_x) if i == 0 or x - inner_x[i - 1] > 40]

    # Nodes: noise-free (unturned) positions; those a plan owns get noise,
    # those on the inside of a wall are placed on the noisy wall afterwards.
    clean = {}
    noisy = {}

    def corner(name, p):
        clean[name] = p
        noisy[name] = (p[0] + rng.uniform(-noise, noise), p[1] + rng.uniform(-noise, noise))

    def on_wall(name, p, a, b):
        clean[name] = p
        t = (p[0] - clean[a][0]) / (clean[b][0] - clean[a][0]) if clean[b][0] != clean[a][0] else \
            (p[1] - clean[a][1]) / (clean[b][1] - clean[a][1])
        noisy[name] = on(noisy[a], noisy[b], t)

    x0, y0 = origin
    corner("tl", (x0, y0))
    corner("tr", (x0 + w, y0))
    corner("br", (x0 + w, y0 + h))
    corner("bl", (x0, y0 + h))
    lines = []  # (id, node, node)
    ts = []     # (line id, end 1|2, wall line id)
    top_cuts = []
    bottom_cuts = []
    for i, x in enumerate(inner_x):
        top, bottom = "t%d" % i, "b%d" % i
        if split:
            corner(top, (x0 + x, y0))
            corner(bottom, (x0 + x, y0 + h))
        else:
            on_wall(top, (x0 + x, y0), "tl", "tr")
            on_wall(bottom, (x0 + x, y0 + h), "bl", "br")
        top_cuts.append(top)
        bottom_cuts.append(bottom)
    # Outer walls, cut at the junctions when split.
    def chain(prefix, nodes):
        for k in range(len(nodes) - 1):
            lines.append(("%s%d" % (prefix, k), nodes[k], nodes[k + 1]))
    if split:
        chain("top", ["tl"] + top_cuts + ["tr"])
        chain("bottom", ["br"] + bottom_cuts[::-1] + ["bl"])
    else:
        chain("top", ["tl", "tr"])
        chain("bottom", ["br", "bl"])
    chain("right", ["tr", "br"])
    chain("left", ["bl", "tl"])
    # Inner walls from the top wall to the bottom one, and a cross wall in
    # some of the bands between them, ending on the walls either side.
    cross = []
    for i, x in enumerate(inner_x):
        cross_y = None
        if rng.random() < 0.7:
            cross_y = rng.uniform(0.25, 0.75) * h
        cross.append(cross_y)
    for i in range(len(inner_x)):
        top, bottom = top_cuts[i], bottom_cuts[i]
        cut = "m%d" % i
        if split and cross[i] is not None:
            # The inner wall is cut where the cross wall on its left meets it.
            on_wall(cut, (clean[top][0], y0 + cross[i]), top, bottom)
            lines.append(("inner%d_0" % i, top, cut))
            lines.append(("inner%d_1" % i, cut, bottom))
        else:
            lines.append(("inner%d_0" % i, top, bottom))
        if not split:
            ts.append(("inner%d_0" % i, 1, "top0"))
            ts.append(("inner%d_0" % i, 2, "bottom0"))
    for i in range(len(inner_x)):
        if cross[i] is None:
            continue
        # From inner wall i to the next wall on its right.
        y = y0 + cross[i]
        left_top, left_bottom = top_cuts[i], bottom_cuts[i]
        if i + 1 < len(inner_x):
            right_top, right_bottom, right_id = top_cuts[i + 1], bottom_cuts[i + 1], "inner%d_0" % (i + 1)
        else:
            right_top, right_bottom, right_id = "tr", "br", "right0"
        start, end = "c%da" % i, "c%db" % i
        if split:
            clean[start] = clean["m%d" % i]
            noisy[start] = noisy["m%d" % i]
            start = "m%d" % i
        else:
            on_wall(start, (clean[left_top][0], y), left_top, left_bottom)
            ts.append(("cross%d" % i, 1, "inner%d_0" % i))
        on_wall(end, (clean[right_top][0], y), right_top, right_bottom)
        # With split walls the right wall is not cut (only walls on the
        # left are), so this end is a T-junction in both kinds of plan.
        wall_id = right_id
        if split and right_id.startswith("inner") and cross[i + 1] is not None and y > y0 + cross[i + 1]:
            wall_id = "inner%d_1" % (i + 1)
        ts.append(("cross%d" % i, 2, wall_id))
        lines.append(("cross%d" % i, start, end))

    # Corners: ends that share a node.
    ends = {}
    for ident, a, b in lines:
        ends.setdefault(a, []).append([ident, 1])
        ends.setdefault(b, []).append([ident, 2])
    corners = [members for members in ends.values() if len(members) > 1]

    def page(p):
        return turned(p, centre, turn)

    body = []
    truth_lines = {}
    for ident, a, b in lines:
        pa, pb = page(noisy[a]), page(noisy[b])
        body.append('<line id="%s" x1="%s" y1="%s" x2="%s" y2="%s"/>' % (ident, num(pa[0]), num(pa[1]),
                                                                         num(pb[0]), num(pb[1])))
        truth_lines[ident] = {"clean": [page(clean[a]), page(clean[b])], "flat": [clean[a], clean[b]]}
    width, height = x0 * 2 + w, y0 * 2 + h
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
           '<g fill="none" stroke="black" stroke-width="4">\n%s\n</g>\n</svg>\n'
           % (width, height, width, height, "\n".join(body)))
    # Walls: the collinear pieces each wall was cut into (one piece where it
    # was not cut), in the noise-free plan on one line.
    walls = {}
    for ident, _, _ in lines:
        if not ident.startswith("cross"):
            walls.setdefault(ident.rstrip("0123456789").rstrip("_"), []).append(ident)
    truth = {"kind": "plan", "turn": turn, "centre": centre, "lines": truth_lines, "corners": corners,
             "t_junctions": ts, "walls": list(walls.values())}
    return svg, truth


def cut_plan(seed, turn_range=(-10.0, 10.0), noise=0.8, close=0.3):
    """A plan with every wall cut at every junction on it, so that each
    junction is a corner of three or four lines, and junctions close
    together: a cross wall on the far side of a wall meets it `close` units
    from one on the near side, so the piece between is shorter than the
    noise. Every node gets noise. Returns (svg text, truth)."""
    rng = random.Random(seed)
    w = rng.uniform(300, 600)
    h = rng.uniform(200, 400)
    x0, y0 = 60.0, 60.0
    centre = (x0 + w / 2, y0 + h / 2)
    turn = rng.uniform(*turn_range)
    xs = [0.0] + sorted(rng.uniform(0.15, 0.85) * w for _ in range(rng.randint(2, 4))) + [w]
    xs = [x for i, x in enumerate(xs) if i == 0 or x - xs[i - 1] > 40 or x == w]
    clean = {}
    on_column = {i: [0.0, h] for i in range(len(xs))}  # the ys where each vertical wall is cut
    cross = []  # (band, y)
    y = None
    for band in range(len(xs) - 1):
        if rng.random() < 0.8:
            if y is not None and rng.random() < 0.5:
                y = y + rng.choice([-close, close])  # close beside the last band's cross wall
            else:
                y = rng.uniform(0.2, 0.8) * h
            cross.append((band, y))
            on_column[band].append(y)
            on_column[band + 1].append(y)
        else:
            y = None
    lines = []
    walls = []

    def node(x, y):
        key = (round(x, 6), round(y, 6))
        clean.setdefault(key, (x0 + x, y0 + y))
        return key

    def chain(prefix, nodes):
        ids = []
        for k in range(len(nodes) - 1):
            ids.append("%s_%d" % (prefix, k))
            lines.append((ids[-1], nodes[k], nodes[k + 1]))
        walls.append(ids)

    for i, x in enumerate(xs):
        chain("v%d" % i, [node(x, y) for y in sorted(set(on_column[i]))])
    chain("top", [node(x, 0.0) for x in xs])
    chain("bottom", [node(x, h) for x in xs])
    for k, (band, y) in enumerate(cross):
        chain("cross%d" % k, [node(xs[band], y), node(xs[band + 1], y)])
    noisy = {key: (p[0] + rng.uniform(-noise, noise), p[1] + rng.uniform(-noise, noise)) for key, p in clean.items()}
    ends = {}
    for ident, a, b in lines:
        ends.setdefault(a, []).append([ident, 1])
        ends.setdefault(b, []).append([ident, 2])
    corners = [members for members in ends.values() if len(members) > 1]
    body = []
    truth_lines = {}
    for ident, a, b in lines:
        pa, pb = turned(noisy[a], centre, turn), turned(noisy[b], centre, turn)
        body.append('<line id="%s" x1="%s" y1="%s" x2="%s" y2="%s"/>' % (ident, num(pa[0]), num(pa[1]),
                                                                         num(pb[0]), num(pb[1])))
        truth_lines[ident] = {"clean": [turned(clean[a], centre, turn), turned(clean[b], centre, turn)],
                              "flat": [clean[a], clean[b]]}
    width, height = x0 * 2 + w, y0 * 2 + h
    side = max(width, height) * 1.5
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%d %d %d %d">\n'
           '<g fill="none" stroke="black" stroke-width="4">\n%s\n</g>\n</svg>\n'
           % (side, side, centre[0] - side / 2, centre[1] - side / 2, side, side, "\n".join(body)))
    truth = {"kind": "plan", "turn": turn, "centre": centre, "lines": truth_lines, "corners": corners,
             "t_junctions": [], "walls": walls, "noise": noise}
    return svg, truth


SHAPES = {
    "rectangle": [(0, 0), (1, 0), (1, 1), (0, 1)],
    "L": [(0, 0), (0.5, 0), (0.5, 0.5), (1, 0.5), (1, 1), (0, 1)],
    "U": [(0, 0), (0.3, 0), (0.3, 0.6), (0.7, 0.6), (0.7, 0), (1, 0), (1, 1), (0, 1)],
}


def notched(points, rng, longest=6.0):
    """Cuts a small box, 1 to `longest` units a side, out of one corner (or,
    at an inner corner, adds one), so that the outline has two short walls."""
    i = rng.randrange(len(points))
    p, before, after = points[i], points[i - 1], points[(i + 1) % len(points)]
    room = 0.4 * min(math.dist(p, before), math.dist(p, after))
    a, b = (rng.uniform(1.0, max(1.0, min(longest, room))) for _ in range(2))
    u = ((before[0] - p[0]) / math.dist(p, before), (before[1] - p[1]) / math.dist(p, before))
    v = ((after[0] - p[0]) / math.dist(p, after), (after[1] - p[1]) / math.dist(p, after))
    box = [(p[0] + a * u[0], p[1] + a * u[1]), (p[0] + a * u[0] + b * v[0], p[1] + a * u[1] + b * v[1]),
           (p[0] + b * v[0], p[1] + b * v[1])]
    return points[:i] + box + points[i + 1:]


def cut_corner(w, h, rng):
    """A w by h rectangle with one corner cut off by a wall at 30, 45 or 60
    degrees to the wall before it. Returns the points and the index of the
    point the cut wall starts at."""
    points = [(0.0, 0.0), (w, 0.0), (w, h), (0.0, h)]
    i = rng.randrange(4)
    angle = rng.choice([30.0, 45.0, 60.0])
    p, before, after = points[i], points[i - 1], points[(i + 1) % 4]
    along = rng.uniform(0.2, 0.3) * min(w, h)
    across = along * math.tan(math.radians(angle))
    start = on(p, before, along / math.dist(p, before))
    end = on(p, after, across / math.dist(p, after))
    return points[:i] + [start, end] + points[i + 1:], i


def outlines(seed, count=200, noise=0.8, size=(30.0, 70.0), notch=0.0, cut=False):
    """Building outlines. `size`: the range of their width and height;
    `notch`: the share of them with a small box cut out of a corner (walls of
    1 to 6 units); `cut`: rectangles with one corner cut off at 30, 45 or 60
    degrees instead (the truth names the cut wall: from point `diagonal` to
    the next)."""
    rng = random.Random(seed)
    columns = 20
    body = []
    truth = []
    for k in range(count):
        name = "cut" if cut else rng.choice(sorted(SHAPES))
        w, h = rng.uniform(*size), rng.uniform(*size)
        diagonal = None
        if cut:
            points, diagonal = cut_corner(w, h, rng)
        else:
            points = [(x * w, y * h) for x, y in SHAPES[name]]
            if rng.random() < 0.3:  # an extra point mid-wall
                i = rng.randrange(len(points))
                points.insert(i + 1, on(points[i], points[(i + 1) % len(points)], rng.uniform(0.3, 0.7)))
            if notch and rng.random() < notch:
                points = notched(points, rng)
        turn = rng.uniform(0, 90)
        cx, cy = 60 + (k % columns) * 110, 60 + (k // columns) * 110
        centre = (w / 2, h / 2)
        clean = [turned(p, centre, turn) for p in points]
        clean = [(x - w / 2 + cx, y - h / 2 + cy) for x, y in clean]
        noisy = [(x + rng.uniform(-noise, noise), y + rng.uniform(-noise, noise)) for x, y in clean]
        d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in noisy) + " Z"
        ident = "b%d" % k
        body.append('<path id="%s" d="%s"/>' % (ident, d))
        truth.append({"id": ident, "shape": name, "turn": turn, "clean": clean})
        if diagonal is not None:
            truth[-1]["diagonal"] = diagonal
    width = 60 + columns * 110
    height = 60 + ((count + columns - 1) // columns) * 110
    # No group around them: with --each each outline is an object of its own.
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" fill="none" '
           'stroke="black">\n%s\n</svg>\n' % (width, height, width, height, "\n".join(body)))
    return svg, {"kind": "outlines", "outlines": truth}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=["plan", "outlines"])
    parser.add_argument("seed", type=int)
    parser.add_argument("--split", action="store_true")
    parser.add_argument("--turn", type=float, default=10.0)
    parser.add_argument("--noise", type=float, default=0.8)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("-o", required=True)
    args = parser.parse_args()
    if args.kind == "plan":
        svg, truth = plan(args.seed, args.split, args.turn, args.noise)
    else:
        svg, truth = outlines(args.seed, args.count, args.noise)
    with open(args.o, "w") as f:
        f.write(svg)
    with open(args.o.rsplit(".", 1)[0] + ".json", "w") as f:
        json.dump(truth, f)


if __name__ == "__main__":
    main()
