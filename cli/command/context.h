// What every step of a run shares: the options, the streams, the plug-in
// session, the progress bar and the mode once the user has chosen it.
#pragma once
#include <fmt/format.h>
#include <fmt/ostream.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "command/options.h"
#include "command/progress.h"
#include "command/run.h"
#include "command/session.h"

namespace tl::cli {

struct RunContext {
  const Options& options;
  Streams io;
  Session& session;
  Progress& progress;
  /// The mode of the filter's parameters, once "AI Get Parameters" has been
  /// answered: the filter is then applied again without a dialog, as a
  /// host's "apply last filter" does.
  std::optional<std::int16_t> mode;
  /// The share of the bar that the file in hand owns, and its name there
  /// ("3/120 plan.svg") when there are many files.
  double file_from = 0;
  double file_to = 1;
  std::string file_label;

  /// Prints a message on standard error with the bar out of the way.
  template <typename... Args>
  void Say(fmt::format_string<Args...> format, Args&&... args) {
    progress.Pause();
    fmt::print(io.err, format, std::forward<Args>(args)...);
    progress.Resume();
  }

  /// A stage of the file in hand, from `from` to `to` of its share.
  void Stage(const std::string& name, double from, double to) {
    const double width = file_to - file_from;
    progress.Stage(file_label.empty() ? name : file_label + ": " + name, file_from + from * width,
                   file_from + to * width);
  }
};

}  // namespace tl::cli
