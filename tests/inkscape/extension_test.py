#!/usr/bin/env python3
"""The Inkscape extension, run by Inkscape itself (in batch mode under Xvfb)
and as a script, against the tidyline command it hands the work to.

    extension_test.py InkscapeRuns|ScriptRuns

Environment: TIDYLINE (the built command), EXTENSION_DIR (the folder with
tidyline.inx), and for the installed-tree case CMAKE_COMMAND and BUILD_DIR.
Inkscape and xvfb-run missing is a failure, never a skip.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

TIDYLINE = os.environ["TIDYLINE"]
EXTENSION_DIR = os.environ["EXTENSION_DIR"]
SCRIPT = os.path.join(EXTENSION_DIR, "tidyline_inkscape.py")
SVG = "{http://www.w3.org/2000/svg}"
AXIS = "data-tidyline-axis"

# Three open paths a few degrees off the axes, a 30-degree street block, and
# a text, which holds nothing to straighten.
DRAWING = b"""<svg xmlns="http://www.w3.org/2000/svg" width="200" height="240" viewBox="0 0 200 240">
  <path id="wall" d="M10 10 C40 8 70 14 100 14 L104 80" fill="none" stroke="black"/>
  <path id="fence" d="M20 120 L110 126 L112 190" fill="none" stroke="blue"/>
  <path id="block" d="M10 150 L96 202 L70 236 L-4 190" fill="none" stroke="green"/>
  <text id="label" x="120" y="40">hall</text>
</svg>
"""


# Inkscape's own data beside d: a rounded star Inkscape draws from its
# parameters, a path whose node types call its corners smooth, and a path a
# live path effect draws from its source.
INKSCAPE_DATA = b"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
     xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="200" height="200" viewBox="0 0 200 200">
  <defs><inkscape:path-effect effect="bspline" id="path-effect1" is_visible="true" weight="33.333333" steps="2"
      helper_size="0" apply_no_weight="true" apply_with_weight="true" only_selected="false"/></defs>
  <path id="star" sodipodi:type="star" sodipodi:sides="5" sodipodi:cx="100" sodipodi:cy="100" sodipodi:r1="50"
      sodipodi:r2="20" sodipodi:arg1="0.3" sodipodi:arg2="0.9" inkscape:flatsided="false" inkscape:rounded="0.3"
      inkscape:randomized="0" d="M 150,100 C 140,110 120,104 110,110 L 100,150 L 90,110 L 50,102 L 90,90 Z"
      style="fill:none;stroke:#000"/>
  <path id="nodes" sodipodi:nodetypes="csc" d="M 10,180 C 30,182 40,181 60,182 L 61,120" style="fill:none;stroke:#000"/>
  <path id="lpe" inkscape:path-effect="#path-effect1" inkscape:original-d="M 10,100 L 60,110 L 70,170"
      d="M 10,100 C 30,104 60,110 70,170" style="fill:none;stroke:#000"/>
</svg>
"""


def anchors(d):
    """The anchors of path data made of lines only (M, L, H, V, Z, absolute or
    relative, as Inkscape writes them); None when it holds a curve."""
    tokens = re.findall(r"[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    points, x, y, command, start = [], 0.0, 0.0, None, (0.0, 0.0)
    i = 0
    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i]
            i += 1
            if command in "Zz":
                x, y = start
                continue
            if command not in "MmLlHhVv":
                return None
        relative = command.islower()
        if command in "Hh":
            x = float(tokens[i]) + (x if relative else 0)
            i += 1
        elif command in "Vv":
            y = float(tokens[i]) + (y if relative else 0)
            i += 1
        else:
            dx, dy = float(tokens[i]), float(tokens[i + 1])
            x, y = (x + dx, y + dy) if relative else (dx, dy)
            i += 2
            if command in "Mm":
                start = (x, y)
                command = "l" if relative else "L"
        points.append((x, y))
    return points


def paths(svg_bytes):
    """id -> (d, axis attribute) of every path of a document."""
    root = ET.fromstring(svg_bytes)
    return {p.get("id"): (p.get("d"), p.get(AXIS)) for p in root.iter(SVG + "path")}


