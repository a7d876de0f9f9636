// A test fixture that loads the real plug-in library through our host, with
// a fresh host state and a preference file of its own for every test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/loader/plugin.h"
#include "core/globals.h"

namespace tidyline_test {

/// The plug-in library this build made.
std::filesystem::path PluginLibrary();

class PluginTest : public ::testing::Test {
 protected:
  /// Resets the host, points the preference file into a fresh folder and
  /// loads the plug-in (no message sent).
  void SetUp() override;
  /// Closes the library, resets the host and removes the folder.
  void TearDown() override;

  /// As if the host quit and started again: the library is closed, the host
  /// forgets everything but the preference file, and the library is loaded anew.
  void RestartHost();

  /// The plug-in's globals block while the host holds one, else null.
  tidyline::PluginGlobals* Globals() const;
  /// The first filter the plug-in installed, or null.
  tl::FilterHandle FirstFilter() const;

  void WritePreferences(const std::string& text) const;
  std::string ReadPreferences() const;

  host::Plugin plugin;
  std::filesystem::path folder;       // removed after the test
  std::filesystem::path preferences;  // inside `folder`
};

}  // namespace tidyline_test
