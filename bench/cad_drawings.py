#!/usr/bin/python3
"""Converts technical drawings that Debian packages into SVG files, for trying
--keep-joins on drawings that no one here drew.

    bench/cad_drawings.py OUT_FOLDER

- xfig-libs: the figure libraries of buildings, furniture, logic gates,
  electrical and electronic symbols, mechanical parts, fasteners, welding
  symbols, structural analysis, flow charts and networks, through fig2dev
  (package fig2dev) as it writes SVG;
- librecad-data: LibreCAD's parts library (floor plan symbols, furniture,
  electrical symbols, mechanisms, power station parts, drawing sheets with
  title blocks), read with ezdxf (python3-ezdxf, Debian's Python): LINE as
  <line>, LWPOLYLINE and POLYLINE as <polyline> or <polygon> (arcs in them as
  their chords), blocks exploded; circles, arcs and text are left out.

Needs: apt-get install xfig-libs fig2dev librecad-data python3-ezdxf
"""
import glob
import os
import subprocess
import sys

XFIG = "/usr/share/xfig/Libraries"
XFIG_FOLDERS = ["Buildings", "Furniture", "Logic", "Electrical", "Electronic", "Mechanical_DIN", "Fasteners",
                "Welding", "Structural_Analysis", "Flowchart", "Networks", "Hospital", "ProcessFlowsheet"]
LIBRECAD = "/usr/share/librecad/library"
LIBRECAD_FOLDERS = ["plan", "block", "misc", "kinetics", "power_station", "sheets", "templates", "elektro"]


def xfig(out):
    made = 0
    for folder in XFIG_FOLDERS:
        for source in sorted(glob.glob(os.path.join(XFIG, folder, "**", "*.fig"), recursive=True)):
            name = "xfig-%s-%s.svg" % (folder, os.path.splitext(os.path.basename(source))[0])
            target = os.path.join(out, name)
            if subprocess.run(["fig2dev", "-L", "svg", source, target], capture_output=True).returncode == 0:
                made += 1
    return made


def number(v):
    return ("%.4f" % v).rstrip("0").rstrip(".")


def dxf_lines(entity, depth=0):
    """(kind, points, closed) for each straight-line entity, blocks exploded."""
    kind = entity.dxftype()
    if kind == "LINE":
        yield [tuple(entity.dxf.start)[:2], tuple(entity.dxf.end)[:2]], False
    elif kind == "LWPOLYLINE":
        points = [tuple(p[:2]) for p in entity.get_points("xy")]
        if len(points) > 1:
            yield points, bool(entity.closed)
    elif kind == "POLYLINE":
        points = [tuple(v.dxf.location)[:2] for v in entity.vertices]
        if len(points) > 1:
            yield points, bool(entity.is_closed)
    elif kind == "INSERT" and depth < 8:
        try:
            for child in entity.virtual_entities():
                yield from dxf_lines(child, depth + 1)
        except Exception:  # a block ezdxf cannot place: left out
            return


def librecad(out):
    import ezdxf
    made = 0
    for folder in LIBRECAD_FOLDERS:
        for source in sorted(glob.glob(os.path.join(LIBRECAD, folder, "**", "*.dxf"), recursive=True)):
            try:
                doc = ezdxf.readfile(source)
            except Exception:
                continue
            shapes = [shape for entity in doc.modelspace() for shape in dxf_lines(entity)]
            if not shapes:
                continue
            xs = [p[0] for points, _ in shapes for p in points]
            ys = [p[1] for points, _ in shapes for p in points]
            left, right, bottom, top = min(xs), max(xs), min(ys), max(ys)
            margin = max(right - left, top - bottom, 1) * 0.05
            body = []
            for k, (points, closed) in enumerate(shapes):
                # DXF's y runs up, SVG's down.
                flipped = [(x, top + bottom - y) for x, y in points]
                if len(flipped) == 2 and not closed:
                    (x1, y1), (x2, y2) = flipped
                    body.append('<line id="e%d" x1="%s" y1="%s" x2="%s" y2="%s"/>' % (
                        k, number(x1), number(y1), number(x2), number(y2)))
                else:
                    body.append('<%s id="e%d" points="%s"/>' % (
                        "polygon" if closed else "polyline", k, " ".join("%s,%s" % (number(x), number(y))
                                                                       for x, y in flipped)))
            name = "librecad-%s-%s.svg" % (folder, os.path.splitext(os.path.basename(source))[0])
            with open(os.path.join(out, name), "w") as f:
                f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s %s %s %s">\n'
                        '<g fill="none" stroke="black">\n%s\n</g>\n</svg>\n' % (
                            number(left - margin), number(bottom - margin), number(right - left + 2 * margin),
                            number(top - bottom + 2 * margin), "\n".join(body)))
            made += 1
    return made


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    print("xfig-libs: %d drawings, librecad-data: %d drawings, in %s" % (xfig(out), librecad(out), out))


if __name__ == "__main__":
    main()
