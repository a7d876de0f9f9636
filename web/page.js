// The page: reads a drawing, builds the command's options from the form, runs
// the command in a worker, and shows the result, its report and its messages.
"use strict";

const $ = (id) => document.getElementById(id);

const SHAPES = "path, rect, circle, ellipse, line, polyline, polygon";
const INKSCAPE = "http://www.inkscape.org/namespaces/inkscape";
// Above this size the drawing is not drawn or searched for layers unless asked:
// the browser would draw a million segments on the page's own thread.
const LARGE = 8 * 1024 * 1024;
// Nor a drawing whose references (<use>, patterns, markers...) multiply into
// more than this many elements to draw: a few kilobytes can ask for billions,
// and the browser would freeze drawing them.
const COSTLY = 200000;

const state = {
  worker: null,
  ready: false,
  help: "",
  input: null,        // {name, bytes: Uint8Array (plain SVG), gzip: bool, text}
  jobId: 0,
  started: 0,
  urls: [],
  result: null,
};

// ---- Worker ---------------------------------------------------------------

function startWorker() {
  const source = "var _scriptDir;\nvar createTidyline = (" + createTidyline.toString() + ");\n" +
                 "(" + tidylineWorker.toString() + ")();\n";
  const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
  const worker = new Worker(url);
  URL.revokeObjectURL(url);
  worker.onmessage = onWorkerMessage;
  worker.onerror = (event) => {
    event.preventDefault();
    failed("Tidyline stopped unexpectedly: " + (event.message || "the worker failed"));
  };
  state.worker = worker;
  state.ready = false;
  updateRunButton();
}

function onWorkerMessage(event) {
  const msg = event.data;
  if (msg.type === "ready") {
    state.ready = true;
    state.help = msg.help;
    $("keep-joins-row").hidden = !/--keep-joins\b/.test(msg.help);
    $("join-tolerance").parentElement.hidden = !/--join-tolerance\b/.test(msg.help);
    $("square-all").parentElement.hidden = !/--square-all\b/.test(msg.help);
    $("fit-axis").parentElement.hidden = !/--fit-axis\b/.test(msg.help);
    // The module's plug-in is linked in, not a file (wasm/module.cpp): say so
    // rather than name its path in the module's own file system.
    $("version").textContent = msg.version.split("/tidyline/Tidyline.so").join("built into this page");
    $("help").textContent = msg.help;
    if (!state.input) setStatus("Ready. Open a drawing, or try an example.", "");
    updateRunButton();
    updateCommandLine();
  } else if (msg.type === "progress" && msg.id === state.jobId) {
    $("progress").value = msg.fraction;
  } else if (msg.type === "done" && msg.id === state.jobId) {
    finished(msg);
  } else if (msg.type === "failed") {
    failed(msg.message);
  }
}

function failed(message) {
  setBusy(false);
  setStatus(message, "error");
  // The module may be in any state now: start a fresh one.
  state.worker.terminate();
  startWorker();
}

// ---- Input ------------------------------------------------------------------

function isGzip(bytes) {
  return bytes.length >= 2 && bytes[0] === 0x1f && bytes[1] === 0x8b;
}

// The bytes through a (de)compression stream. Read here rather than through a
// Response, which would turn the stream's own reason into "Failed to fetch".
async function transform(bytes, stream) {
  const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    size += value.length;
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

async function loadBytes(name, bytes) {
  let gzip = false;
  if (isGzip(bytes)) {
    try {
      bytes = await transform(bytes, new DecompressionStream("gzip"));
      gzip = true;
    } catch (error) {
      showInputError(name + ": the file looks compressed (.svgz) but could not be uncompressed: " +
                     (error.message || error));
      return;
    }
  }
  state.input = { name, bytes, gzip };
  delete $("before").dataset.asked;
  delete $("after").dataset.asked;
  clearResult();
  const size = bytes.length;
  $("loaded").textContent = name + (gzip ? " (compressed)" : "") + ", " + formatSize(size) + ".";
  findTargets();
  showBefore();
  setStatus("Ready to straighten " + name + ".", "");
  updateRunButton();
  updateCommandLine();
}

function showInputError(sentence) {
  state.input = null;
  clearResult();
  $("before").textContent = "";
  // Not the last drawing's layers and ids: there is no drawing.
  $("targets").tBodies[0].textContent = "";
  $("ids").textContent = "";
  $("targets-note").textContent = "Everything visible, unless you choose here.";
  $("loaded").textContent = "No drawing yet.";
  setStatus(sentence, "error");
  updateRunButton();
}

async function loadFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  await loadBytes(file.name, bytes);
}

