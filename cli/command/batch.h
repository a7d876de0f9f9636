// Many files in one run: `tidyline IN... -o DIR/` or `--in-place IN...`. The
// plug-in is started and its mode chosen once; each file is then its own
// document, straightened as a host's "apply last filter" would. A file that
// fails is reported with its name and reason and the others go on; a
// summary counts the files done, unchanged, with nothing to straighten (not
// written, and no failure) and failed.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command/context.h"
#include "command/file_run.h"

namespace tl::cli {

/// The files of a batch and where each goes: a file into the output folder
/// under its own name, a folder's *.svg files (searched recursively) into
/// the same places under the output folder, or each onto itself with
/// --in-place. Returns the reason when the batch makes no sense (two files
/// bound for one place, an output that is an input, no files at all).
std::optional<std::string> PlanBatch(const Options& options, std::vector<FileTask>& tasks);

/// Straightens the tasks with the started plug-in (in --jobs processes) and
/// returns the exit status: 0 when every file was written, else
/// kExitSomeFailed, or the status of a failure that ends the whole run (the
/// mode dialog cancelled).
int RunBatch(RunContext& context, std::span<const FileTask> tasks);

}  // namespace tl::cli
