// Where the command finds the plug-in library it loads.
#pragma once
#include <filesystem>
#include <vector>

namespace tl::cli {

/// The plug-in's file name on this system.
#ifdef _WIN32
inline constexpr const char kPluginFileName[] = "Tidyline.aip";
#else
inline constexpr const char kPluginFileName[] = "Tidyline.so";
#endif

/// The folder that holds this program.
std::filesystem::path ProgramFolder(const char* argv0);

/// The places looked at, in order, for a program in `folder`: beside it; the
/// installed layout (<prefix>/bin/tidyline with <prefix>/lib/tidyline/); the
/// build tree (<build>/cli/tidyline with <build>/plugin/).
std::vector<std::filesystem::path> PluginCandidates(const std::filesystem::path& folder);

/// The first candidate that exists, or empty.
std::filesystem::path FindPlugin(const std::filesystem::path& folder);

}  // namespace tl::cli
