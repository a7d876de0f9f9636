// The exit statuses of the `tidyline` command.
#pragma once

namespace tl::cli {

inline constexpr int kExitOk = 0;
/// The filter reported an error (its sentence and code are on standard error).
inline constexpr int kExitFilterFailed = 1;
/// The command line is wrong, or names ids that the file does not have.
inline constexpr int kExitUsage = 2;
/// The user cancelled the mode dialog; nothing was written.
inline constexpr int kExitCancelled = 3;
/// A file could not be read, parsed or written.
inline constexpr int kExitFileProblem = 4;
/// The plug-in could not be found, loaded or started.
inline constexpr int kExitPluginProblem = 5;
/// Many files: some could not be straightened (each is named with its
/// reason); the others were written.
inline constexpr int kExitSomeFailed = 6;

}  // namespace tl::cli
