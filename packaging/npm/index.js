// The tidyline API: the command as a function, run over an in-memory file
// system by the same WebAssembly as `npx tidyline`.
//
//   const { straighten } = require("tidyline");
//   const r = straighten(svgText, { mode: "hv", select: "layer:walls", keepJoins: true });
//   r.status, r.output, r.report, r.messages, r.stdout, r.stderr
"use strict";
const path = require("path");
const createTidyline = require("./lib/tidyline-api.js");

const lib = path.join(__dirname, "lib");
let loaded = null;

// The module, compiled once, synchronously, at the first call.
function tidyline() {
  if (loaded === null) {
    const module = {
      tidylineResources: path.join(lib, "Tidyline.res"),
      locateFile: (name) => path.join(lib, name.endsWith(".wasm") ? "tidyline.wasm" : name),
    };
    createTidyline(module);
    if (typeof module.straighten !== "function") throw new Error("tidyline: the WebAssembly module did not start");
    loaded = module;
  }
  return loaded;
}

// An option's name as the command spells it: keepJoins -> --keep-joins.
function flag(name) {
  return "--" + name.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase());
}

/**
 * The command line for `options`: an array is taken as it is; an object
 * gives one option per key: true for a flag, a value, or an array of values
 * for an option given several times (select, exclude). `report: "text"`
 * asks for the text report; otherwise the JSON one is asked for.
 */
function commandLine(options) {
  if (options == null) return [];
  if (Array.isArray(options)) return options.map(String);
  if (typeof options !== "object") throw new TypeError("tidyline: options are an array of arguments or an object");
  const args = [];
  for (const [name, value] of Object.entries(options)) {
    if (value === undefined || value === null || value === false) continue;
    if (name === "report") {
      args.push(value === "text" ? "--report" : "--report=json");
    } else if (value === true) {
      args.push(flag(name));
    } else {
      for (const one of Array.isArray(value) ? value : [value]) args.push(flag(name), String(one));
    }
  }
  return args;
}

/**
 * Straightens one drawing. `input` is the SVG as a string, or its bytes
 * (gzip-compressed bytes are unpacked, as the command does). Gives back
 * { status, output, report, messages, stdout, stderr }: the command's exit
 * status, the drawing written (a string for a string, bytes for bytes;
 * null when none was written), the JSON report as an object, the lines on
 * standard error, and the command's standard output and error.
 */
function straighten(input, options) {
  const args = commandLine(options);
  if (!args.some((word) => word === "--report" || word.startsWith("--report="))) args.push("--report=json");
  const text = typeof input === "string";
  const bytes = text ? Buffer.from(input, "utf8") : input;
  if (!(bytes instanceof Uint8Array) && !(bytes instanceof ArrayBuffer))
    throw new TypeError("tidyline: the drawing is a string, a Buffer, a Uint8Array or an ArrayBuffer");
  const r = tidyline().straighten(new Uint8Array(bytes), args);
  let report = null;
  if (args.includes("--report=json") && r.stdout.trim()) {
    try {
      report = JSON.parse(r.stdout);
    } catch (error) {
      report = null;  // options that print something else (--help, --version)
    }
  }
  let output = null;
  if (r.output !== null) output = text ? Buffer.from(r.output).toString("utf8") : Buffer.from(r.output);
  return {
    status: r.status,
    output,
    report,
    messages: r.stderr.split("\n").filter((line) => line !== ""),
    stdout: r.stdout,
    stderr: r.stderr,
  };
}

module.exports = { straighten, commandLine };
