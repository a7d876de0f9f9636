// The `tidyline` command from a parsed command line to its exit status.
#pragma once
#include <functional>
#include <iosfwd>

#include "command/options.h"

namespace tl::cli {

struct Streams {
  std::istream& in;   // answers of the person at --interactive
  std::ostream& out;  // the report, listings; the drawing with -o -
  std::ostream& err;  // messages, dialogs of --interactive
};

/// Runs the command; returns its exit status (command/exit_status.h).
/// `argv0` helps find the plug-in beside the program. `on_progress`, when
/// given, hears the fraction of the run done as it moves (command/progress.h).
int Run(const Options& options, const char* argv0, Streams streams, std::function<void(double)> on_progress = {});

}  // namespace tl::cli
