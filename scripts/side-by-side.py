#!/usr/bin/env python3
"""Puts two SVG drawings side by side, each under a caption, in one new SVG
file (the drawings nested as <svg> elements), for a before-and-after picture:

    scripts/side-by-side.py BEFORE.svg "before" AFTER.svg "after" -o BOTH.svg
"""
import argparse
import re
import sys

PANEL_WIDTH = 556
CAPTION = 40
MARGIN = 20


def nested(path, x, width):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"<\?xml[^>]*\?>", "", text, count=1)
    text = re.sub(r"<!DOCTYPE[^>]*>", "", text, count=1)
    # The drawing's own size gives way to its place in the picture; its
    # viewBox keeps what it shows.
    opening = re.search(r"<svg\b[^>]*>", text)
    tag = re.sub(r'\s(width|height|x|y)="[^"]*"', "", opening.group(0))
    tag = tag.replace("<svg", f'<svg x="{x}" y="{CAPTION}" width="{width}" height="{width * 0.72:.0f}"', 1)
    return text[: opening.start()] + tag + text[opening.end():]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("before")
    parser.add_argument("before_caption")
    parser.add_argument("after")
    parser.add_argument("after_caption")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    inner = PANEL_WIDTH - 2 * MARGIN
    width = 2 * PANEL_WIDTH
    height = CAPTION + round(inner * 0.72) + MARGIN
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
        f'<rect width="{width}" height="{height}" fill="white"/>',
    ]
    for i, (path, caption) in enumerate([(args.before, args.before_caption), (args.after, args.after_caption)]):
        left = i * PANEL_WIDTH
        parts.append(f'<text x="{left + PANEL_WIDTH / 2}" y="28" text-anchor="middle" font-family="sans-serif" '
                     f'font-size="18" fill="#333">{caption}</text>')
        parts.append(nested(path, left + MARGIN, inner))
    parts.append("</svg>\n")
    with open(args.output, "w", encoding="utf-8") as out:
        out.write("\n".join(parts))


if __name__ == "__main__":
    sys.exit(main())
