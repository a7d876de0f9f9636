#!/usr/bin/env python3
"""Writes web/examples.js: the bundled drawings in examples/*.svg as
JavaScript strings, so the page offers them with no request (a page opened
from the file system may not fetch its neighbours).

    scripts/web-examples.py            # rewrite web/examples.js
    scripts/web-examples.py --check    # fail if web/examples.js is stale
"""

import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def render():
    drawings = {p.name: p.read_text(encoding="utf-8")
                for p in sorted((ROOT / "examples").glob("*.svg"))}
    return ("// Written by scripts/web-examples.py from examples/*.svg; do not edit.\n"
            "self.TIDYLINE_EXAMPLES = " + json.dumps(drawings, indent=1, ensure_ascii=False) + ";\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check that web/examples.js is current")
    args = parser.parse_args()
    target = ROOT / "web" / "examples.js"
    text = render()
    if args.check:
        if not target.exists() or target.read_text(encoding="utf-8") != text:
            sys.exit("web/examples.js is stale: run scripts/web-examples.py")
        return
    target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
