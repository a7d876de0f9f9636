#!/usr/bin/python3
"""Tiles a drawing N times side by side, for measuring the command on a large
drawing made of a real one.

    bench/tile.py IN.svg N -o OUT.svg

Each copy of the drawing's elements is moved by rewriting its coordinates
(x, y, x1 ... of lines, rectangles, circles and ellipses, the points of
polylines and polygons, the absolute numbers of a path's data), never by a
transform, so the lines stay lines as the command reads them. Copies sit in
one row, each one the drawing's width (its viewBox, rounded up to a whole
number so the file's decimals stay as they were) to the right of the one
before; the viewBox (and a width given in numbers) grows to hold them.
What draws nothing (title, desc, defs, metadata, style) is not copied. An
element with a transform of its own, or inside a group with one, cannot be
moved so and is refused.
"""
import argparse
import copy
import math
import re
import sys
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
# How many numbers each path command takes, and which of them are x (0) or
# y (1) when the command is absolute; None for those that are neither.
NOT_DRAWN = {"title", "desc", "defs", "metadata", "style"}
PATH_ARGS = {
    "M": (0, 1), "L": (0, 1), "T": (0, 1), "H": (0,), "V": (1,),
    "C": (0, 1, 0, 1, 0, 1), "S": (0, 1, 0, 1), "Q": (0, 1, 0, 1),
    "A": (None, None, None, None, None, 0, 1), "Z": (),
}


def number(v):
    """Shortest plain text of a coordinate: no exponent, no trailing zeros."""
    text = ("%.10f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def shift(text, d):
    return number(float(text) + d)


def shift_points(points, dx):
    values = NUMBER.findall(points)
    return " ".join("%s,%s" % (shift(values[k], dx), values[k + 1]) for k in range(0, len(values) - 1, 2))


def shift_path(data, dx):
    out = []
    for command, args in re.findall(r"([MmLlHhVvCcSsQqTtAaZz])([^MmLlHhVvCcSsQqTtAaZz]*)", data):
        values = NUMBER.findall(args)
        roles = PATH_ARGS[command.upper()]
        if command.isupper() and roles:
            values = [shift(v, dx) if roles[k % len(roles)] == 0 else v for k, v in enumerate(values)]
        elif command == "m" and not out and values:
            values[0] = shift(values[0], dx)  # a path's first moveto is absolute, whatever its case
        out.append(command + " ".join(values))
    return " ".join(out)


def shift_element(element, dx):
    tag = element.tag.rsplit("}", 1)[-1]
    if "transform" in element.attrib:
        sys.exit("tile.py: element %s has a transform; only coordinates can be moved" % element.get("id", tag))
    for name in ("x", "x1", "x2", "cx"):
        if name in element.attrib and tag != "svg":
            element.set(name, shift(element.get(name), dx))
    if "points" in element.attrib:
        element.set("points", shift_points(element.get("points"), dx))
    if tag == "path" and "d" in element.attrib:
        element.set("d", shift_path(element.get("d"), dx))
    for child in element:
        shift_element(child, dx)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input")
    parser.add_argument("copies", type=int)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    if args.copies < 1:
        sys.exit("tile.py: N must be 1 or more")
    ET.register_namespace("", SVG)
    tree = ET.parse(args.input)
    root = tree.getroot()
    box = [float(v) for v in NUMBER.findall(root.get("viewBox", ""))]
    if len(box) != 4:
        sys.exit("tile.py: %s has no viewBox to tile by" % args.input)
    step = math.ceil(box[2])
    originals = [element for element in root if element.tag.rsplit("}", 1)[-1] not in NOT_DRAWN]
    for k in range(1, args.copies):
        for element in originals:
            tile = copy.deepcopy(element)
            if "id" in tile.attrib:
                tile.set("id", "%s-%d" % (tile.get("id"), k))
            for child in tile.iter():
                if child is not tile and "id" in child.attrib:
                    child.set("id", "%s-%d" % (child.get("id"), k))
            shift_element(tile, k * step)
            root.append(tile)
    width = re.fullmatch(r"\s*(" + NUMBER.pattern + r")(\w*|%)\s*", root.get("width", ""))
    if width:
        scale = (box[2] + (args.copies - 1) * step) / box[2]
        root.set("width", number(float(width.group(1)) * scale) + width.group(2))
    box[2] += (args.copies - 1) * step
    root.set("viewBox", " ".join(number(v) for v in box))
    tree.write(args.output, xml_declaration=False, encoding="unicode")


if __name__ == "__main__":
    main()
