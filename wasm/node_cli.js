// The npm package's command module (--pre-js; linked with NODERAWFS, so that
// paths are the real file system's and standard input, output and error are
// the process's own). The loader gives Module.tidylinePlugin, the path the
// linked-in plug-in stands for, with Tidyline.res beside it.
//
//   const m = createTidyline({ tidylinePlugin });
//   process.exitCode = m.runCommand(process.argv.slice(2));
Module["preRun"] = (Module["preRun"] || []).concat(function () {
  // The command reads HOME and XDG_CONFIG_HOME (its preference file) and
  // TIDYLINE_PLUGIN: the process's own environment, but for the plug-in,
  // which is the one linked in.
  for (var name in process.env) ENV[name] = process.env[name];
  ENV["TIDYLINE_PLUGIN"] = Module["tidylinePlugin"];
});

function tidylineCString(text) {
  var size = lengthBytesUTF8(text) + 1;
  var at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
}

Module["postRun"] = (Module["postRun"] || []).concat(function () {
  var at = tidylineCString(Module["tidylinePlugin"]);
  _tidyline_plugin_at(at);
  _free(at);
});

// Runs the command with `args` (without the program's name) and returns its
// exit status. What it prints goes straight to the process's descriptors.
Module["runCommand"] = function (args) {
  // NODERAWFS takes every standard stream for a terminal; the command draws
  // its progress bar only on a real one, as natively.
  var tty = require("tty");
  for (var fd = 0; fd < 3; fd++) {
    if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
  }
  var argv = ["tidyline"].concat(args.map(String));
  var pointers = argv.map(tidylineCString);
  var table = _malloc(4 * (pointers.length + 1));
  pointers.forEach(function (at, i) { HEAP32[(table >> 2) + i] = at; });
  HEAP32[(table >> 2) + pointers.length] = 0;
  try {
    return _tidyline_main(pointers.length, table);
  } finally {
    pointers.forEach(function (at) { _free(at); });
    _free(table);
  }
};
