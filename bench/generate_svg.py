#!/usr/bin/env python3
"""Writes SVG drawings for the command benchmarks.

A drawing looks like what people straighten: a traced sketch and a floor
plan exported from drawing programs. Layers (groups, some translated,
rotated, scaled or given a matrix) hold many paths: traced outlines of
curves and lines, near-axis walls of lines, compound paths with holes, a
few rectangles, polygons, polylines, lines, circles and ellipses, and text
and style that no straightening touches. Path data mixes absolute and
relative commands of every kind (M L H V C S Q T A Z), written in the
spellings programs use: "m 10,20 c 1.5,2 ..." and "M10 20C1.5-2...".

The size is counted in segments as a drawing program sees them: one per
anchor point (an M starts a subpath at its first anchor, each further
command adds one; each arc here turns less than 90 degrees, so it is one
curve). Output is the same for the same size and seed.

Two more kinds stress one cost each:
- `--kind curves`: a traced drawing exported with two decimals, every path
  a run of ten cubic segments ("M x,y C ..." with the letter written once),
  in groups of 100 paths: the cost per segment.
- `--kind tiny`: one group of one-segment paths (`--segments` of them),
  most straight, one in four a curve: the cost per element.

Needs only the Python 3 standard library.

    bench/generate_svg.py --segments 100000 -o drawing-100k.svg
    bench/generate_svg.py --kind curves --segments 1000000 -o curves-1m.svg
    bench/generate_svg.py --kind tiny --segments 200000 -o tiny-200k.svg
"""

import argparse
import math
import random
import sys

# Anchors per subpath, drawn in turn with some spread: mostly short outlines,
# some long traced ones; all far below the host's 32767.
PATH_LENGTHS = (5, 12, 40, 150, 600, 2500, 24, 300, 8, 1200)


def fmt(value):
    """A coordinate as drawing programs write it: at most 3 decimals."""
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class PathWriter:
    """Path data in one of two spellings, tracking the current point."""

    def __init__(self, compact):
        self.compact = compact
        self.parts = []
        self.x = self.y = 0.0

    def command(self, letter, *numbers):
        if self.compact:
            text = letter
            for i, n in enumerate(numbers):
                s = fmt(n)
                # A minus sign separates numbers by itself, as in "1.5-2".
                if i > 0 and not s.startswith("-"):
                    text += " "
                text += s
        else:
            pairs = [f"{fmt(numbers[i])},{fmt(numbers[i + 1])}" if i + 1 < len(numbers) else fmt(numbers[i])
                     for i in range(0, len(numbers), 2)]
            text = letter + " " + " ".join(pairs)
        self.parts.append(text)

    def text(self):
        return " ".join(self.parts) if not self.compact else "".join(self.parts)


