// Before the module starts (--pre-js): the command's environment in the
// in-memory file system. The plug-in is the one linked in (wasm/module.cpp),
// the preference file lives under /config.
Module["preRun"] = (Module["preRun"] || []).concat(function () {
  ENV["TIDYLINE_PLUGIN"] = "/tidyline/Tidyline.so";
  ENV["XDG_CONFIG_HOME"] = "/config";
  ENV["HOME"] = "/home/web";
});