def tidyline(args, workdir):
    """The command's own result for the drawing, run straight."""
    source = os.path.join(workdir, "direct.svg")
    with open(source, "wb") as f:
        f.write(DRAWING)
    result = subprocess.run([TIDYLINE, source, "-o", "-", "--no-progress",
                             "--prefs", os.path.join(workdir, "direct-preferences")] + args,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return paths(result.stdout)


def tool(name):
    found = shutil.which(name)
    if not found:
        raise AssertionError("%s is not installed: run scripts/deps.sh" % name)
    return found


class InkscapeRuns(unittest.TestCase):
    """Inkscape finds the extension in the user's extension folder
    ($XDG_CONFIG_HOME/inkscape/extensions), runs it on its selection with
    the parameters it remembers, and takes the straightened document back."""

    def run_inkscape(self, workdir, select, parameters):
        output = os.path.join(workdir, "out.svg")
        actions = ([("select-by-id:" + ",".join(select))] if select else []) + [
            "org.tidyline.straighten.noprefs", "export-filename:" + output, "export-plain-svg", "export-do"]
        log = self.inkscape(workdir, DRAWING, parameters, actions)
        self.assertTrue(os.path.exists(output), "Inkscape wrote no output:\n" + log)
        with open(output, "rb") as f:
            return paths(f.read()), log

    def inkscape(self, workdir, drawing, parameters, actions):
        """Runs Inkscape in batch mode on `drawing` with these actions and the
        extension's stored parameters; returns what it said."""
        config = os.path.join(workdir, "config")
        extensions = os.path.join(config, "inkscape", "extensions")
        os.makedirs(extensions)
        for name in ("tidyline.inx", "tidyline_inkscape.py"):
            os.symlink(os.path.join(EXTENSION_DIR, name), os.path.join(extensions, name))
        # The parameters as Inkscape keeps them from the effect's last use.
        stored = " ".join('org.tidyline.straighten.%s="%s"' % item for item in parameters.items())
        with open(os.path.join(config, "inkscape", "preferences.xml"), "w") as f:
            f.write('<inkscape version="1"><group id="extensions" %s /></inkscape>\n' % stored)
        source = os.path.join(workdir, "in.svg")
        with open(source, "wb") as f:
            f.write(drawing)
        env = dict(os.environ,
                   XDG_CONFIG_HOME=config,
                   XDG_CACHE_HOME=os.path.join(workdir, "cache"),
                   XDG_DATA_HOME=os.path.join(workdir, "data"),
                   # The built command, found on PATH as a user's would be.
                   PATH=os.path.dirname(TIDYLINE) + os.pathsep + os.environ.get("PATH", ""))
        # A session of its own, so that a run that hangs (a message box in
        # batch mode waits for a click) is ended with its X server.
        inkscape = subprocess.Popen([tool("xvfb-run"), "-a", tool("inkscape"), "--batch-process",
                                     "--actions=" + ";".join(actions), source],
                                    env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        try:
            out, _ = inkscape.communicate(timeout=240)
        except subprocess.TimeoutExpired:
            os.killpg(inkscape.pid, signal.SIGKILL)
            out, _ = inkscape.communicate()
            self.fail("Inkscape did not finish (is it waiting on a message box?):\n" + out.decode("utf-8", "replace"))
        log = out.decode("utf-8", "replace")
        self.assertEqual(inkscape.returncode, 0, log)
        return log

    def test_a_straightened_path_survives_being_moved_in_inkscape(self):
        # Straightened by the extension, then moved 5 units right by
        # Inkscape itself, which draws a shape again from whatever it keeps
        # beside d. The path under a live path effect is not selected: it
        # would be left alone with a message box, which batch mode cannot
        # click away.
        with tempfile.TemporaryDirectory(prefix="tidyline-inkscape-test-") as workdir:
            straightened, moved = os.path.join(workdir, "straightened.svg"), os.path.join(workdir, "moved.svg")
            log = self.inkscape(workdir, INKSCAPE_DATA, {"mode": "hv"}, [
                "select-by-id:star,nodes", "org.tidyline.straighten.noprefs",
                "export-filename:" + straightened, "export-do",
                "select-by-id:star,nodes", "transform-translate:5,0", "export-filename:" + moved, "export-do"])
            before, after = ET.parse(straightened).getroot(), ET.parse(moved).getroot()
            for ident in ("star", "nodes"):
                with self.subTest(path=ident):
                    was = next(p for p in before.iter(SVG + "path") if p.get("id") == ident)
                    now = next(p for p in after.iter(SVG + "path") if p.get("id") == ident)
                    self.assertIsNone(now.get("transform"), log)
                    points_before, points_after = anchors(was.get("d")), anchors(now.get("d"))
                    self.assertIsNotNone(points_before, was.get("d"))
                    self.assertIsNotNone(points_after, "Inkscape drew curves again: " + now.get("d"))
                    self.assertEqual(len(points_after), len(points_before), now.get("d"))
                    for (x0, y0), (x1, y1) in zip(points_before, points_after):
                        self.assertAlmostEqual(x1, x0 + 5, places=3)
                        self.assertAlmostEqual(y1, y0, places=3)
                    # Nothing is left to call a corner smooth or to draw a star from.
                    left = [name for name in now.attrib if name.endswith("}nodetypes") or name.endswith("}type")]
                    self.assertEqual(left, [], now.attrib)

    def test_straightens_the_selection_once_with_the_chosen_parameters(self):
        cases = [
            # (what Inkscape has selected, its stored parameters, the same run straight)
            (["wall"], {}, ["--mode", "hv", "--select", "wall"]),
            (["block"], {"mode": "constrain", "constrain_angle": "30", "until_square": "true"},
             ["--mode", "constrain", "--constrain-angle", "30", "--until-square", "--select", "block"]),
            (["wall", "fence"], {"mode": "dominant"},
             ["--mode", "dominant", "--select", "wall", "--select", "fence"]),
            ([], {"mode": "collapse"}, ["--mode", "collapse"]),
            # One axis per object: the street block keeps its own 30 degrees.
            (["wall", "block"], {"mode": "dominant", "each": "true"},
             ["--mode", "dominant", "--each", "--select", "wall", "--select", "block"]),
            # The wall's end and the fence's start, 46 apart, stay joined.
            (["wall", "fence"], {"keep_joins": "true", "join_tolerance": "50"},
             ["--mode", "hv", "--keep-joins", "--join-tolerance", "50", "--select", "wall", "--select", "fence"]),
            # Every segment squared, on the best fit of the walls.
            (["wall", "block"], {"mode": "dominant", "square_all": "true", "fit_axis": "true"},
             ["--mode", "dominant", "--square-all", "--fit-axis", "--select", "wall", "--select", "block"]),
        ]
        for select, parameters, direct in cases:
            with self.subTest(select=select, parameters=parameters), \
                    tempfile.TemporaryDirectory(prefix="tidyline-inkscape-test-") as workdir:
                got, log = self.run_inkscape(workdir, select, parameters)
                expected = tidyline(direct, workdir)
                original = paths(DRAWING)
                for ident in original:
                    self.assertEqual(got[ident], expected[ident], "path %s\n%s" % (ident, log))
                    if select and ident not in select:
                        self.assertEqual(got[ident], original[ident], "unselected path %s moved" % ident)


class ScriptRuns(unittest.TestCase):
    """The script on its own, as Inkscape calls it: the document's path last,
    the parameters and the selection before it."""

    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="tidyline-inkscape-test-")
        self.document = os.path.join(self.workdir, "ink_ext_XXXXXX.svgABCDEF")
        with open(self.document, "wb") as f:
            f.write(DRAWING)
        # A home of its own, to show that the script leaves nothing in it.
        self.home = os.path.join(self.workdir, "home")
        os.makedirs(self.home)

    def tearDown(self):
        shutil.rmtree(self.workdir)

    def run_script(self, script, args, path):
        env = dict(os.environ, PATH=path, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        return subprocess.run([sys.executable, script] + args + [self.document], cwd=self.home, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)

    def on_path(self):
        return os.path.dirname(TIDYLINE) + os.pathsep + os.environ.get("PATH", "")

    def test_hands_parameters_and_selection_to_the_command(self):
        cases = [
            (["--mode=hv", "--constrain_angle=30", "--until_square=false", "--each=false", "--id=fence"],
             ["--mode", "hv", "--select", "fence"]),
            (["--mode=constrain", "--constrain_angle=30", "--until_square=true", "--id=block", "--id=wall"],
             ["--mode", "constrain", "--constrain-angle", "30", "--until-square", "--select", "block",
              "--select", "wall"]),
            (["--mode=dominant", "--constrain_angle=0", "--until_square=false"], ["--mode", "dominant"]),
            (["--mode=dominant", "--each=true", "--id=wall", "--id=block"],
             ["--mode", "dominant", "--each", "--select", "wall", "--select", "block"]),
            (["--mode=hv", "--keep_joins=true", "--join_tolerance=50", "--id=wall", "--id=fence"],
             ["--mode", "hv", "--keep-joins", "--join-tolerance", "50.0", "--select", "wall", "--select", "fence"]),
            (["--mode=hv", "--keep_joins=false", "--join_tolerance=50", "--id=wall", "--id=fence"],
             ["--mode", "hv", "--select", "wall", "--select", "fence"]),
            (["--mode=dominant", "--square_all=true", "--fit_axis=true", "--id=wall", "--id=block"],
             ["--mode", "dominant", "--square-all", "--fit-axis", "--select", "wall", "--select", "block"]),
            # The best fit is of the dominant axis: in hv it is not asked for.
            (["--mode=hv", "--fit_axis=true", "--id=wall"], ["--mode", "hv", "--select", "wall"]),
        ]
        for args, direct in cases:
            with self.subTest(args=args):
                result = self.run_script(SCRIPT, args, self.on_path())
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(paths(result.stdout), tidyline(direct, self.workdir))
                self.assertEqual(os.listdir(self.home), [], "the script left files in the home folder")
                # Inkscape would stop on a message box for anything said here.
                self.assertEqual(result.stderr, b"")

    def test_the_drawing_tells_one_axis_per_object_from_one_shared_axis(self):
        # Otherwise the cases with --each could not show that it was passed on.
        shared = tidyline(["--mode", "dominant", "--select", "wall", "--select", "block"], self.workdir)
        each = tidyline(["--mode", "dominant", "--each", "--select", "wall", "--select", "block"], self.workdir)
        self.assertNotEqual(shared["block"], each["block"])

    def test_the_drawing_tells_kept_joins_from_none(self):
        # The wall's end and the fence's start are 46 apart: joined within 50.
        apart = tidyline(["--mode", "hv", "--select", "wall", "--select", "fence"], self.workdir)
        joined = tidyline(["--mode", "hv", "--keep-joins", "--join-tolerance", "50", "--select", "wall",
                           "--select", "fence"], self.workdir)
        self.assertNotEqual(apart["fence"], joined["fence"])

    def test_nothing_to_straighten_is_reported_on_standard_error(self):
        result = self.run_script(SCRIPT, ["--mode=hv", "--id=label"], self.on_path())
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("The selection is not valid for this filter. (code !sel)", result.stderr.decode())
        self.assertEqual(result.stdout, b"")

    def test_shapes_left_out_are_named_in_inkscape_words(self):
        # The whole drawing in a locked layer, Inkscape's selection empty.
        with open(self.document, "wb") as f:
            f.write(b"""<svg xmlns="http://www.w3.org/2000/svg"
  xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
  xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd">
  <g inkscape:groupmode="layer" inkscape:label="CAD" sodipodi:insensitive="true">
    <path id="wall" d="M10 10 L100 14"/><path id="fence" d="M20 120 L110 126"/>
  </g>
</svg>
""")
        result = self.run_script(SCRIPT, ["--mode=hv"], self.on_path())
        self.assertNotEqual(result.returncode, 0)
        message = result.stderr.decode()
        self.assertIn("The selection is not valid for this filter. (code !sel)", message)
        self.assertIn('2 shapes were left out of the selection because they are in the locked layer "CAD"; '
                      "to straighten them, unlock or show them", message)
        self.assertNotIn("--select", message)

    def test_a_path_under_a_live_path_effect_is_left_alone_and_the_user_told(self):
        with open(self.document, "wb") as f:
            f.write(INKSCAPE_DATA)
        for ids, status in ((["--id=lpe", "--id=nodes"], 0), (["--id=lpe"], 1)):
            with self.subTest(ids=ids):
                result = self.run_script(SCRIPT, ["--mode=hv"] + ids, self.on_path())
                self.assertEqual(result.returncode, status, result.stderr.decode())
                message = result.stderr.decode()
                self.assertIn('<path id="lpe">: Inkscape draws it with the live path effect "bspline"', message)
                self.assertIn("Object to Path", message)
                if status == 0:
                    self.assertEqual(paths(result.stdout)["lpe"], paths(INKSCAPE_DATA)["lpe"])
                    self.assertNotEqual(paths(result.stdout)["nodes"], paths(INKSCAPE_DATA)["nodes"])
                    # Only what was left alone earns the message box.
                    self.assertEqual(len(message.strip().splitlines()), 1, message)

    def test_missing_command_is_reported_on_standard_error(self):
        result = self.run_script(SCRIPT, ["--mode=hv"], "/nonexistent")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("tidyline command was found neither", result.stderr.decode())

    def test_installed_extension_finds_the_installed_command(self):
        prefix = os.path.join(self.workdir, "prefix")
        subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["BUILD_DIR"], "--prefix", prefix],
                       stdout=subprocess.DEVNULL, check=True)
        installed = os.path.join(prefix, "share", "inkscape", "extensions")
        self.assertTrue(os.path.exists(os.path.join(installed, "tidyline.inx")))
        # PATH holds no tidyline: the one in PREFIX/bin must be found.
        result = self.run_script(os.path.join(installed, "tidyline_inkscape.py"), ["--mode=hv", "--id=wall"],
                                 "/usr/bin:/bin")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(paths(result.stdout), tidyline(["--mode", "hv", "--select", "wall"], self.workdir))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:], verbosity=2)
