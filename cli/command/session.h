// The plug-in as the command drives it: loaded once, started, asked for the
// parameters of its filter (the mode dialog or a held key), told to run it as
// often as needed, and shut down. A message that fails is described by the
// plug-in's own error report: the sentence and code its error dialog showed.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/core/keyboard.h"
#include "host/loader/plugin.h"
#include "tidyline/result.h"

namespace tl::cli {

/// What one message answered.
struct Outcome {
  tl::ResultCode code = tl::kNoError;
  std::string sentence;   // the error dialog's sentence, or empty when none was shown
  std::string code_text;  // the error dialog's code ("NESS", "-108"), or the host's description

  bool ok() const { return code == tl::kNoError; }
  bool cancelled() const { return code == tl::kUserCancelled; }
  /// "The selection is not valid for this filter. (code !sel)"
  std::string Message() const;
};

class Session {
 public:
  /// Opens the library. Empty, or the reason it cannot be loaded.
  std::string Load(const std::filesystem::path& library);

  Outcome Startup();
  /// The plug-in's first filter, after Startup; null when it installed none.
  tl::FilterHandle Filter() const { return filter_; }

  /// "AI Get Parameters" with `keys` held down (released afterwards).
  Outcome ChooseParameters(host::ModifierKeys keys);
  /// The mode in the filter's parameters block, once there is one.
  std::optional<std::int16_t> Mode() const;
  /// "AI Go" with the parameters kept from ChooseParameters.
  Outcome Apply();
  Outcome About();
  /// Sends "Shutdown" if the plug-in was started and not yet shut down.
  Outcome Shutdown();

  host::Plugin& plugin() { return plugin_; }

 private:
  Outcome Describe(tl::ResultCode code, std::size_t dialogs_before) const;

  host::Plugin plugin_;
  tl::FilterHandle filter_ = nullptr;
  bool started_ = false;
};

}  // namespace tl::cli
