// The npm package, installed from its tarball into an empty folder
// (tests/npm/try-package), against the native command:
//
//   node tests/npm/package_test.js --consumer FOLDER --native TIDYLINE [--root .]
//
// - `npx tidyline` and the native command run the same command line in two
//   folders holding the same files; their exit statuses, standard output and
//   error, and every file in the folders afterwards must be the same bytes:
//   the README's example, each example in each mode, -o -, many files into a
//   folder, --in-place, .svgz in and out, a damaged .svgz, wrong options, the
//   remembered mode, and bench/same_output.sh's sample of drawings;
// - the progress bar: drawn on a terminal (under `script`), not on a pipe;
// - the API, from CommonJS and from an ES module: the native bytes, the
//   report as an object, the messages and the status;
// - the SVGO plug-in: SVGO with only it gives what SVGO prints of the
//   native command's output, through optimize() and through svgo's own
//   command with a config file;
// - the TypeScript types, with tsc.
// Prints each difference and a last line "N passed, N failed".
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { createRequire } = require("module");
const { execFileSync, spawnSync } = require("child_process");

function option(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error(`package_test: ${name} is missing`);
    process.exit(2);
  }
  return path.resolve(process.argv[at + 1]);
}
const consumer = option("--consumer");
const native = option("--native");
const root = process.argv.includes("--root") ? option("--root") : path.resolve(__dirname, "..", "..");
const fromConsumer = createRequire(path.join(consumer, "consumer.js"));

let passed = 0;
let failed = 0;
function check(name, differences) {
  if (differences.length === 0) {
    passed++;
  } else {
    failed++;
    console.log(`differs: ${name}: ${differences.join("; ")}`);
  }
}

const modes = ["hv", "constrain", "dominant", "collapse"];
const examples = fs.readdirSync(path.join(root, "examples")).filter((f) => f.endsWith(".svg")).sort();
const sample = execFileSync("bash", ["-c",
  "find /usr/share/fritzing /usr/share/inkscape -name '*.svg' 2>/dev/null | sort | awk 'NR % 40 == 1'"],
  { encoding: "utf8" }).split("\n").filter(Boolean);
if (examples.length === 0) throw new Error("no examples in " + path.join(root, "examples"));
if (sample.length < 100) {
  console.error(`package_test: the sample of Fritzing's and Inkscape's drawings has ${sample.length} files; ` +
                "install fritzing-parts and inkscape (scripts/deps.sh web)");
  console.log("0 passed, 1 failed");
  process.exit(1);
}
function withMode(mode) {
  return mode === "constrain" ? ["--mode", mode, "--constrain-angle", "30"] : ["--mode", mode];
}

// Every file under `folder`, by its path from there, with its bytes.
function tree(folder) {
  const files = new Map();
  (function walk(at) {
    for (const entry of fs.readdirSync(path.join(folder, at), { withFileTypes: true })) {
      const name = path.join(at, entry.name);
      if (entry.isDirectory()) walk(name);
      else files.set(name, fs.readFileSync(path.join(folder, name)));
    }
  })("");
  return files;
}

function treeDifferences(a, b) {
  const differences = [];
  for (const [name, bytes] of a) {
    if (!b.has(name)) differences.push(`${name} only from npx`);
    else if (!bytes.equals(b.get(name))) differences.push(`${name} differs`);
  }
  for (const name of b.keys()) if (!a.has(name)) differences.push(`${name} only from the native command`);
  return differences;
}

// A folder for one case: the examples, a compressed drawing and a damaged
// one, the sample when asked, and a preference folder of its own.
let folders = 0;
function caseFolder(side, withSample) {
  const folder = path.join(consumer, "cases", String(folders), side);
  fs.mkdirSync(path.join(folder, "examples"), { recursive: true });
  for (const f of examples) fs.copyFileSync(path.join(root, "examples", f), path.join(folder, "examples", f));
  fs.mkdirSync(path.join(folder, "compressed"));
  const packed = zlib.gzipSync(fs.readFileSync(path.join(root, "examples", "icon.svg")));
  fs.writeFileSync(path.join(folder, "compressed", "icon.svgz"), packed);
  fs.writeFileSync(path.join(folder, "compressed", "cut.svgz"), packed.subarray(0, 100));
  if (withSample) {
    for (const file of sample) {
      const copy = path.join(folder, "sample", file);
      fs.mkdirSync(path.dirname(copy), { recursive: true });
      fs.copyFileSync(file, copy);
    }
  }
  return folder;
}

