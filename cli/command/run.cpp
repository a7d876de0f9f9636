/*
 * Carries the tidyline command from parsed options to an exit status. --version, --list-filters
 * and --about are handled before any file checks, so they need no input. A straightening run first
 * checks the file names or plans the batch, then starts the plug-in once, straightens one file or
 * every batch task through the same session, and shuts the session down. A failed shutdown only
 * warns and never changes the status. The progress bar on standard error is paused while the
 * plug-in starts and is wiped before the function returns.
 */
#include "command/run.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <string>
#include <utility>
#include <vector>

#include "command/batch.h"
#include "command/context.h"
#include "command/exit_status.h"
#include "command/file_run.h"
#include "command/plugin_location.h"
#include "command/start.h"
#include "files/atomic_write.h"
#include "host/dialogs/recording.h"
#include "host/resources/resource_error.h"
#include "host/suites/filter.h"

namespace fs = std::filesystem;

namespace tl::cli {

namespace {

// Only filters that belong to the loaded plug-in are listed.
int ListOrAbout(const Options& options, const char* argv0, Streams io) {
  Session session;
  if (std::optional<int> failed = StartPlugin(options, argv0, io, session)) return *failed;
  int status = kExitOk;
  if (options.list_filters) {
    for (const host::InstalledFilter& filter : host::InstalledFilters())
      if (filter.plugin == session.plugin().Ref()) fmt::print(io.out, "{} > {}\n", filter.category, filter.title);
  }
  if (options.about) {
    // Only the dialogs that About adds after this count are printed.
    const std::size_t before = host::ShownDialogs().size();
    const Outcome about = session.About();
    for (std::size_t i = before; i < host::ShownDialogs().size(); ++i) {
      const host::ShownDialog& dialog = host::ShownDialogs()[i];
      // With --interactive the dialog was already shown to the person, so nothing is repeated.
      if (options.interactive) continue;  // the person has seen it
      fmt::print(io.out, "{}\n", dialog.caption);
      for (const host::ShownItem& item : dialog.items) {
        if (item.kind != host::ItemKind::kStaticText || item.text.empty()) continue;
        std::string text;
        // Each '\r' in dialog text starts a new line with the same indent, so "a\rb" prints as "
        // a" and "  b".
        for (char c : item.text) text += c == '\r' ? std::string("\n  ") : std::string(1, c);
        fmt::print(io.out, "  {}\n", text);
      }
    }
    if (!about.ok()) {
      fmt::print(io.err, "tidyline: {}\n", about.Message());
      status = kExitFilterFailed;
    }
    // An About that succeeds but shows no dialog still counts as a failure.
    if (host::ShownDialogs().size() == before && about.ok()) {
      fmt::print(io.err, "tidyline: the plug-in showed no about box\n");
      status = kExitFilterFailed;
    }
  }
  // A failed shutdown is reported as a warning and leaves the status as it was.
  const Outcome stopped = session.Shutdown();
  if (!stopped.ok()) fmt::print(io.err, "tidyline: warning: at shutdown: {}\n", stopped.Message());
  return status;
}

// The command line's files make sense together: the output is not the input
// (unless --in-place) and the comparison is neither.
std::optional<int> CheckFiles(const Options& options, Streams io) {
  const bool to_stdout = options.ToStandardOutput();
  // With output to standard output there is no output file that could clash with the input.
  if (!to_stdout && !options.in_place && files::SameFile(options.input(), options.output)) {
    fmt::print(io.err, "tidyline: {} is the input; use --in-place to replace it\n", options.output.string());
    return kExitUsage;
  }
  // The comparison file is checked against the output both by equal path text and by SameFile.
  if (!options.compare.empty() &&
      (files::SameFile(options.compare, options.input()) || (!to_stdout && options.compare == options.output) ||
       (!to_stdout && files::SameFile(options.compare, options.output)))) {
    fmt::print(io.err, "tidyline: --compare must name a file other than the input and the output\n");
    return kExitUsage;
  }
  return std::nullopt;
}

// Returns kExitOk even when the plug-in is missing or cannot be loaded; those cases are printed on
// the output.
int Version(const Options& options, const char* argv0, Streams io) {
  fmt::print(io.out, "tidyline {}\n", TIDYLINE_VERSION);
  const fs::path library = PluginPath(options, argv0);
  if (library.empty()) {
    fmt::print(io.out, "plug-in: {} not found\n", kPluginFileName);
    return kExitOk;
  }
  host::Plugin plugin;
  if (const std::string error = plugin.Load(library); !error.empty()) {
    fmt::print(io.out, "plug-in: {} (cannot be loaded: {})\n", library.string(), error);
    return kExitOk;
  }
  std::string version = "unknown version";
  // A plug-in without a readable version resource is shown as "unknown version".
  try {
    const auto parts = plugin.Ref()->resources->Version().fixed.FileVersion();
    version = fmt::format("version {}.{}.{}.{}", parts[0], parts[1], parts[2], parts[3]);
  } catch (const host::ResourceError&) {
  }
  fmt::print(io.out, "plug-in: {} ({}, entry point {})\n", plugin.Ref()->library.string(), version,
             plugin.EntryPointName());
  plugin.Close();
  return kExitOk;
}

}  // namespace

// A run: the plug-in loaded and started once, then each file through it.
int Run(const Options& options, const char* argv0, Streams io, std::function<void(double)> on_progress) {
  if (options.version) return Version(options, argv0, io);
  if (options.list_filters || options.about) return ListOrAbout(options, argv0, io);
  // Both flags choose the mode, so giving both is a usage error.
  if (options.interactive && options.mode) {
    fmt::print(io.err, "tidyline: --mode and --interactive both choose the mode; give one (see --help)\n");
    return kExitUsage;
  }
  std::vector<FileTask> tasks;
  if (options.batch) {
    if (const std::optional<std::string> wrong = PlanBatch(options, tasks)) {
      fmt::print(io.err, "tidyline: {} (see --help)\n", *wrong);
      return kExitUsage;
    }
  } else if (const std::optional<int> wrong = CheckFiles(options, io)) {
    return *wrong;
  }

  // Drawn on descriptor 2, standard error, and off with --interactive, whose dialogs use the same
  // stream.
  Progress progress(options.progress && !options.interactive, 2, std::move(on_progress));
  Session session;
  // The bar is paused while the plug-in starts. On an early return, the destructor's Finish wipes
  // it.
  progress.Pause();
  if (std::optional<int> failed = StartPlugin(options, argv0, io, session)) return *failed;
  progress.Resume();
  RunContext context{options, io, session, progress, std::nullopt, 0, 1, {}};
  const int status = options.batch ? RunBatch(context, tasks)
                                   : StraightenFile(context, {options.input(), options.output}).status;
  // The session is shut down once, after every file has gone through it.
  const Outcome stopped = session.Shutdown();
  if (!stopped.ok()) context.Say("tidyline: warning: at shutdown: {}\n", stopped.Message());
  // Wipes the bar before returning; the destructor would do the same.
  progress.Finish();
  return status;
}

}  // namespace tl::cli
