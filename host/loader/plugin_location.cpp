/*
 * Works out the folder of the running program, lists the places a plug-in library may be relative
 * to it, and picks the first of those places that is a regular file. The candidate list and the
 * search are separate, so a caller can report every place that was looked at when none matched.
 */
#include "host/loader/plugin_location.h"

#include <system_error>

namespace fs = std::filesystem;

namespace host {

fs::path ProgramFolder(const char* argv0) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  // When /proc/self/exe cannot be read, argv0 is made absolute against the current directory
  // instead.
  if (error) self = fs::absolute(argv0 != nullptr ? argv0 : "", error);
  return self.parent_path();
}

std::vector<fs::path> PluginCandidates(const fs::path& folder, int buildDepth) {
  fs::path buildRoot = folder;
  // For example, a folder of <build>/host/demo with depth 2 gives <build>/host/demo/../.., which
  // normalises to <build>.
  for (int i = 0; i < buildDepth; ++i) buildRoot /= "..";
  return {folder / kPluginFileName, (folder / ".." / "lib" / "tidyline" / kPluginFileName).lexically_normal(),
          (buildRoot / "plugin" / kPluginFileName).lexically_normal()};
}

fs::path FindPlugin(const std::vector<fs::path>& candidates) {
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    // The error_code overload makes an unreadable candidate count as absent instead of throwing.
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace host
