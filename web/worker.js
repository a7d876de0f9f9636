// The worker that runs the command, so a large drawing never freezes the page.
//
// A page opened from the file system may not start a worker from a file, so
// the page builds the worker from a blob: the module's factory (createTidyline,
// from tidyline.js, which holds the WebAssembly itself) followed by this
// function's text. Nothing is fetched.
//
// Messages in:  {type: "run", id, input: ArrayBuffer, args: [strings]}
// Messages out: {type: "ready", help, version}
//               {type: "progress", id, fraction}
//               {type: "done", id, status, output: ArrayBuffer|null, stdout, stderr,
//                seconds: how long the command itself took}
//               {type: "failed", id, message}   (the module itself broke)
function tidylineWorker() {
  "use strict";
  let modulePromise = null;

  function describe(error) {
    return error && error.message ? error.message : String(error);
  }

  // One call of the command, inside the module.
  function straighten(m, input, args, onProgress) {
    const r = m.straighten(input, args, onProgress);
    return {
      status: r.status,
      output: r.output ? r.output : null,
      stdout: r.stdout || "",
      stderr: r.stderr || "",
    };
  }

  async function start() {
    const m = await createTidyline();
    const none = new Uint8Array(0);
    const help = straighten(m, none, ["--help"]);
    const version = straighten(m, none, ["--version"]);
    postMessage({ type: "ready", help: help.stdout, version: version.status === 0 ? version.stdout.trim() : "" });
    return m;
  }

  modulePromise = start().catch((error) => {
    postMessage({ type: "failed", id: null, message: "The page could not start Tidyline: " + describe(error) });
    return null;
  });

  onmessage = async (event) => {
    const job = event.data;
    if (job.type !== "run") return;
    const m = await modulePromise;
    if (!m) return;
    let last = -1;
    const onProgress = (fraction) => {
      // A few hundred messages at most, however often the module reports.
      const rounded = Math.floor(fraction * 200) / 200;
      if (rounded !== last) {
        last = rounded;
        postMessage({ type: "progress", id: job.id, fraction: rounded });
      }
    };
    try {
      const started = performance.now();
      const r = straighten(m, new Uint8Array(job.input), job.args, onProgress);
      const seconds = (performance.now() - started) / 1000;
      // Hand the output over without a copy when it owns its whole buffer (the
      // module's file system reads a file into a new array); else copy it first.
      let output = null;
      if (r.output) {
        const whole = r.output.byteOffset === 0 && r.output.byteLength === r.output.buffer.byteLength;
        output = whole ? r.output.buffer : r.output.slice().buffer;
      }
      postMessage({ type: "done", id: job.id, status: r.status, output, stdout: r.stdout, stderr: r.stderr, seconds },
                  output ? [output] : []);
    } catch (error) {
      postMessage({ type: "failed", id: job.id, message: "Tidyline stopped unexpectedly: " + describe(error) });
    }
  };
}