function loadText(name, text) {
  return loadBytes(name, new TextEncoder().encode(text));
}

// ---- What to straighten -------------------------------------------------------

// The layers, classes and ids of the drawing, as choices. The drawing is only
// parsed as data here: DOMParser neither runs its scripts nor loads anything.
function findTargets() {
  const body = $("targets").tBodies[0];
  body.textContent = "";
  $("ids").textContent = "";
  $("select-more").value = "";
  $("exclude-more").value = "";
  const input = state.input;
  if (input.bytes.length > LARGE) {
    $("targets-note").textContent = "The drawing is large: its layers and classes are not listed; " +
                                    "type them below if you want a part of it.";
    return;
  }
  const doc = parseSvg(input.bytes);
  if (!doc) {
    $("targets-note").textContent = "The drawing could not be read here; the command will say why.";
    return;
  }
  input.costly = drawingCost(doc) > COSTLY;
  const layers = [];
  const classes = new Set();
  const ids = [];
  for (const el of doc.getElementsByTagName("*")) {
    if (el.getAttributeNS(INKSCAPE, "groupmode") === "layer" && el.hasAttributeNS(INKSCAPE, "label")) {
      layers.push(el.getAttributeNS(INKSCAPE, "label"));
    }
    const cls = el.getAttribute("class");
    if (cls) for (const c of cls.split(/\s+/)) if (c) classes.add(c);
    if (el.id && el.matches(SHAPES + ", g")) ids.push(el.id);
  }
  const targets = [...new Set(layers)].map((n) => ({ value: "layer:" + n, kind: "layer", name: n }))
    .concat([...classes].sort().map((c) => ({ value: "." + c, kind: "class", name: "." + c })));
  for (const t of targets) {
    const row = body.insertRow();
    const label = row.insertCell();
    label.innerHTML = '<span class="kind"></span> <code></code>';
    label.firstChild.textContent = t.kind;
    label.lastChild.textContent = t.name;
    const choice = document.createElement("select");
    choice.dataset.target = t.value;
    choice.setAttribute("aria-label", t.kind + " " + t.name);
    for (const [value, text] of [["", "as it comes"], ["select", "straighten only this"],
                                 ["exclude", "leave it out"]]) {
      choice.add(new Option(text, value));
    }
    choice.addEventListener("change", updateCommandLine);
    row.insertCell().append(choice);
  }
  for (const id of ids) $("ids").append(new Option(id));
  $("targets-note").textContent = targets.length
    ? "Everything visible, unless you choose here."
    : "The drawing has no layers or classes; everything visible is straightened, unless you name ids below.";
}

