#!/usr/bin/env python3
"""Cases the comparison of the native and Windows runs must accept or reject."""

import os
import struct
import tempfile
import unittest

import compare_runs


def bits(value, ulps=0):
    """The bits of the 32-bit float `value`, moved by `ulps` units in the last place."""
    (raw,) = struct.unpack("<I", struct.pack("<f", value))
    return f"{raw + ulps:08x}=x"


def run(*segment_lines, scenario="filter-mode-1"):
    lines = [f"scenario {scenario}", "art 0 depth 0 type 2 selected closed segments 1", *segment_lines,
             f"ok {scenario}"]
    return list(enumerate(lines, 1))


class CompareRuns(unittest.TestCase):
    CLOSE = {"filter-mode-2"}

    def differences(self, native, windows):
        return compare_runs.compare(native, windows, self.CLOSE)[0]

    def test_cases(self):
        # (what, scenario, native line, Windows line, accepted)
        cases = [
            ("same bits", "filter-mode-1", f"  seg 0 {bits(183.25)}", f"  seg 0 {bits(183.25)}", True),
            ("one ulp where bits must match", "filter-mode-1", f"  seg 0 {bits(183.25)}",
             f"  seg 0 {bits(183.25, 1)}", False),
            ("one ulp after a turn", "filter-mode-2", f"  seg 0 {bits(183.25)}", f"  seg 0 {bits(183.25, 1)}", True),
            ("sixteen ulps after a turn", "filter-mode-2", f"  seg 0 {bits(183.25)}", f"  seg 0 {bits(183.25, 16)}",
             True),
            ("a thousand ulps after a turn", "filter-mode-2", f"  seg 0 {bits(183.25)}",
             f"  seg 0 {bits(183.25, 1000)}", False),
            ("near zero, measured against 1.0", "filter-mode-2", f"  seg 0 {bits(0.0)}", f"  seg 0 {bits(1e-7)}",
             True),
            ("a different flag word after a turn", "filter-mode-2", "  seg 0 flags 00c0ffee", "  seg 0 flags 00c0ffef",
             False),
            ("tag text one place apart after a turn", "filter-mode-2", '  tag "T" "string" "0.2094"',
             '  tag "T" "string" "0.2095"', True),
            ("tag text two places apart after a turn", "filter-mode-2", '  tag "T" "string" "0.2094"',
             '  tag "T" "string" "0.2096"', False),
            ("tag text one place apart without a turn", "filter-mode-1", '  tag "T" "string" "0.0000"',
             '  tag "T" "string" "0.0001"', False),
            ("not a number after a turn", "filter-mode-2", "  seg 0 NaN", "  seg 0 nan", False),
        ]
        for what, scenario, native, windows, accepted in cases:
            with self.subTest(what):
                found = self.differences(run(native, scenario=scenario), run(windows, scenario=scenario))
                self.assertEqual(found == [], accepted, found)

    def test_a_missing_line_is_a_difference(self):
        native = run(f"  seg 0 {bits(1.5)}", f"  seg 1 {bits(2.5)}")
        windows = run(f"  seg 0 {bits(1.5)}")
        self.assertNotEqual(self.differences(native, windows), [])

    def test_notes_are_skipped(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "results.txt")
            with open(path, "w", encoding="utf-8") as file:
                file.write("# picture Z:\\a.png\nscenario about\nok about\n")
            self.assertEqual([line for _, line in compare_runs.results(path)], ["scenario about", "ok about"])


if __name__ == "__main__":
    unittest.main()
