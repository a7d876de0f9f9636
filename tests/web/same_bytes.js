// The page's module gives the native command's bytes: for each case, the
// same input and options through build/web/tidyline.js (in Node) and through
// the native `tidyline`, compared byte for byte: the drawing written, what
// was printed on standard output and standard error, and the exit status.
//
//   node tests/web/same_bytes.js --module build/web/tidyline.js \
//        --command build/debug/cli/tidyline [--root .] [--only examples|sample]
//
// The cases: the bundled examples in every mode, with --until-square, --each,
// --keep-joins, --square-all, --precision 2 and layer: selections, and
// --fit-axis; the options that take no
// INPUT (--version...); then the fixed sample of Fritzing's
// and Inkscape's drawings that bench/same_output.sh uses, in every mode.
// Prints each difference and a last line "N passed, N failed"; exit status 1
// on any difference, or when the module, the command or the sample is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync, spawnSync } = require("child_process");

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const root = path.resolve(option("--root", path.join(__dirname, "..", "..")));
const modulePath = path.resolve(option("--module", path.join(root, "build", "web", "tidyline.js")));
const command = path.resolve(option("--command", path.join(root, "build", "debug", "cli", "tidyline")));
const only = option("--only", "");

function fail(message) {
  console.error("same_bytes: " + message);
  console.log("0 passed, 1 failed");
  process.exit(1);
}
if (!fs.existsSync(modulePath)) fail(modulePath + " is missing: build the page with scripts/web");
if (!fs.existsSync(command)) fail(command + " is missing: build the native command first");

const modes = ["hv", "constrain", "dominant", "collapse"];

// The examples: every mode alone and with each way of working, and the
// README's layer selections.
function exampleCases() {
  const cases = [];
  const examples = fs.readdirSync(path.join(root, "examples")).filter((f) => f.endsWith(".svg")).sort();
  if (examples.length === 0) fail("no examples found in " + path.join(root, "examples"));
  const ways = [[], ["--until-square"], ["--each"], ["--keep-joins"], ["--square-all"], ["--precision", "2"],
                ["--report=json"]];
  for (const file of examples) {
    for (const mode of modes) {
      for (const way of ways) {
        const args = ["--mode", mode].concat(way);
        if (mode === "constrain") args.push("--constrain-angle", "30");
        cases.push({ file: path.join("examples", file), args });
      }
    }
  }
  const selections = [
    ["floor_plan.svg", ["--select", "layer:walls", "--mode", "hv", "--until-square", "--report"]],
    ["floor_plan.svg", ["--select", "layer:walls", "--mode", "hv", "--keep-joins", "--join-tolerance", "6", "--report=json"]],
    ["village.svg", ["--mode", "dominant", "--each", "--keep-joins", "--until-square", "--report"]],
    ["village.svg", ["--mode", "dominant", "--each", "--square-all", "--fit-axis", "--report=json"]],
    ["floor_plan.svg", ["--exclude", "layer:furniture", "--exclude", ".window", "--mode", "hv", "--precision", "2"]],
    ["floor_plan.svg", ["--select", ".wall", "--select", ".window", "--mode", "dominant"]],
    ["village.svg", ["--select", "layer:buildings", "--mode", "dominant", "--each", "--until-square", "--report=json"]],
    ["footprints.svg", ["--mode", "constrain", "--constrain-angle", "17.5", "--until-square", "--precision", "2"]],
    ["floor_plan.svg", ["--select", "layer:nowhere", "--mode", "hv"]],
  ];
  for (const [file, args] of selections) cases.push({ file: path.join("examples", file), args });
  // A file the command refuses: the same sentence and status.
  cases.push({ file: path.join("examples", "icon.svg"), args: ["--mode", "hv"], cut: 200 });
  // Compressed bytes: the command unpacks them; the module has no zlib (the
  // page unpacks an .svgz first) and refuses them with a sentence that says so.
  cases.push({ file: path.join("examples", "icon.svg"), args: ["--mode", "hv"], gzip: true,
               refused: "reads no gzip-compressed files: unpack the .svgz first" });
  // Options that take no INPUT: the module runs them alone, as one types them.
  for (const alone of [["--version"], ["--help"], ["--about"], ["--list-filters"]]) cases.push({ args: alone });
  return cases;
}

