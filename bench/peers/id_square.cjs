// Squares shapes with iD's orthogonalize action, as its Square operation
// runs it (default threshold and epsilon), on a projection that is the
// identity on drawing units (iD's screen has y down, as the drawing has).
//
//   node id_square.cjs path/to/dist/iD.js < shapes.txt
//
// Reads and writes the line format of bench/peers.py (see JosmSquare.java).
// Each way of a shape is squared on its own, as iD squares one way at a time;
// a way the action calls disabled is left as it is, and the reason given.
// The action deletes anchors it straightens away: they are missing from the
// nodes written back.
"use strict";
const fs = require("fs");
const vm = require("vm");

// The browser bundle reads these while it loads.
globalThis.window = globalThis;
globalThis.location = { hash: "", href: "http://localhost/", search: "", pathname: "/" };
globalThis.document = {
  createElement: () => ({ style: {}, getContext: () => null }),
  documentElement: { style: {} },
  addEventListener() {},
  querySelector: () => null,
};
if (typeof globalThis.navigator === "undefined") {
  globalThis.navigator = { userAgent: "Firefox/120.0", platform: "Linux", language: "en", languages: ["en"] };
}
const log = console.log;
console.log = () => {}; // the bundle reports modules it cannot load in a non-browser
vm.runInThisContext(fs.readFileSync(process.argv[2], "utf8"), { filename: "iD.js" });
console.log = log;
const iD = globalThis.iD;

const identity = (p) => p;
identity.invert = (p) => p;

function square(shape, out) {
  const nodes = shape.nodes.map(([id, x, y]) => new iD.osmNode({ id: "n" + id, loc: [x, y] }));
  const ways = shape.ways.map((ids, k) => new iD.osmWay({ id: "w" + k, nodes: ids.map((id) => "n" + id) }));
  let graph = new iD.coreGraph(nodes.concat(ways));
  const refused = [];
  for (const way of ways) {
    const action = iD.actionOrthogonalize(way.id, identity);
    const why = action.disabled(graph);
    if (why) refused.push(why);
    else graph = action(graph);
  }
  const verdict = refused.length === ways.length ? "refused " + [...new Set(refused)].join(",")
    : refused.length ? "ok " + refused.length + " ways refused" : "ok";
  out.push("shape " + shape.id + " " + verdict);
  const kept = new Set();
  const lines = [];
  for (const way of ways) {
    const ids = graph.entity(way.id).nodes;
    ids.forEach((id) => kept.add(id));
    lines.push("way " + ids.map((id) => id.slice(1)).join(" "));
  }
  for (const [id] of shape.nodes) {
    if (!kept.has("n" + id)) continue;
    const loc = graph.entity("n" + id).loc;
    out.push("node " + id + " " + loc[0] + " " + loc[1]);
  }
  out.push(...lines);
}

const out = [];
let shape = null;
for (const line of fs.readFileSync(0, "utf8").split("\n")) {
  const f = line.trim().split(/\s+/);
  if (f[0] === "shape") {
    if (shape) square(shape, out);
    shape = { id: f[1], nodes: [], ways: [] };
  } else if (f[0] === "node") {
    shape.nodes.push([f[1], Number(f[2]), Number(f[3])]);
  } else if (f[0] === "way") {
    shape.ways.push(f.slice(1));
  }
}
if (shape) square(shape, out);
process.stdout.write(out.join("\n") + "\n");
