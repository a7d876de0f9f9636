#!/usr/bin/env python3
"""The Inkscape extension, run by Inkscape itself (in batch mode under Xvfb)
and as a script, against the tidyline command it hands the work to.

    extension_test.py InkscapeRuns|ScriptRuns

Environment: TIDYLINE (the built command), EXTENSION_DIR (the folder with
tidyline.inx), and for the installed-tree case CMAKE_COMMAND and BUILD_DIR.
Inkscape and xvfb-run missing is a failure, never a skip.
"""

import os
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
        config = os.path.join(workdir, "config")
        extensions = os.path.join(config, "inkscape", "extensions")
        os.makedirs(extensions)
        for name in ("tidyline.inx", "tidyline_inkscape.py"):
            os.symlink(os.path.join(EXTENSION_DIR, name), os.path.join(extensions, name))
        # The parameters as Inkscape keeps them from the effect's last use.
        stored = " ".join('org.tidyline.straighten.%s="%s"' % item for item in parameters.items())
        with open(os.path.join(config, "inkscape", "preferences.xml"), "w") as f:
            f.write('<inkscape version="1"><group id="extensions" %s /></inkscape>\n' % stored)
        source, output = os.path.join(workdir, "in.svg"), os.path.join(workdir, "out.svg")
        with open(source, "wb") as f:
            f.write(DRAWING)
        env = dict(os.environ,
                   XDG_CONFIG_HOME=config,
                   XDG_CACHE_HOME=os.path.join(workdir, "cache"),
                   XDG_DATA_HOME=os.path.join(workdir, "data"),
                   # The built command, found on PATH as a user's would be.
                   PATH=os.path.dirname(TIDYLINE) + os.pathsep + os.environ.get("PATH", ""))
        actions = ";".join(([("select-by-id:" + ",".join(select))] if select else []) + [
            "org.tidyline.straighten.noprefs", "export-filename:" + output, "export-plain-svg", "export-do"])
        # A session of its own, so that a run that hangs (a message box in
        # batch mode waits for a click) is ended with its X server.
        inkscape = subprocess.Popen([tool("xvfb-run"), "-a", tool("inkscape"), "--batch-process",
                                     "--actions=" + actions, source],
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
        self.assertTrue(os.path.exists(output), "Inkscape wrote no output:\n" + log)
        with open(output, "rb") as f:
            return paths(f.read()), log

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