// The same files as bench/same_output.sh's fixed sample, listed the same way.
function sampleCases() {
  const listing = execFileSync("bash", ["-c",
    "find /usr/share/fritzing /usr/share/inkscape -name '*.svg' 2>/dev/null | sort | awk 'NR % 40 == 1'"],
    { encoding: "utf8" });
  const files = listing.split("\n").filter(Boolean);
  if (files.length < 100) fail("the sample of Fritzing's and Inkscape's drawings has " + files.length +
                               " files; install fritzing-parts and inkscape (scripts/deps.sh web)");
  const cases = [];
  for (const file of files) for (const mode of modes) cases.push({ file, args: ["--mode", mode] });
  return cases;
}

function same(a, b) {
  if (a === null || b === null) return a === b;
  return Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

(async () => {
  const createTidyline = require(modulePath);
  const m = await createTidyline();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tidyline-same-bytes-"));
  // The native run sees the module's paths under `work`, so that messages
  // naming the files read the same once `work` is taken off.
  fs.mkdirSync(path.join(work, "in"));
  fs.mkdirSync(path.join(work, "out"));
  const input = path.join(work, "in", "drawing.svg");
  const output = path.join(work, "out", "drawing.svg");
  const cases = [];
  if (only !== "sample") cases.push(...exampleCases());
  if (only !== "examples") cases.push(...sampleCases());
  let passed = 0;
  let failed = 0;
  for (const c of cases) {
    if (!c.file) {
      const native = spawnSync(command, c.args, { encoding: "buffer" });
      const web = m.straighten(new Uint8Array(0), c.args);
      const differences = [];
      if (native.status !== 0 || web.status !== 0) differences.push(`exit status ${web.status}, natively ${native.status}, not 0`);
      if (web.output !== null) differences.push("a drawing was written");
      if (!web.stdout.trim()) differences.push("nothing on standard output");
      // --version names the plug-in's file: the module's is its own.
      const plugin = (text) => text.replace(/^plug-in: .* \(/m, "plug-in: FILE (");
      if (plugin(web.stdout) !== plugin(native.stdout.toString("utf8"))) differences.push("standard output");
      if (web.stderr !== native.stderr.toString("utf8")) differences.push("standard error");
      if (differences.length) {
        failed++;
        console.log(`differs: tidyline ${c.args.join(" ")}: ${differences.join(", ")}`);
      } else {
        passed++;
      }
      continue;
    }
    let bytes = fs.readFileSync(path.isAbsolute(c.file) ? c.file : path.join(root, c.file));
    if (c.gzip) bytes = zlib.gzipSync(bytes);
    if (c.cut) bytes = bytes.subarray(0, c.cut);
    fs.writeFileSync(input, bytes);
    fs.rmSync(output, { force: true });
    const native = spawnSync(command, [input, "-o", output, "--prefs", path.join(work, "preferences"),
                                       "--no-progress"].concat(c.args), { encoding: "buffer" });
    const nativeOutput = fs.existsSync(output) ? fs.readFileSync(output) : null;
    const strip = (text) => text.toString("utf8").split(work).join("");
    const web = m.straighten(new Uint8Array(bytes), ["--no-progress"].concat(c.args));
    const differences = [];
    if (c.refused) {
      if (web.status !== 4 || web.output !== null || !web.stderr.includes(c.refused)) {
        differences.push(`the module did not refuse it (exit status ${web.status}, saying ${JSON.stringify(web.stderr)})`);
      }
      if (native.status !== 0) differences.push(`the command did not read it (exit status ${native.status})`);
    } else {
      if (web.status !== native.status) differences.push(`exit status ${web.status}, natively ${native.status}`);
      if (!same(web.output, nativeOutput)) differences.push("the drawing written");
      if (web.stdout !== strip(native.stdout)) differences.push("standard output");
      if (web.stderr !== strip(native.stderr)) differences.push("standard error");
    }
    if (differences.length) {
      failed++;
      const what = c.gzip ? " (gzip-compressed)" : c.cut ? ` (its first ${c.cut} bytes)` : "";
      console.log(`differs: ${c.file}${what} ${c.args.join(" ")}: ${differences.join(", ")}`);
    } else {
      passed++;
    }
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((error) => fail(String(error && error.stack || error)));
