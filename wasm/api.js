// The module's interface, appended to the generated script (--post-js):
//
//   const m = await createTidyline();
//   const r = m.straighten(input, args, onProgress);
//
// input:      Uint8Array, the SVG file's bytes. An .svgz is decompressed by
//             the caller first (the browser's DecompressionStream, Node's
//             zlib); compressed bytes get the command's own error.
// args:       array of strings, the command's options, as on its command
//             line: ["--mode", "hv", "--select", "layer:walls", "--report=json"].
//             Not the input or -o: the module gives those, except where an
//             option takes no INPUT (--version, --help, --about,
//             --list-filters): then the command runs with the options alone
//             and `input` is not used.
// onProgress: optional function(fraction), fraction from 0 to 1, called as
//             the run moves from stage to stage (reading, straightening,
//             writing), synchronously on the module's thread.
// returns     {status, output, stdout, stderr}: the command's exit status
//             (0 done, 1 the filter failed, 2 wrong options, 4 a file could
//             not be read...), the straightened drawing as a Uint8Array or
//             null when none was written, and what the command printed.
//
// It runs the real command over an in-memory file system: the drawing is
// written to /in/drawing.svg and the command run with -o /out/drawing.svg.
// The plug-in's remembered mode lives in /config/tidyline/preferences, so a
// run without --mode uses the mode of the last one, as the command does.
// Calls may be repeated; each starts from a fresh host.
Module["straighten"] = function (input, args, onProgress) {
  var inPath = "/in/drawing.svg";
  var outPath = "/out/drawing.svg";
  args = (args || []).map(String);
  // These print and exit; the command refuses an INPUT beside them.
  var alone = args.some(function (word) {
    return word === "--version" || word === "--help" || word === "-h" || word === "--about" ||
           word === "--list-filters";
  });
  FS.mkdirTree("/in");
  FS.mkdirTree("/out");
  try { FS.unlink(outPath); } catch (e) {}
  if (!alone) FS.writeFile(inPath, input instanceof Uint8Array ? input : new Uint8Array(input));
  var argv = ["tidyline"].concat(alone ? [] : [inPath, "-o", outPath], args);
  var pointers = argv.map(function (word) {
    var size = lengthBytesUTF8(word) + 1;
    var at = _malloc(size);
    stringToUTF8(word, at, size);
    return at;
  });
  var table = _malloc(4 * (pointers.length + 1));
  pointers.forEach(function (at, i) { HEAP32[(table >> 2) + i] = at; });
  HEAP32[(table >> 2) + pointers.length] = 0;
  Module["tidylineProgress"] = typeof onProgress === "function" ? onProgress : null;
  var status;
  try {
    status = _tidyline_run(pointers.length, table);
  } finally {
    Module["tidylineProgress"] = null;
    pointers.forEach(function (at) { _free(at); });
    _free(table);
  }
  var output = null;
  try {
    output = FS.readFile(outPath);
    FS.unlink(outPath);
  } catch (e) {}
  try { FS.unlink(inPath); } catch (e) {}
  return {
    status: status,
    output: output,
    stdout: UTF8ToString(_tidyline_stdout()),
    stderr: UTF8ToString(_tidyline_stderr()),
  };
};