const npx = ["npx", ["--no-install", "tidyline"]];
// The package's command straightens many files one after another, the
// native one in as many processes as --jobs asks: the same bytes, messages
// and remembered mode either way.
function run(side, folder, args, input) {
  const [program, first] = side === "npx" ? npx : [native, []];
  return spawnSync(program, first.concat(args), {
    cwd: folder,
    input: input || "",
    env: { ...process.env, XDG_CONFIG_HOME: path.join(folder, "config") },
    maxBuffer: 1 << 28,
  });
}

// --version names the plug-in's file, which is each one's own.
const plugInFile = (text) => text.toString("utf8").replace(/^plug-in: .* \(/m, "plug-in: FILE (");

// The same command line through npx and natively, after `before` (a run
// whose preferences the case reads).
function commandCase(args, { before, input, sampleFiles } = {}) {
  const results = {};
  for (const side of ["npx", "native"]) {
    const folder = caseFolder(side, sampleFiles);
    if (before) run(side, folder, before);
    const r = run(side, folder, args, input);
    results[side] = { r, files: tree(folder) };
  }
  folders++;
  const a = results.npx;
  const b = results.native;
  const differences = [];
  if (a.r.status !== b.r.status) differences.push(`exit status ${a.r.status}, natively ${b.r.status}`);
  if (plugInFile(a.r.stdout) !== plugInFile(b.r.stdout)) differences.push("standard output");
  if (!a.r.stderr.equals(b.r.stderr)) {
    differences.push(`standard error ${JSON.stringify(a.r.stderr.toString().slice(0, 300))}, natively ` +
                     JSON.stringify(b.r.stderr.toString().slice(0, 300)));
  }
  differences.push(...treeDifferences(a.files, b.files));
  check("tidyline " + args.join(" "), differences);
  return results;
}

// --- the command ---------------------------------------------------------
const readme = ["examples/floor_plan.svg", "-o", "plan.svg", "--select", "layer:walls", "--mode", "hv",
                "--keep-joins", "--join-tolerance", "6"];
const done = commandCase(readme);
if (done.npx.r.status !== 0 || !done.npx.files.has("plan.svg")) check("the README's example", ["no plan.svg written"]);

for (const file of examples) {
  for (const mode of modes) commandCase([path.join("examples", file), "-o", "out.svg", "--report"].concat(withMode(mode)));
}
const commandLines = [
  [["examples/floor_plan.svg", "-o", "-", "--mode", "hv", "--precision", "2"]],
  [["examples/", "-o", "out/", "--mode", "dominant", "--jobs", "2", "--report=json"]],
  [["examples/village.svg", "examples/icon.svg", "-o", "out/", "--mode", "dominant", "--each", "--until-square"]],
  [["--in-place", "examples/icon.svg", "examples/village.svg", "compressed/icon.svgz", "--mode", "collapse"]],
  [["examples/floor_plan.svg", "-o", "plan.svgz", "--mode", "hv", "--keep-joins"]],
  [["compressed/icon.svgz", "-o", "-", "--mode", "hv"]],
  [["compressed/cut.svgz", "-o", "icon.svg", "--mode", "hv"]],
  [["examples/floor_plan.svg", "-o", "plan.svg", "--select", "layer:nowhere"]],
  [["examples/missing.svg", "-o", "plan.svg", "--mode", "hv"]],
  [["examples/floor_plan.svg", "-o", "examples/floor_plan.svg", "--mode", "hv"]],
  [["--no-such-option"]],
  [["--help"]],
  [["--version"]],
  [["--list-filters"]],
  // Without --mode the mode dialog opens on the one used last.
  [["examples/footprints.svg", "-o", "again.svg"], { before: ["examples/icon.svg", "-o", "first.svg", "--mode", "dominant"] }],
  // The dialogs answered from a pipe: constrain, then OK.
  [["examples/footprints.svg", "-o", "asked.svg", "--interactive", "--constrain-angle", "30"], { input: "2\n\n" }],
];
for (const [args, extra] of commandLines) commandCase(args, extra);
for (const mode of modes) {
  commandCase(["sample/", "-o", "out/", "--report"].concat(withMode(mode)), { sampleFiles: true });
}

// --- the progress bar ----------------------------------------------------
{
  // Big enough that the run lasts well past the second after which the bar
  // first shows.
  const folder = path.join(consumer, "cases", "bar");
  fs.mkdirSync(folder, { recursive: true });
  execFileSync("python3", [path.join(root, "bench", "generate_svg.py"), "--kind", "curves", "--segments", "2000000",
                           "-o", path.join(folder, "big.svg")], { stdio: "ignore" });
  const line = "npx --no-install tidyline big.svg -o terminal.svg --mode hv";
  const onTerminal = spawnSync("script", ["-qec", line, "/dev/null"], { cwd: folder, encoding: "utf8" });
  const onPipe = run("npx", folder, ["big.svg", "-o", "pipe.svg", "--mode", "hv"]);
  const differences = [];
  if (onTerminal.status !== 0) differences.push(`exit status ${onTerminal.status} on a terminal`);
  if (!/\r\[#*\.*\] +\d+%/.test(onTerminal.stdout)) {
    differences.push(`no bar on the terminal: ${JSON.stringify(onTerminal.stdout.slice(0, 200))}`);
  }
  if (!onTerminal.stdout.includes("\r\x1b[K")) differences.push("the bar was not wiped at the end");
  if (onPipe.stderr.length !== 0) differences.push(`a pipe got ${JSON.stringify(onPipe.stderr.toString().slice(0, 100))}`);
  execFileSync(native, ["big.svg", "-o", "native.svg", "--mode", "hv"], { cwd: folder });
  for (const f of ["terminal.svg", "pipe.svg"]) {
    if (!fs.readFileSync(path.join(folder, f)).equals(fs.readFileSync(path.join(folder, "native.svg")))) {
      differences.push(`${f} is not the native bytes`);
    }
  }
  check("the progress bar on a 2,000,000-segment drawing", differences);
}

// --- the API -------------------------------------------------------------
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tidyline-api-"));
// The native command's output, status and standard output for one file.
function nativeRun(file, args) {
  const output = path.join(work, "out.svg");
  fs.rmSync(output, { force: true });
  const r = spawnSync(native, [file, "-o", output, "--prefs", path.join(work, "preferences")].concat(args),
                      { maxBuffer: 1 << 28 });
  return { status: r.status, output: fs.existsSync(output) ? fs.readFileSync(output) : null, stdout: r.stdout };
}

const { straighten } = fromConsumer("tidyline");
const apiCases = [];
for (const file of examples) {
  for (const mode of modes) {
    apiCases.push([path.join(root, "examples", file), { mode, constrainAngle: mode === "constrain" ? 30 : undefined }]);
    apiCases.push([path.join(root, "examples", file), withMode(mode).concat(["--each", "--keep-joins"])]);
  }
}
apiCases.push([path.join(root, "examples", "floor_plan.svg"),
               { select: "layer:walls", mode: "hv", keepJoins: true, joinTolerance: 6 }]);
apiCases.push([path.join(root, "examples", "floor_plan.svg"),
               { select: [".wall", ".window"], exclude: "outer", mode: "dominant", untilSquare: true, precision: 2 }]);
for (const file of sample) for (const mode of modes) apiCases.push([file, withMode(mode)]);

const { commandLine } = fromConsumer("tidyline");
for (const [file, options] of apiCases) {
  const args = commandLine(options);
  const expected = nativeRun(file, args.concat(["--report=json"]));
  const bytes = fs.readFileSync(file);
  const differences = [];
  const fromBytes = straighten(bytes, options);
  if (fromBytes.status !== expected.status) differences.push(`status ${fromBytes.status}, natively ${expected.status}`);
  if ((fromBytes.output === null) !== (expected.output === null) ||
      (expected.output !== null && !Buffer.from(fromBytes.output).equals(expected.output))) {
    differences.push("the drawing from bytes");
  }
  if (expected.status === 0 && JSON.stringify(fromBytes.report) !== JSON.stringify(JSON.parse(expected.stdout))) {
    differences.push("the report");
  }
  if (path.dirname(file) === path.join(root, "examples")) {
    // A string gives a string: the same drawing.
    const fromText = straighten(bytes.toString("utf8"), options);
    if (typeof fromText.output !== "string" || fromText.output !== expected.output.toString("utf8")) {
      differences.push("the drawing from text");
    }
  }
  check(`straighten(${path.basename(file)}, ${JSON.stringify(options)})`, differences);
}

{
  // Compressed bytes are read as the command reads them; failures come back
  // as the command's status and sentence.
  const icon = fs.readFileSync(path.join(root, "examples", "icon.svg"));
  const packed = straighten(zlib.gzipSync(icon), { mode: "collapse" });
  const plain = straighten(icon, { mode: "collapse" });
  const nowhere = straighten(icon, { mode: "hv", select: "layer:nowhere" });
  const broken = straighten("<svg", { mode: "hv" });
  const differences = [];
  if (packed.status !== 0 || !packed.output.equals(plain.output)) differences.push("an .svgz's bytes");
  if (nowhere.status !== 2 || nowhere.output !== null || nowhere.messages.length !== 1 ||
      !nowhere.messages[0].includes('"nowhere"')) {
    differences.push(`a selection of nothing: ${JSON.stringify(nowhere)}`);
  }
  if (broken.status !== 4 || broken.output !== null || broken.messages.length === 0) {
    differences.push(`a broken drawing: ${JSON.stringify(broken)}`);
  }
  check("straighten: compressed input, a selection of nothing, a broken drawing", differences);
}

{
  // From an ES module, the API and the plug-in as named and default imports.
  const script = `
    import { straighten } from "tidyline";
    import tidyline from "tidyline/svgo";
    import fs from "fs";
    const r = straighten(fs.readFileSync(${JSON.stringify(path.join(root, "examples", "floor_plan.svg"))}, "utf8"),
                         { select: "layer:walls", mode: "hv", keepJoins: true, joinTolerance: 6 });
    process.stdout.write(JSON.stringify({ status: r.status, output: r.output, plugin: tidyline.name }));`;
  const r = spawnSync("node", ["--input-type=module", "-e", script], { cwd: consumer, encoding: "utf8" });
  const expected = nativeRun(path.join(root, "examples", "floor_plan.svg"), readme.slice(3));
  const differences = [];
  let got = null;
  try {
    got = JSON.parse(r.stdout);
  } catch (error) {
    differences.push(`no result: ${r.stderr.slice(0, 300)}`);
  }
  if (got && (got.status !== 0 || got.output !== expected.output.toString("utf8"))) differences.push("the drawing");
  if (got && got.plugin !== "tidyline") differences.push("the plug-in's name");
  check("import { straighten } from \"tidyline\" in an ES module", differences);
}

// --- the SVGO plug-in ----------------------------------------------------
const { optimize } = fromConsumer("svgo");
const plugin = fromConsumer("tidyline/svgo");
const svgoCases = [];
for (const file of examples) for (const mode of modes) svgoCases.push([file, { mode, constrainAngle: 30 }]);
svgoCases.push(["floor_plan.svg", { select: "layer:walls", mode: "hv", keepJoins: true, joinTolerance: 6 }]);
svgoCases.push(["village.svg", { select: "layer:buildings", mode: "dominant", each: true, untilSquare: true }]);
for (const [file, params] of svgoCases) {
  const input = path.join(root, "examples", file);
  const expected = nativeRun(input, commandLine(params));
  const differences = [];
  try {
    const got = optimize(fs.readFileSync(input, "utf8"), { plugins: [{ ...plugin, params }] }).data;
    if (got !== optimize(expected.output.toString("utf8"), { plugins: [] }).data) differences.push("the drawing");
  } catch (error) {
    differences.push(String(error.message));
  }
  check(`svgo with tidyline ${JSON.stringify(params)} on ${file}`, differences);
}
{
  // A failed run is an error naming the command's sentence.
  let thrown = null;
  try {
    optimize(fs.readFileSync(path.join(root, "examples", "icon.svg"), "utf8"),
             { plugins: [{ ...plugin, params: { select: "nothing-here" } }] });
  } catch (error) {
    thrown = error;
  }
  check("svgo with tidyline selecting nothing", thrown && thrown.status === 2 && thrown.message.includes("nothing-here")
    ? [] : [`no error with status 2: ${thrown}`]);
}
{
  // svgo's own command with a config file, the plug-in before the preset
  // and alone.
  const folder = path.join(consumer, "cases", "svgo");
  fs.mkdirSync(folder, { recursive: true });
  const input = path.join(root, "examples", "floor_plan.svg");
  const params = { select: "layer:walls", mode: "hv", keepJoins: true, joinTolerance: 6 };
  for (const [name, plugins] of [["alone", "[{ ...tidyline, params }]"],
                                 ["preset", "[{ ...tidyline, params }, \"preset-default\"]"]]) {
    fs.writeFileSync(path.join(folder, `${name}.config.mjs`),
      `import tidyline from "tidyline/svgo";\nconst params = ${JSON.stringify(params)};\n` +
      `export default { plugins: ${plugins} };\n`);
    const r = spawnSync("npx", ["--no-install", "svgo", "--config", `${name}.config.mjs`, "-i", input, "-o", `${name}.svg`],
                        { cwd: folder, encoding: "utf8" });
    const differences = [];
    if (r.status !== 0) differences.push(`exit status ${r.status}: ${r.stderr.slice(0, 300)}`);
    const expected = nativeRun(input, commandLine(params)).output.toString("utf8");
    const reference = optimize(expected, { plugins: name === "alone" ? [] : ["preset-default"] }).data;
    const got = fs.existsSync(path.join(folder, `${name}.svg`)) ? fs.readFileSync(path.join(folder, `${name}.svg`), "utf8") : "";
    if (got !== reference) differences.push(`the drawing (${got.length} characters, expected ${reference.length})`);
    check(`npx svgo --config ${name}.config.mjs`, differences);
  }
}

// --- the types -----------------------------------------------------------
{
  // What a TypeScript user writes compiles, under --strict, and a mode the
  // command does not have does not.
  const file = path.join(consumer, "types-check.ts");
  fs.writeFileSync(file, `
    import { straighten, commandLine, Options, Result } from "tidyline";
    import tidyline from "tidyline/svgo";
    const options: Options = { mode: "hv", keepJoins: true, joinTolerance: 6, select: ["layer:walls", ".wall"] };
    const text: string | null = straighten("<svg/>", options).output;
    const bytes: Uint8Array | null = straighten(new Uint8Array(0), ["--mode", "hv"]).output;
    const result: Result<string> = straighten("<svg/>");
    const status: number = result.status;
    const messages: string[] = result.messages;
    const report: unknown = result.report;
    const args: string[] = commandLine({ mode: "dominant", each: true });
    const plugin = { ...tidyline, params: { mode: "constrain", constrainAngle: 30 } as Options };
    // @ts-expect-error: no such mode
    straighten("<svg/>", { mode: "diagonal" });
    export { text, bytes, status, messages, report, args, plugin };
  `);
  const r = spawnSync("npx", ["--no-install", "tsc", "--noEmit", "--strict", "--esModuleInterop", "--module", "nodenext",
                              "--moduleResolution", "nodenext", "types-check.ts"], { cwd: consumer, encoding: "utf8" });
  check("the TypeScript types, with tsc --strict", r.status === 0 ? [] : [`tsc: ${(r.stdout + r.stderr).slice(0, 600)}`]);
}

fs.rmSync(work, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
