// Before the npm package's in-memory module starts (--pre-js, with api.js
// after it): the command's environment as in the page (pre.js), and the
// plug-in's compiled resources read from the package's folder, whose path
// the loader gives as Module.tidylineResources.
Module["preRun"] = (Module["preRun"] || []).concat(function () {
  ENV["TIDYLINE_PLUGIN"] = "/tidyline/Tidyline.so";
  ENV["XDG_CONFIG_HOME"] = "/config";
  ENV["HOME"] = "/home/web";
  FS.mkdirTree("/tidyline");
  FS.writeFile("/tidyline/Tidyline.res", require("fs").readFileSync(Module["tidylineResources"]));
});
Module["postRun"] = (Module["postRun"] || []).concat(function () {
  var path = "/tidyline/Tidyline.so";
  var size = lengthBytesUTF8(path) + 1;
  var at = _malloc(size);
  stringToUTF8(path, at, size);
  _tidyline_plugin_at(at);
  _free(at);
});
