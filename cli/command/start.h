// The plug-in made ready for a run: found, loaded, told its preferences and
// who answers its dialogs, started; then, once, asked for its filter's
// parameters (a held key or the mode dialog).
#pragma once
#include <filesystem>
#include <optional>

#include "command/context.h"

namespace tl::cli {

/// The plug-in library the options name or the one found beside `argv0`;
/// empty when there is none.
std::filesystem::path PluginPath(const Options& options, const char* argv0);

/// The plug-in loaded, the dialog user in place and "Startup" sent. On
/// failure returns the exit status, having said why (and shut it down).
std::optional<int> StartPlugin(const Options& options, const char* argv0, Streams io, Session& session);

/// "AI Get Parameters": the user chooses the filter's mode once per run and
/// context.mode holds it. On failure or cancel returns the exit status,
/// having said why.
std::optional<int> ChooseMode(RunContext& context);

}  // namespace tl::cli