// How many elements the browser would draw, counting each element referenced
// (by href="#id" or url(#id)) as often as it is referenced; Infinity when the
// count is past COSTLY or the references nest too deep to follow.
function drawingCost(doc) {
  const byId = new Map();
  for (const el of doc.getElementsByTagName("*")) if (el.id && !byId.has(el.id)) byId.set(el.id, el);
  const known = new Map();
  const cost = (el) => {
    if (known.has(el)) return known.get(el);
    known.set(el, 0); // a reference back to an element being counted adds nothing
    let n = 1;
    for (const child of el.children) n += cost(child);
    for (const attr of el.attributes) {
      const refs = attr.value.startsWith("#") && /href$/.test(attr.name) ? [attr.value.slice(1)] : [];
      for (const m of attr.value.matchAll(/url\(\s*['"]?#([^'")\s]+)/g)) refs.push(m[1]);
      for (const id of refs) if (byId.has(id)) n += cost(byId.get(id));
    }
    n = Math.min(n, COSTLY + 1);
    known.set(el, n);
    return n;
  };
  try {
    return cost(doc.documentElement);
  } catch (error) {
    return Infinity; // nested deeper than the script's stack
  }
}

function parseSvg(bytes) {
  const text = new TextDecoder().decode(bytes);
  const doc = new DOMParser().parseFromString(text, "image/svg+xml");
  if (doc.getElementsByTagName("parsererror").length) return null;
  return doc;
}

function words(text) {
  return text.split(/[\s,]+/).filter(Boolean);
}

// ---- The command line -------------------------------------------------------

// Whether the run keeps joins: asked for, or implied by squaring every
// segment or by the best-fit axis (of the drawing's own axis only).
function joinsKept() {
  return $("keep-joins").checked || $("square-all").checked || (!$("fit-axis").disabled && $("fit-axis").checked);
}

// The options exactly as the command spells them.
function commandArgs() {
  const args = [];
  const mode = document.querySelector('input[name="mode"]:checked').value;
  args.push("--mode", mode);
  if (mode === "constrain") args.push("--constrain-angle", String(Number($("angle").value) || 0));
  if ($("until-square").checked) args.push("--until-square");
  if ($("each").checked) args.push("--each");
  if (!$("keep-joins-row").hidden) {
    const ticked = (id) => !$(id).parentElement.hidden && !$(id).disabled && $(id).checked;
    if (ticked("keep-joins")) args.push("--keep-joins");
    if (ticked("square-all")) args.push("--square-all");
    if (ticked("fit-axis")) args.push("--fit-axis");
    // As typed: the command says what is wrong with it, if anything.
    const tolerance = $("join-tolerance").value.trim();
    if (joinsKept() && tolerance && !$("join-tolerance").parentElement.hidden) args.push("--join-tolerance", tolerance);
  }
  if ($("precision").value !== "") args.push("--precision", $("precision").value);
  for (const choice of $("targets").querySelectorAll("select")) {
    if (choice.value) args.push("--" + choice.value, choice.dataset.target);
  }
  for (const w of words($("select-more").value)) args.push("--select", w);
  for (const w of words($("exclude-more").value)) args.push("--exclude", w);
  args.push("--report=json");
  return args;
}

function quote(word) {
  return /^[\w.:=\/-]+$/.test(word) ? word : "'" + word.replace(/'/g, "'\\''") + "'";
}

function outputName(name) {
  const m = /^(.*?)(\.svgz?)$/i.exec(name);
  const stem = m ? m[1] : name;
  return stem + "-tidy" + (state.input && state.input.gzip ? ".svgz" : ".svg");
}

// What the page runs, as one would type it (the command itself reads plain SVG:
// the page uncompresses .svgz before and compresses after).
function updateCommandLine() {
  const name = state.input ? state.input.name.replace(/\.svgz$/i, ".svg") : "drawing.svg";
  const out = name.replace(/(\.svg)?$/i, "-tidy.svg");
  // Each word whole on its line where it fits ("--join-tolerance" not broken
  // at a hyphen); the text copied is the command line as it is.
  const line = $("command-line");
  line.textContent = "";
  ["tidyline", name, "-o", out].concat(commandArgs()).map(quote).forEach((word, i) => {
    const span = document.createElement("span");
    span.textContent = word;
    line.append(i ? " " : "", span);
  });
}

// ---- Running -------------------------------------------------------------------

function updateRunButton() {
  $("run").disabled = !(state.ready && state.input) || !$("cancel").hidden;
}

function setBusy(busy) {
  $("cancel").hidden = !busy;
  $("progress").hidden = !busy;
  $("progress").value = 0;
  document.body.classList.toggle("busy", busy);
  updateRunButton();
}

function run(event) {
  event.preventDefault();
  if (!state.ready || !state.input) return;
  clearResult();
  showBefore();
  state.jobId += 1;
  state.started = performance.now();
  setBusy(true);
  setStatus("Straightening " + state.input.name + "…", "busy");
  const copy = state.input.bytes.slice().buffer;
  state.worker.postMessage({ type: "run", id: state.jobId, input: copy, args: commandArgs() }, [copy]);
}

function cancel() {
  state.jobId += 1;
  state.worker.terminate();
  setBusy(false);
  setStatus("Cancelled; nothing was changed.", "");
  startWorker();
}

async function finished(msg) {
  setBusy(false);
  const input = state.input;
  // The module runs the command on files of its own (api.js): name the user's instead.
  const named = msg.stderr.split("/in/drawing.svg").join(input.name)
    .split("/out/drawing.svg").join(outputName(input.name));
  const stderr = named.split("\n").filter((l) => l.trim());
  showMessages(stderr);
  if (msg.status !== 0 || !msg.output) {
    const sentence = stderr.length ? stderr.join(" ")
      : "Tidyline stopped with exit status " + msg.status + " and said nothing.";
    setStatus(sentence, "error");
    document.body.dataset.state = "error";
    reveal();
    return;
  }
  let bytes = new Uint8Array(msg.output);
  const svg = bytes;
  if (input.gzip) bytes = await transform(bytes, new CompressionStream("gzip"));
  const name = outputName(input.name);
  const url = keepUrl(URL.createObjectURL(new Blob([bytes], { type: input.gzip ? "application/gzip" : "image/svg+xml" })));
  const link = $("download");
  link.href = url;
  link.download = name;
  link.textContent = "Download " + name + " (" + formatSize(bytes.length) + ")";
  link.hidden = false;
  let report = null;
  try {
    report = msg.stdout.trim() ? JSON.parse(msg.stdout) : null;
  } catch (error) {
    showMessages(["The report could not be read: " + error.message]);
  }
  state.result = { svg, report };
  // From the click until the result can be downloaded; the drawings are drawn after.
  const seconds = (performance.now() - state.started) / 1000;
  setStatus("Straightened " + input.name + " in " + seconds.toFixed(2) + " s.", "done");
  document.body.dataset.seconds = seconds.toFixed(3);
  document.body.dataset.commandSeconds = msg.seconds.toFixed(3);
  document.body.dataset.state = "done";
  showReport(report);
  showViews();
  reveal();
}

// On a narrow window the result is below the form: bring it up.
function reveal() {
  if (matchMedia("(max-width: 760px)").matches) $("output").scrollIntoView({ block: "start" });
}

// ---- Result --------------------------------------------------------------------

function keepUrl(url) {
  state.urls.push(url);
  return url;
}

function clearResult() {
  state.result = null;
  for (const url of state.urls) URL.revokeObjectURL(url);
  state.urls = [];
  delete document.body.dataset.state;
  delete document.body.dataset.seconds;
  delete document.body.dataset.commandSeconds;
  $("download").hidden = true;
  $("download").removeAttribute("href");
  $("messages").textContent = "";
  $("report").textContent = "";
  $("after").textContent = "";
}

function setStatus(text, kind) {
  const status = $("status");
  status.textContent = text;
  status.className = kind;
}

function showMessages(lines) {
  for (const line of lines) {
    const li = document.createElement("li");
    li.textContent = line;
    if (/warning/i.test(line)) li.className = "warning";
    $("messages").append(li);
  }
}

// A drawing shown as an image: an <img> never runs the drawing's scripts
// and never loads what it links to.
function showImage(where, text, label) {
  where.textContent = "";
  const img = document.createElement("img");
  img.alt = label;
  img.src = keepUrl(URL.createObjectURL(new Blob([text], { type: "image/svg+xml" })));
  where.append(img);
}

function tooMuchToDraw(input, bytes) {
  return bytes.length > LARGE || input.costly;
}

function showLargeButton(where, draw) {
  where.textContent = "";
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = state.input.costly ? "Draw it (it repeats itself a great many times: the browser may freeze)"
                                          : "Draw it (large drawing)";
  button.addEventListener("click", draw);
  where.append(button);
}

const HIGHLIGHT_STYLE = (colour) =>
  `[data-tidyline-mark]{stroke:${colour}!important;stroke-opacity:1!important;` +
  "stroke-width:3px!important;vector-effect:non-scaling-stroke!important;" +
  "stroke-dasharray:none!important}";

// The drawing with the given shapes marked; the rest as it is.
function marked(doc, shapes, colour) {
  for (const el of shapes) el.setAttribute("data-tidyline-mark", "");
  const style = doc.createElementNS("http://www.w3.org/2000/svg", "style");
  style.textContent = HIGHLIGHT_STYLE(colour);
  doc.documentElement.append(style);
  return new XMLSerializer().serializeToString(doc);
}

// Which shapes changed: those the command marked with data-tidyline-axis in
// its output; in the input, the shapes at the same places in document order
// (the command keeps every element, in order, turning only some into paths).
function changedShapes(before, after) {
  const a = [...after.querySelectorAll(SHAPES)];
  const changed = a.filter((el) => el.hasAttribute("data-tidyline-axis"));
  if (!before) return { before: [], after: changed };
  const b = [...before.querySelectorAll(SHAPES)];
  let was;
  if (a.length === b.length) {
    was = a.flatMap((el, i) => (el.hasAttribute("data-tidyline-axis") ? [b[i]] : []));
  } else {
    const ids = new Set(changed.map((el) => el.id).filter(Boolean));
    was = b.filter((el) => ids.has(el.id));
  }
  return { before: was, after: changed };
}

function showBefore() {
  const where = $("before");
  const input = state.input;
  const draw = () => {
    const result = state.result;
    if (result && $("highlight").checked) {
      const before = parseSvg(input.bytes);
      const after = parseSvg(result.svg);
      if (before && after) {
        showImage(where, marked(before, changedShapes(before, after).before, "#d62d20"), "The drawing before");
        return;
      }
    }
    showImage(where, input.bytes, "The drawing before");
  };
  if (tooMuchToDraw(input, input.bytes) && !where.dataset.asked) showLargeButton(where, () => { where.dataset.asked = "1"; draw(); });
  else draw();
}

function showViews() {
  const where = $("after");
  const result = state.result;
  const draw = () => {
    if ($("highlight").checked) {
      const after = parseSvg(result.svg);
      if (after) {
        showImage(where, marked(after, changedShapes(null, after).after, "#008c8c"), "The drawing after");
        return;
      }
    }
    showImage(where, result.svg, "The drawing after");
  };
  if (tooMuchToDraw(state.input, result.svg) && !where.dataset.asked) showLargeButton(where, () => { where.dataset.asked = "1"; draw(); });
  else draw();
  showBefore();
}

// A table of a hundred thousand rows would take the page longer than the run.
const REPORT_ROWS = 1000;
const REPORT_TABLES = 100;

// Each column: its title and its cell for a path; the figures' cells serve
// the total too.
const NAMES = [
  ["path", (p) => (p.id || "(no id)") + (p.subpath ? " #" + p.subpath : "")],
  ["element", (p) => p.element],
  ["line", (p) => p.line],
];
const FIGURES = [
  ["segments", (p) => p.segments],
  ["snapped", (p) => p.snapped],
  ["largest move", (p) => round(p.largest_move)],
  ["worst angle before (°)", (p) => round(p.worst_angle_before)],
  ["after (°)", (p) => round(p.worst_angle_after)],
];
// With --keep-joins the report counts the joins found and kept.
const JOINS = ["joins kept", (p) => p.joins_kept + "/" + p.joins_found];

function round(x) {
  return typeof x === "number" ? (Math.round(x * 1000) / 1000).toString() : "";
}

function reportTable(part, caption) {
  const joins = part.total && typeof part.total.joins_found === "number";
  const figures = joins ? FIGURES.concat([JOINS]) : FIGURES;
  const columns = NAMES.concat(figures);
  const table = document.createElement("table");
  table.className = "report";
  table.createCaption().textContent = caption;
  const head = table.createTHead().insertRow();
  for (const [title] of columns) {
    const th = document.createElement("th");
    th.textContent = title;
    head.append(th);
  }
  const body = table.createTBody();
  const paths = part.paths || [];
  for (const p of paths.slice(0, REPORT_ROWS)) {
    const row = body.insertRow();
    for (const [, value] of columns) row.insertCell().textContent = value(p);
  }
  if (paths.length > REPORT_ROWS) {
    const cell = body.insertRow().insertCell();
    cell.colSpan = columns.length;
    cell.className = "more";
    cell.textContent = "… and " + (paths.length - REPORT_ROWS) + " more paths, counted in the total";
  }
  if (part.total) {
    const t = part.total;
    const row = table.createTFoot().insertRow();
    const cells = ["total: " + t.paths + " paths", "", ""].concat(figures.map(([, value]) => value(t)));
    for (const c of cells) row.insertCell().textContent = c;
  }
  return table;
}

function describePart(part) {
  const bits = ["mode " + part.mode];
  if (typeof part.axis_degrees === "number") bits.push("axis " + round(part.axis_degrees) + "°");
  if (part.passes) bits.push(part.passes + (part.passes === 1 ? " pass" : " passes"));
  if (part.left_out) bits.push(part.left_out + " hidden or locked left out");
  return bits.join(", ");
}

function showReport(report) {
  const where = $("report");
  where.textContent = "";
  if (!report) return;
  const h = document.createElement("h3");
  h.textContent = "Report";
  where.append(h);
  if (report.objects) {
    for (const part of report.objects.slice(0, REPORT_TABLES)) {
      where.append(reportTable(part, part.object + ": " + describePart(part)));
    }
    if (report.objects.length > REPORT_TABLES) {
      const more = document.createElement("p");
      more.className = "note";
      more.textContent = "… and " + (report.objects.length - REPORT_TABLES) + " more objects.";
      where.append(more);
    }
  } else {
    where.append(reportTable(report, describePart(report)));
  }
}

function formatSize(n) {
  if (n < 1024) return n + " bytes";
  if (n < 1024 * 1024) return (n / 1024).toFixed(1) + " KiB";
  return (n / 1024 / 1024).toFixed(1) + " MiB";
}

// ---- Wiring ---------------------------------------------------------------------

function setUp() {
  for (const name of Object.keys(self.TIDYLINE_EXAMPLES || {})) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "example";
    button.textContent = name;
    button.addEventListener("click", () => loadText(name, self.TIDYLINE_EXAMPLES[name]));
    $("examples").append(button, " ");
  }
  $("file").addEventListener("change", () => {
    const file = $("file").files[0];
    if (file) loadFile(file);
    $("file").value = "";
  });
  $("open").addEventListener("click", () => $("file").click());
  // A file dropped anywhere on the page is opened; the drop zone lights up.
  const drop = $("drop");
  for (const type of ["dragenter", "dragover"]) {
    window.addEventListener(type, (e) => { e.preventDefault(); drop.classList.add("over"); });
  }
  window.addEventListener("dragleave", (e) => { if (!e.relatedTarget) drop.classList.remove("over"); });
  window.addEventListener("drop", (e) => {
    e.preventDefault();
    drop.classList.remove("over");
    const file = e.dataTransfer.files[0];
    if (file) loadFile(file);
  });
  $("use-paste").addEventListener("click", () => {
    const text = $("paste").value;
    if (text.trim()) loadText("pasted.svg", text);
  });
  $("options").addEventListener("submit", run);
  $("options").addEventListener("input", updateCommandLine);
  $("options").addEventListener("change", updateCommandLine);
  // The tolerance counts only when joins are kept, and the best fit only
  // for the drawing's own axis (a reload may restore either ticked).
  const joinsTicked = () => {
    $("fit-axis").disabled = document.querySelector('input[name="mode"]:checked').value !== "dominant";
    $("join-tolerance").disabled = !joinsKept();
  };
  $("options").addEventListener("change", joinsTicked);
  joinsTicked();
  $("angle").addEventListener("focus", () => { document.querySelector('input[value="constrain"]').checked = true; });
  $("cancel").addEventListener("click", cancel);
  $("highlight").addEventListener("change", () => { if (state.result) showViews(); });
  updateCommandLine();
  if (typeof createTidyline !== "function" || typeof tidylineWorker !== "function") {
    setStatus("The page is incomplete: tidyline.js is missing beside index.html. Build it with scripts/web.", "error");
    return;
  }
  startWorker();
}

setUp();
