#!/usr/bin/env node
// `npx tidyline`: the command, compiled to WebAssembly and run by Node over
// the real file system: the native command's options, messages, exit
// statuses and output bytes. --jobs runs the files one after another.
"use strict";
const path = require("path");
const createTidyline = require("../lib/tidyline-cli.js");

const lib = path.join(__dirname, "..", "lib");
const command = {
  // The linked-in plug-in stands for this library; its resources are the
  // Tidyline.res beside it.
  tidylinePlugin: path.join(lib, "Tidyline.so"),
  locateFile: (name) => path.join(lib, name.endsWith(".wasm") ? "tidyline.wasm" : name),
};
createTidyline(command);
process.exitCode = command.runCommand(process.argv.slice(2));
