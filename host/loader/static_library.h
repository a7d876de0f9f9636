// Plug-ins linked into the host's own program, for a platform where no
// library can be opened while the program runs (the browser). A program
// registers each one under the path it stands for, with its exported
// functions; the loader then "opens" that path as it would open the library,
// reads its resources from the .res file at the same place, and sends it the
// same messages. Native and Windows builds open real libraries and never
// use this.
#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace host {

/// Stands `exports` (name -> function) for the library at `path`. Returns
/// true, so that it can initialise a static.
bool RegisterStaticLibrary(const std::filesystem::path& path, std::map<std::string, void*> exports);

}  // namespace host
