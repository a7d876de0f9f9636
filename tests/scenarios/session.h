// One scenario's host: a fresh host state, a folder of its own (preference
// file), the plug-in loaded, a scripted user in front of the dialogs, and
// the printing of what happened (messages, dialogs shown, the document).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/dialogs/script_user.h"
#include "host/loader/plugin.h"
#include "tests/scenarios/report.h"

namespace scenarios {

/// The host's constrain angle in every scenario (mode 2 reads it).
inline constexpr double kConstrainAngle = 12.0;

class Session {
 public:
  /// Starts scenario `name`: resets the host, empties the document, points
  /// the preference file into `work`/`name` (emptied first) and loads the plug-in.
  Session(Report& report, const std::filesystem::path& plugin, const std::filesystem::path& work,
          const std::string& name);
  /// Closes the plug-in, reports the window system's problems, ends the scenario.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Whether the plug-in loaded; a scenario stops when it did not.
  bool Loaded() const { return loaded_; }

  /// As if the host quit and started again: everything but the preference
  /// file is forgotten and the plug-in is loaded anew.
  bool Restart();

  /// Checks a message's answer, prints it, and returns it.
  std::int32_t Expect(std::int32_t result, std::int32_t expected, const std::string& what);

  /// From now on the user in front of the dialogs follows `script`
  /// (host/dialogs/script_user.h).
  void Script(const std::string& script);
  /// Checks that the script was followed to its end without a problem.
  void CheckScript();

  /// The first installed filter, or null (a failure).
  tl::FilterHandle Filter();
  /// The mode in the parameters block the host keeps for the filter; -1 without one.
  std::int32_t ParametersMode();

  /// Prints the messages sent since the last call.
  void PrintMessages();
  /// Prints the dialogs shown since the last call, and answers how many.
  std::size_t PrintDialogs();
  /// Prints every art object of the document with its segments and tags.
  void PrintDocument();

  /// The preference file's text ("" when it does not exist).
  std::string PreferenceText() const;

  host::Plugin plugin;
  Report& report;

 private:
  bool Load();

  std::filesystem::path library_;
  std::filesystem::path folder_;
  bool loaded_ = false;
  std::shared_ptr<host::ScriptUser> user_;
  std::size_t messagesPrinted_ = 0;
  std::size_t dialogsPrinted_ = 0;
};

}  // namespace scenarios
