#!/usr/bin/python3
"""Squares shapes with QGIS's native:orthogonalize, headless, with its
defaults (maximum angle tolerance 15 degrees, 1000 iterations).

    QT_QPA_PLATFORM=offscreen /usr/bin/python3 qgis_square.py < shapes.txt

Reads and writes the line format of bench/peers.py (see JosmSquare.java).
Every way of every shape is one feature of one memory layer (a closed way a
polygon, an open one a line; y is turned to north), and the algorithm runs
once on the layer. QGIS has no shared nodes: a node two ways share is given
to each, and written back once per way as ID@WAY (a node of one way keeps
its name). A feature whose vertex
count changes is written back by the order of its vertices, the missing
anchors counted as deleted.
"""
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
sys.path.append("/usr/share/qgis/python/plugins")
from qgis.core import QgsApplication, QgsFeature, QgsGeometry, QgsPointXY, QgsVectorLayer  # noqa: E402


def read(stream):
    shapes = []
    for line in stream:
        f = line.split()
        if not f:
            continue
        if f[0] == "shape":
            shapes.append({"id": f[1], "nodes": {}, "ways": []})
        elif f[0] == "node":
            shapes[-1]["nodes"][f[1]] = (float(f[2]), float(f[3]))
        elif f[0] == "way":
            shapes[-1]["ways"].append(f[1:])
    return shapes


def main():
    app = QgsApplication([], False)
    app.initQgis()
    from processing.core.Processing import Processing
    Processing.initialize()
    import processing

    shapes = read(sys.stdin)
    layers = {}
    for kind in ("Polygon", "LineString"):
        layer = QgsVectorLayer(kind + "?crs=EPSG:3857&field=shape:integer&field=way:integer", kind, "memory")
        features = []
        for s, shape in enumerate(shapes):
            for w, ids in enumerate(shape["ways"]):
                closed = len(ids) > 2 and ids[0] == ids[-1]
                if closed != (kind == "Polygon"):
                    continue
                points = [QgsPointXY(shape["nodes"][i][0], -shape["nodes"][i][1]) for i in ids]
                feature = QgsFeature(layer.fields())
                feature.setAttributes([s, w])
                feature.setGeometry(QgsGeometry.fromPolygonXY([points]) if closed else
                                    QgsGeometry.fromPolylineXY(points))
                features.append(feature)
        if features:
            layer.dataProvider().addFeatures(features)
            result = processing.run("native:orthogonalize", {"INPUT": layer, "OUTPUT": "memory:"})["OUTPUT"]
            layers[kind] = result
    squared = {}
    for result in layers.values():
        for feature in result.getFeatures():
            geometry = feature.geometry()
            points = [] if geometry.isNull() else [(v.x(), -v.y()) for v in geometry.vertices()]
            squared[(feature["shape"], feature["way"])] = points
    out = []
    for s, shape in enumerate(shapes):
        ways_of = {}
        for w, ids in enumerate(shape["ways"]):
            for i in ids:
                ways_of.setdefault(i, set()).add(w)
        lines = []
        nodes = []
        verdicts = []
        for w, ids in enumerate(shape["ways"]):
            points = squared.get((s, w), [])
            if not points:
                verdicts.append("no geometry")
                continue
            names = [i if len(ways_of[i]) == 1 else "%s@%d" % (i, w) for i in ids]
            if len(points) == len(ids):
                kept = list(zip(names, points))
            else:
                verdicts.append("%d vertices of %d" % (len(points), len(ids)))
                kept = by_order(names, [shape["nodes"][i] for i in ids], points)
            seen = set()
            for name, p in kept:
                if name not in seen:
                    seen.add(name)
                    nodes.append("node %s %r %r" % (name, p[0], p[1]))
            lines.append("way " + " ".join(name for name, _ in kept))
        out.append("shape %s %s" % (shape["id"], "ok" if not verdicts else "refused " + ",".join(verdicts)))
        out += nodes + lines
    sys.stdout.write("\n".join(out) + "\n")
    app.exitQgis()


def by_order(names, before, after):
    """Pairs each vertex after with an anchor before, keeping their order and
    making the sum of the distances least (the anchors left out were deleted)."""
    n, m = len(before), len(after)
    inf = float("inf")
    cost = [[inf] * (m + 1) for _ in range(n + 1)]
    cost[0][0] = 0.0
    for i in range(1, n + 1):
        for j in range(0, min(i, m) + 1):
            skip = cost[i - 1][j]
            take = cost[i - 1][j - 1] + ((before[i - 1][0] - after[j - 1][0]) ** 2 +
                                         (before[i - 1][1] - after[j - 1][1]) ** 2) ** 0.5 if j else inf
            cost[i][j] = min(skip, take)
    kept = []
    i, j = n, m
    while j > 0:
        if cost[i][j] == cost[i - 1][j]:
            i -= 1
        else:
            kept.append((names[i - 1], after[j - 1]))
            i, j = i - 1, j - 1
    return kept[::-1]


if __name__ == "__main__":
    main()
