#!/usr/bin/env python3
"""Inkscape effect Extensions > Modify Path > Tidyline: hands Inkscape's
document and selection to the tidyline command, which straightens them with
the Tidyline plug-in, and gives its result back to Inkscape.

Inkscape calls this script with the effect's parameters (--mode=hv,
--constrain_angle=0, --until_square=false, --each=false, --keep_joins=false,
--join_tolerance=0, --square_all=false, --fit_axis=false), one --id=ID per
selected object, and the path of a temporary copy of the document, and reads
the straightened document from standard output. On failure the command's
sentence (for example "The selection is not valid for this filter. (code
!sel)") goes to standard error and the script ends with a non-zero status,
which Inkscape shows in a message box. When the drawing's hidden shapes or
locked layers were all there was, the command says so; the script tells the
Inkscape user to unlock or show them, where the command names its --select
options.

tidyline is looked for in the installed tree beside this extension
(PREFIX/share/inkscape/extensions/ -> PREFIX/bin/tidyline), then on PATH.
Only the standard library is used.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

MODES = ("hv", "constrain", "dominant", "collapse")


def find_tidyline():
    """PREFIX/bin/tidyline for this script in PREFIX/share/inkscape/extensions/
    (also when the script is a link to the installed one), else tidyline on
    PATH; None when neither exists."""
    script = os.path.abspath(sys.argv[0] if sys.argv and sys.argv[0] else __file__)
    for folder in dict.fromkeys([os.path.dirname(script), os.path.dirname(os.path.realpath(script))]):
        candidate = os.path.normpath(os.path.join(folder, "..", "..", "..", "bin", "tidyline"))
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    return shutil.which("tidyline")


def boolean(text):
    return str(text).strip().lower() in ("true", "1", "yes")


def parse(argv):
    parser = argparse.ArgumentParser(prog="tidyline_inkscape.py", add_help=True)
    parser.add_argument("--mode", choices=MODES, default="hv")
    parser.add_argument("--constrain_angle", type=float, default=0.0)
    parser.add_argument("--until_square", type=boolean, default=False)
    parser.add_argument("--each", type=boolean, default=False)
    parser.add_argument("--keep_joins", type=boolean, default=False)
    parser.add_argument("--join_tolerance", type=float, default=0.0)
    parser.add_argument("--square_all", type=boolean, default=False)
    parser.add_argument("--fit_axis", type=boolean, default=False)
    parser.add_argument("--id", action="append", default=[], dest="ids")
    parser.add_argument("document", nargs="?")
    # Inkscape may add arguments of its own (--selected-nodes, ...): they
    # do not concern the command.
    args, _ = parser.parse_known_args(argv)
    return args


def command(tidyline, args, document, preferences):
    cmd = [tidyline, document, "-o", "-", "--mode", args.mode, "--no-progress", "--prefs", preferences]
    if args.mode == "constrain":
        cmd += ["--constrain-angle", repr(args.constrain_angle)]
    if args.until_square:
        cmd.append("--until-square")
    if args.each:
        cmd.append("--each")
    if args.square_all:
        cmd.append("--square-all")
    # The best fit is of the dominant axis only.
    if args.fit_axis and args.mode == "dominant":
        cmd.append("--fit-axis")
    if args.keep_joins or args.square_all or (args.fit_axis and args.mode == "dominant"):
        cmd.append("--keep-joins")
        if args.join_tolerance > 0:
            cmd += ["--join-tolerance", repr(args.join_tolerance)]
    for ident in args.ids:
        cmd += ["--select", ident]
    return cmd


def for_inkscape(message):
    """The command's sentence on the shapes it left out of its selection
    (hidden, or in locked layers) ends with the --select options that reach
    them; in Inkscape they are reached by unlocking or showing them."""
    lines = []
    for line in message.splitlines():
        at = line.find(" left out of the selection")
        cut = line.find("; ", at) if at >= 0 else -1
        if cut >= 0:
            them = "it" if " shape was left out" in line else "them"
            line = line[:cut] + ("; to straighten %s, unlock or show %s (Object > Layers and Objects) "
                                 "and run Tidyline again" % (them, them))
        lines.append(line)
    return "\n".join(lines)


def worth_a_message_box(line, ids):
    """A warning, or an object the user chose (or, with nothing selected, any
    object) that the command left alone, with why: a path drawn by a live
    path effect, say. Left unnoticed, the user would take it for done."""
    if ": warning:" in line:
        return "holds no path to straighten" not in line
    if line.endswith("; left unchanged"):
        # The command names an element as <path id="ID">, an id cut at 60 characters.
        return not ids or any('id="%s' % ident[:60] in line for ident in ids)
    return False


def main(argv):
    args = parse(argv)
    tidyline = find_tidyline()
    if tidyline is None:
        sys.stderr.write("Tidyline: the tidyline command was found neither beside this extension "
                         "nor on PATH. Install Tidyline, or put tidyline on PATH.\n")
        return 1
    # The mode is chosen here, in Inkscape's dialog, on every run: the mode the
    # plug-in remembers between runs is kept in a scratch file that goes away,
    # so the command's own remembered mode stays as the user left it.
    with tempfile.TemporaryDirectory(prefix="tidyline-inkscape-") as scratch:
        document = args.document
        if document is None:
            document = os.path.join(scratch, "document.svg")
            with open(document, "wb") as f:
                f.write(sys.stdin.buffer.read())
        result = subprocess.run(command(tidyline, args, document, os.path.join(scratch, "preferences")),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    message = result.stderr.decode("utf-8", "replace").strip()
    if result.returncode != 0:
        sys.stderr.write((for_inkscape(message) or "Tidyline: tidyline ended with status %d." % result.returncode)
                         + "\n")
        return result.returncode if result.returncode > 0 else 1
    # Inkscape shows anything on standard error in a message box, even when
    # the run went well. Only warnings earn one; notes such as "square after
    # 2 passes", or that a selected text holds no path, would interrupt every
    # run (and every live preview) for nothing.
    warnings = [line for line in message.splitlines() if worth_a_message_box(line, args.ids)]
    if warnings:
        sys.stderr.write("\n".join(warnings) + "\n")
    sys.stdout.buffer.write(result.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
