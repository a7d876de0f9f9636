/*
 * Readies the plug-in for a run. StartPlugin finds the library (the --plugin option first,
 * otherwise a search beside the program) and loads it. It then sets the preference file and the
 * constrain-angle preference, installs whoever answers dialogs, and sends Startup. Each failure
 * prints one line to the error stream and returns an exit status; nullopt means carry on.
 * ChooseMode comes after a successful start. It does nothing once context.mode is set; otherwise
 * it sends "AI Get Parameters" with the keys from --keys held, and stores the mode the plug-in
 * kept.
 */
#include "command/start.h"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command/batch_user.h"
#include "command/exit_status.h"
#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/recording.h"
#include "host/dialogs/terminal_keys.h"
#include "host/dialogs/terminal_user.h"
#include "host/loader/plugin_location.h"
#include "host/suites/preference.h"

namespace fs = std::filesystem;

namespace tl::cli {

namespace {

// The command is <build>/cli/tidyline in the build tree.
std::vector<fs::path> PluginCandidates(const char* argv0) { return host::PluginCandidates(host::ProgramFolder(argv0), 1); }

// Names other than these four are ignored and repeats do nothing, so {"shift", "ctrl", "shift"}
// sets shift and control only.
host::ModifierKeys KeysFrom(const std::vector<std::string>& names) {
  host::ModifierKeys keys;
  for (const std::string& name : names) {
    if (name == "shift") keys.shift = true;
    if (name == "alt") keys.alt = true;
    if (name == "ctrl") keys.control = true;
    if (name == "win") keys.windows = true;
  }
  return keys;
}

// Single keys when the answers come from the terminal itself; lines from a
// pipe or a file, as scripts give them.
std::shared_ptr<host::DialogUser> PersonAtTheTerminal(Streams io) {
  // Single keys are read only when input is the process's own std::cin and stdin is a terminal.
  // Any other stream, or a redirected stdin, gets line answers.
  if (&io.in == &std::cin && host::IsTerminal(STDIN_FILENO))
    return std::make_shared<host::TerminalUser>(std::make_unique<host::KeyAnswers>(STDIN_FILENO, io.err), io.err);
  return std::make_shared<host::TerminalUser>(io.in, io.err);
}

}  // namespace

fs::path PluginPath(const Options& options, const char* argv0) {
  // An explicit path is returned without checking it; Load reports it if it cannot be opened.
  if (!options.plugin.empty()) return options.plugin;
  return host::FindPlugin(PluginCandidates(argv0));
}

std::optional<int> StartPlugin(const Options& options, const char* argv0, Streams io, Session& session) {
  const fs::path library = PluginPath(options, argv0);
  if (library.empty()) {
    std::string looked;
    // The candidates are gathered again here only to list them in the message.
    for (const fs::path& candidate : PluginCandidates(argv0)) looked += "\n  " + candidate.string();
    fmt::print(io.err, "tidyline: cannot find the plug-in {}; looked at:{}\nGive its place with --plugin or TIDYLINE_PLUGIN.\n",
               host::kPluginFileName, looked);
    return kExitPluginProblem;
  }
  if (const std::string error = session.Load(library); !error.empty()) {
    fmt::print(io.err, "tidyline: cannot load the plug-in {}: {}\n", library.string(), error);
    return kExitPluginProblem;
  }
  // Preferences and the dialog user are set after loading but before Startup, so they are already
  // in place when the plug-in starts.
  if (!options.preferences.empty()) host::SetPreferenceFile(options.preferences);
  if (options.constrain_angle) host::SetHostPreference(host::kConstrainAngleKey, *options.constrain_angle);
  // Outside --interactive, a BatchUser holding options.mode answers every dialog.
  if (options.interactive)
    host::SetDialogUser(PersonAtTheTerminal(io));
  else
    host::SetDialogUser(std::make_shared<BatchUser>(options.mode));

  const Outcome started = session.Startup();
  if (!started.ok()) {
    fmt::print(io.err, "tidyline: the plug-in did not start: {}\n", started.Message());
    // A failed start is still followed by Shutdown, because Startup marked the session as started.
    session.Shutdown();
    return kExitPluginProblem;
  }
  return std::nullopt;
}

std::optional<int> ChooseMode(RunContext& context) {
  if (context.mode) return std::nullopt;
  if (context.session.Filter() == nullptr) {
    context.Say("tidyline: the plug-in installed no filter\n");
    return kExitPluginProblem;
  }
  // Progress is paused only for the parameters call and resumed whatever the answer.
  context.progress.Pause();
  const Outcome chosen = context.session.ChooseParameters(KeysFrom(context.options.keys));
  context.progress.Resume();
  if (chosen.cancelled()) {
    context.Say("tidyline: cancelled in the mode dialog; nothing was written\n");
    return kExitCancelled;
  }
  if (!chosen.ok()) {
    context.Say("tidyline: {}\n", chosen.Message());
    return kExitFilterFailed;
  }
  // ShownDialogsNamed covers every dialog shown so far. If --mode was given and no mode dialog
  // ever appeared, a held key picked the mode and --mode went unused.
  if (context.options.mode && host::ShownDialogsNamed(kModeDialogName).empty())
    context.Say("tidyline: warning: the held key chose the mode without the dialog; --mode was not used\n");
  // When the parameters block is missing or shorter than two bytes, the horizontal-and-vertical
  // mode is used.
  context.mode = context.session.Mode().value_or(tl::kModeHorizontalVertical);
  return std::nullopt;
}

}  // namespace tl::cli
