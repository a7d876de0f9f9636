#!/usr/bin/env python3
"""Compares the scenario results of the Windows build with those of the native build.

Both files are the --output of tidyline-scenarios run on the same fixtures.
Every result line must be the same text, with one allowance: in the scenarios
named with --close (those whose runs turn paths about an angle, modes 2 and
3), a coordinate may differ by single-precision rounding, and a tag's number
text by one unit in its last place. Coordinates are printed as their bits
("43375df8=183.36707"), so everywhere else they must match bit for bit.
Lines starting with '#' are notes (file names) and are skipped.

Exit status 0 when the runs agree, 1 with each difference listed otherwise.
"""

import argparse
import math
import re
import struct
import sys

FLOAT = re.compile(r"^([0-9a-f]{8})=\S+$")
NUMBER_TEXT = re.compile(r'^"(-?[0-9]+(?:\.([0-9]+))?)"$')
# Rounding of one turn by an angle and back, and of the midpoints, in 32-bit
# floats: a few units in the last place of the coordinate.
MAX_ULPS = 16


def results(path):
    with open(path, encoding="utf-8") as file:
        return [(number, line.rstrip("\r\n")) for number, line in enumerate(file, 1)
                if line.strip() and not line.startswith("#")]


def bits_to_float(text):
    return struct.unpack("<f", struct.pack("<I", int(text, 16)))[0]


def ulp(value):
    """Spacing of 32-bit floats at |value| (at least that at 1.0)."""
    magnitude = max(abs(value), 1.0)
    return 2.0 ** (math.floor(math.log2(magnitude)) - 23)


def close_tokens(a, b, worst):
    """Whether two differing tokens agree within rounding; tracks the worst float gap in ulps."""
    fa, fb = FLOAT.match(a), FLOAT.match(b)
    if fa and fb:
        x, y = bits_to_float(fa.group(1)), bits_to_float(fb.group(1))
        if not (math.isfinite(x) and math.isfinite(y)):
            return False
        gap = abs(x - y) / ulp(max(abs(x), abs(y)))
        worst[0] = max(worst[0], gap)
        return gap <= MAX_ULPS
    na, nb = NUMBER_TEXT.match(a), NUMBER_TEXT.match(b)
    if na and nb:
        places = max(len(na.group(2) or ""), len(nb.group(2) or ""))
        return abs(float(na.group(1)) - float(nb.group(1))) <= 10.0 ** -places * 1.0000001
    return False


def compare(native, windows, close):
    differences = []
    worst = [0.0]
    scenario = None
    if len(native) != len(windows):
        differences.append(f"the native run has {len(native)} result lines, the Windows run {len(windows)}")
    for (n_line, a), (w_line, b) in zip(native, windows):
        if a.startswith("scenario "):
            scenario = a.split(" ", 1)[1]
        if a == b:
            continue
        ta, tb = a.split(" "), b.split(" ")
        if (scenario in close and len(ta) == len(tb)
                and all(x == y or close_tokens(x, y, worst) for x, y in zip(ta, tb))):
            continue
        differences.append(f"native line {n_line}: {a}\n    windows line {w_line}: {b}")
        if len(differences) >= 40:
            differences.append("(more differences not shown)")
            break
    return differences, worst[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("native", help="results of the native build")
    parser.add_argument("windows", help="results of the Windows build")
    parser.add_argument("--close", nargs="*", default=[], metavar="SCENARIO",
                        help="scenarios whose coordinates may differ by single-precision rounding")
    arguments = parser.parse_args()
    try:
        native, windows = results(arguments.native), results(arguments.windows)
    except OSError as error:
        print(f"compare_runs: cannot read {error.filename}: {error.strerror}")
        return 1
    if not native or not windows:
        print("compare_runs: a run printed no results")
        return 1
    differences, worst = compare(native, windows, set(arguments.close))
    for difference in differences:
        print(difference)
    if differences:
        print(f"compare_runs: the runs differ ({len(differences)} lines)")
        return 1
    print(f"compare_runs: {len(native)} result lines agree; largest coordinate gap in "
          f"{', '.join(arguments.close) or 'no scenario'}: {worst:g} units in the last place")
    return 0


if __name__ == "__main__":
    sys.exit(main())
