// One file through the plug-in: read it, select, build the host's document,
// run the passes, store the results, write, report.
#pragma once
#include <filesystem>

#include "command/context.h"

namespace tl::cli {

/// A file to straighten and where its result goes ("-": standard output).
struct FileTask {
  std::filesystem::path input;
  std::filesystem::path output;
};

struct FileResult {
  int status = 0;          // exit status (command/exit_status.h)
  bool unchanged = false;  // written, byte for byte as read
  // Not written: the drawing holds nothing the plug-in can straighten (text,
  // pictures). One file among many is not a failure for it.
  bool nothing_to_straighten = false;
};

/// Straightens one file with the started plug-in, choosing the mode first if
/// the run has not chosen it yet. Says on standard error what went wrong.
FileResult StraightenFile(RunContext& context, const FileTask& task);

}  // namespace tl::cli
