// Where a program of ours finds the plug-in library it loads: beside itself,
// in the installed layout, or in the build tree it was built in.
#pragma once
#include <filesystem>
#include <vector>

namespace host {

/// The plug-in's file name on this system.
#ifdef _WIN32
inline constexpr const char kPluginFileName[] = "Tidyline.aip";
#else
inline constexpr const char kPluginFileName[] = "Tidyline.so";
#endif

/// The folder that holds this program (through /proc/self/exe, else argv[0]).
std::filesystem::path ProgramFolder(const char* argv0);

/// The places looked at, in order, for a program in `folder` that is built
/// `buildDepth` folders below its build tree's root (1 for <build>/cli/tidyline,
/// 2 for <build>/host/demo/tidyline-host): beside it; the installed layout
/// (<prefix>/bin/ with <prefix>/lib/tidyline/); the build tree's plugin/.
std::vector<std::filesystem::path> PluginCandidates(const std::filesystem::path& folder, int buildDepth);

/// The first of `candidates` that is a file, or empty.
std::filesystem::path FindPlugin(const std::vector<std::filesystem::path>& candidates);

}  // namespace host