class Drawing:
    def __init__(self, target, seed):
        self.random = random.Random(seed)
        self.target = target
        self.segments = 0
        self.ids = 0
        self.lines = []

    def next_id(self, prefix):
        self.ids += 1
        return f"{prefix}{self.ids}"

    def remaining(self):
        return self.target - self.segments

    # ---- path data ----------------------------------------------------------

    def outline(self, writer, anchors, x, y, relative, curved, axis_bias):
        """One subpath of `anchors` anchors starting at (x, y)."""
        r = self.random
        writer.command("m" if relative else "M", x, y)
        writer.x, writer.y = x, y
        heading = r.choice((0.0, 90.0, 180.0, 270.0))
        for _ in range(anchors - 1):
            # Mostly near-axis strokes, a hand's wobble off the axis; some free.
            if r.random() < axis_bias:
                heading = (round(heading / 90.0) * 90.0 + r.choice((90.0, -90.0, 0.0))) % 360.0
                angle = heading + r.uniform(-12.0, 12.0)
            else:
                angle = r.uniform(0.0, 360.0)
            length = r.uniform(4.0, 60.0)
            nx = writer.x + length * math.cos(math.radians(angle))
            ny = writer.y + length * math.sin(math.radians(angle))
            self.segment(writer, nx, ny, relative, curved)
        writer.parts.append("z" if relative else "Z")

    def segment(self, writer, nx, ny, relative, curved):
        r = self.random
        x, y = writer.x, writer.y
        dx, dy = nx - x, ny - y
        ox, oy = (x, y) if relative else (0.0, 0.0)  # what the written numbers are relative to
        kind = r.random()
        if not curved or kind < 0.45:
            if abs(dx) < 1.5 and r.random() < 0.5:
                nx = x  # an exact vertical, written as V
                writer.command("v" if relative else "V", ny - oy)
            elif abs(dy) < 1.5 and r.random() < 0.5:
                ny = y
                writer.command("h" if relative else "H", nx - ox)
            else:
                writer.command("l" if relative else "L", nx - ox, ny - oy)
        elif kind < 0.75:
            c1x, c1y = x + dx / 3 + r.uniform(-5, 5), y + dy / 3 + r.uniform(-5, 5)
            c2x, c2y = x + 2 * dx / 3 + r.uniform(-5, 5), y + 2 * dy / 3 + r.uniform(-5, 5)
            writer.command("c" if relative else "C", c1x - ox, c1y - oy, c2x - ox, c2y - oy, nx - ox, ny - oy)
        elif kind < 0.87:
            c2x, c2y = x + 2 * dx / 3 + r.uniform(-5, 5), y + 2 * dy / 3 + r.uniform(-5, 5)
            writer.command("s" if relative else "S", c2x - ox, c2y - oy, nx - ox, ny - oy)
        elif kind < 0.93:
            cx, cy = x + dx / 2 + r.uniform(-6, 6), y + dy / 2 + r.uniform(-6, 6)
            writer.command("q" if relative else "Q", cx - ox, cy - oy, nx - ox, ny - oy)
        elif kind < 0.96:
            writer.command("t" if relative else "T", nx - ox, ny - oy)
        else:
            # A shallow arc: the radius is at least the chord, so it turns
            # less than 60 degrees and stays one curve.
            radius = math.hypot(dx, dy) * r.uniform(1.0, 3.0) + 0.5
            writer.command("a" if relative else "A", radius, radius * r.uniform(0.6, 1.0), r.uniform(0, 90), 0,
                           r.choice((0, 1)), nx - ox, ny - oy)
        writer.x, writer.y = nx, ny

    def path_length(self):
        base = self.random.choice(PATH_LENGTHS)
        return max(3, int(base * self.random.uniform(0.7, 1.3)))

    # ---- elements -----------------------------------------------------------

    def traced_path(self, indent):
        r = self.random
        anchors = min(self.path_length(), self.remaining())
        if anchors < 3:
            anchors = 3
        writer = PathWriter(compact=r.random() < 0.5)
        self.outline(writer, anchors, r.uniform(50, 1950), r.uniform(50, 1450), relative=r.random() < 0.6,
                     curved=True, axis_bias=0.7)
        self.segments += anchors
        style = f"fill:none;stroke:#{r.randrange(0x1000000):06x};stroke-width:{fmt(r.uniform(0.5, 3))}"
        self.lines.append(f'{indent}<path id="{self.next_id("path")}" style="{style}" d="{writer.text()}"/>')

    def wall(self, indent):
        """A floor-plan wall run: straight lines only, nearly square."""
        r = self.random
        anchors = min(max(4, self.path_length() // 3), max(self.remaining(), 3))
        writer = PathWriter(compact=r.random() < 0.5)
        self.outline(writer, anchors, r.uniform(50, 1950), r.uniform(50, 1450), relative=r.random() < 0.5,
                     curved=False, axis_bias=0.95)
        self.segments += anchors
        self.lines.append(f'{indent}<path class="wall" id="{self.next_id("wall")}" d="{writer.text()}"/>')

    def compound(self, indent):
        """A shape with holes: one outline and a few inner subpaths."""
        r = self.random
        writer = PathWriter(compact=r.random() < 0.5)
        x, y = r.uniform(100, 1800), r.uniform(100, 1300)
        total = 0
        for hole in range(r.randint(2, 4)):
            anchors = r.randint(6, 40) if hole else r.randint(20, 120)
            self.outline(writer, anchors, x + hole * 15.0, y + hole * 12.0, relative=False, curved=True,
                         axis_bias=0.6)
            total += anchors
        self.segments += total
        self.lines.append(f'{indent}<path id="{self.next_id("shape")}" fill-rule="evenodd" d="{writer.text()}"/>')

    def basic_shape(self, indent):
        r = self.random
        x, y = r.uniform(0, 1900), r.uniform(0, 1400)
        w, h = r.uniform(5, 200), r.uniform(5, 200)
        kind = r.randrange(6)
        ident = self.next_id("shape")
        if kind == 0:
            self.lines.append(f'{indent}<rect id="{ident}" x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" '
                              f'height="{fmt(h)}" fill="#ddd"/>')
            self.segments += 4
        elif kind in (1, 2):
            count = r.randint(3, 12)
            points = " ".join(f"{fmt(x + r.uniform(-w, w))},{fmt(y + r.uniform(-h, h))}" for _ in range(count))
            element = "polygon" if kind == 1 else "polyline"
            self.lines.append(f'{indent}<{element} id="{ident}" points="{points}" fill="none" stroke="black"/>')
            self.segments += count
        elif kind == 3:
            self.lines.append(f'{indent}<line id="{ident}" x1="{fmt(x)}" y1="{fmt(y)}" x2="{fmt(x + w)}" '
                              f'y2="{fmt(y + r.uniform(-3, 3))}" stroke="black"/>')
            self.segments += 2
        elif kind == 4:
            self.lines.append(f'{indent}<circle id="{ident}" cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(w / 4)}"/>')
            self.segments += 4
        else:
            self.lines.append(f'{indent}<ellipse id="{ident}" cx="{fmt(x)}" cy="{fmt(y)}" rx="{fmt(w / 3)}" '
                              f'ry="{fmt(h / 4)}"/>')
            self.segments += 4

    def label(self, indent):
        r = self.random
        self.lines.append(f'{indent}<text x="{fmt(r.uniform(0, 1900))}" y="{fmt(r.uniform(0, 1400))}" '
                          f'font-size="12">Room {r.randint(1, 400)} &amp; hall</text>')

    def layer_transform(self, index):
        r = self.random
        choice = index % 5
        if choice == 0:
            return ""
        if choice == 1:
            return f' transform="translate({fmt(r.uniform(-50, 50))},{fmt(r.uniform(-50, 50))})"'
        if choice == 2:
            return f' transform="rotate({fmt(r.uniform(-8, 8))} 1000 750)"'
        if choice == 3:
            return f' transform="scale({fmt(r.uniform(0.5, 1.5))})"'
        a = r.uniform(-0.1, 0.1)
        return (f' transform="matrix({fmt(math.cos(a))},{fmt(math.sin(a))},{fmt(-math.sin(a))},{fmt(math.cos(a))},'
                f'{fmt(r.uniform(-20, 20))},{fmt(r.uniform(-20, 20))})"')

    def build(self):
        r = self.random
        self.lines += [
            '<?xml version="1.0" encoding="UTF-8" standalone="no"?>',
            "<!-- Generated by bench/generate_svg.py for the command benchmarks. -->",
            '<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="1500" viewBox="0 0 2000 1500">',
            "  <title>Benchmark drawing</title>",
            "  <defs><style>.wall{fill:none;stroke:#333;stroke-width:4}</style></defs>",
        ]
        layer = 0
        while self.segments < self.target:
            self.lines.append(f'  <g id="layer{layer}"{self.layer_transform(layer)}>')
            # A layer holds a few thousand segments; every third one nests a
            # transformed group.
            layer_end = min(self.target, self.segments + r.randint(2000, 8000))
            nested = layer % 3 == 2
            if nested:
                self.lines.append(f'    <g transform="translate({fmt(r.uniform(-10, 10))} {fmt(r.uniform(-10, 10))})">')
            indent = "      " if nested else "    "
            while self.segments < layer_end:
                kind = r.random()
                if kind < 0.55:
                    self.traced_path(indent)
                elif kind < 0.80:
                    self.wall(indent)
                elif kind < 0.87:
                    self.compound(indent)
                elif kind < 0.97:
                    self.basic_shape(indent)
                else:
                    self.label(indent)
            if nested:
                self.lines.append("    </g>")
            self.lines.append("  </g>")
            layer += 1
        self.lines.append("</svg>")
        return "\n".join(self.lines) + "\n"


HEADER = [
    '<?xml version="1.0" encoding="UTF-8" standalone="no"?>',
    "<!-- Generated by bench/generate_svg.py for the command benchmarks. -->",
    '<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="1500" viewBox="0 0 2000 1500">',
]


class CurveDrawing:
    """Paths of ten cubic segments, in groups of 100, two-decimal coordinates."""

    def __init__(self, target, seed):
        self.random = random.Random(seed)
        self.target = target
        self.segments = 0

    def path(self):
        r = self.random
        x, y = r.uniform(50, 1950), r.uniform(50, 1450)
        parts = [f"M {x:.2f},{y:.2f} C"]
        for _ in range(10):
            angle = r.uniform(0.0, 2 * math.pi)
            length = r.uniform(4.0, 60.0)
            nx, ny = x + length * math.cos(angle), y + length * math.sin(angle)
            dx, dy = nx - x, ny - y
            parts.append(f"{x + dx / 3 + r.uniform(-5, 5):.2f},{y + dy / 3 + r.uniform(-5, 5):.2f} "
                         f"{x + 2 * dx / 3 + r.uniform(-5, 5):.2f},{y + 2 * dy / 3 + r.uniform(-5, 5):.2f} "
                         f"{nx:.2f},{ny:.2f}")
            x, y = nx, ny
        self.segments += 10
        return " ".join(parts)

    def build(self):
        lines = list(HEADER)
        group = 0
        while self.segments < self.target:
            lines.append(f'  <g id="g{group}" fill="none" stroke="#000">')
            for _ in range(100):
                if self.segments >= self.target:
                    break
                lines.append(f'    <path d="{self.path()}"/>')
            lines.append("  </g>")
            group += 1
        lines.append("</svg>")
        return "\n".join(lines) + "\n"


class TinyDrawing:
    """One group of one-segment paths: most near-axis lines, one in four a curve."""

    def __init__(self, target, seed):
        self.random = random.Random(seed)
        self.target = target
        self.segments = 0

    def build(self):
        r = self.random
        lines = list(HEADER)
        lines.append('  <g id="strokes" stroke="#000">')
        for _ in range(self.target):
            x, y = r.uniform(50, 1950), r.uniform(50, 1450)
            nx, ny = x + r.uniform(-40, 40), y + r.uniform(-3, 3)
            if r.random() < 0.5:
                nx, ny = x + r.uniform(-3, 3), y + r.uniform(-40, 40)
            if r.random() < 0.25:
                lines.append(f'    <path d="M{x:.2f} {y:.2f}C{x + (nx - x) / 3:.2f} {y + r.uniform(-4, 4):.2f} '
                             f'{x + 2 * (nx - x) / 3:.2f} {ny + r.uniform(-4, 4):.2f} {nx:.2f} {ny:.2f}"/>')
            else:
                lines.append(f'    <path d="M{x:.2f} {y:.2f}L{nx:.2f} {ny:.2f}"/>')
            self.segments += 1
        lines.append("  </g>")
        lines.append("</svg>")
        return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--segments", type=int, required=True, help="about how many segments to write (at least 10)")
    parser.add_argument("--kind", choices=("mixed", "curves", "tiny"), default="mixed",
                        help="mixed: a sketch and a floor plan (default); curves: paths of ten cubic segments; "
                             "tiny: one-segment paths")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("-o", "--output", required=True, help="file to write; '-' for standard output")
    args = parser.parse_args()
    if args.segments < 10:
        parser.error("--segments must be at least 10")
    kinds = {"mixed": Drawing, "curves": CurveDrawing, "tiny": TinyDrawing}
    drawing = kinds[args.kind](args.segments, args.seed)
    text = drawing.build()
    if args.output == "-":
        sys.stdout.write(text)
    else:
        with open(args.output, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    print(f"{args.output}: {drawing.segments} segments, {len(text.encode())} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
