/*
 * Implements the shared fixture: SetUp resets the host, makes a fresh temporary folder holding
 * this test's preference file, and loads the plug-in library without sending it any message.
 * RestartHost closes the library and resets the host like TearDown does, but points the host at
 * the same preference file again, so whatever a shutdown wrote is read by the next start-up.
 * Globals and FirstFilter ask the host for what it holds rather than reading the plug-in.
 */
#include "tests/support/plugin_test.h"

#include <fstream>
#include <random>
#include <sstream>

#include "host/core/reset.h"
#include "host/suites/blocks.h"
#include "host/suites/filter.h"
#include "host/suites/preference.h"
#include "host/suites/tables.h"

namespace tidyline_test {

std::filesystem::path PluginLibrary() { return TIDYLINE_PLUGIN_PATH; }

void PluginTest::SetUp() {
  host::ResetHost();
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::random_device random;
  // The random number keeps two runs of the same test suite from sharing a folder and its
  // preference file.
  folder = std::filesystem::temp_directory_path() /
           ("tidyline-" + std::string{test->test_suite_name()} + "-" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  preferences = folder / "preferences";
  host::SetPreferenceFile(preferences);
  const std::string error = plugin.Load(PluginLibrary());
  // A fatal failure here stops the test before its body runs.
  ASSERT_EQ(error, "");
}

void PluginTest::TearDown() {
  plugin.Close();
  host::ResetHost();
  // This overload reports a failed removal in the error code instead of throwing out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void PluginTest::RestartHost() {
  plugin.Close();
  host::ResetHost();
  // ResetHost forgets the preference file, so it must be set again before the library is loaded.
  host::SetPreferenceFile(preferences);
  ASSERT_EQ(plugin.Load(PluginLibrary()), "");
}

tidyline::PluginGlobals* PluginTest::Globals() const {
  return static_cast<tidyline::PluginGlobals*>(host::FindBlock(tl::kGlobalsBlockName));
}

tl::FilterHandle PluginTest::FirstFilter() const {
  const auto filters = host::InstalledFilters();
  // This is null when the host lists no filter.
  return filters.empty() ? nullptr : filters.front().handle;
}

void PluginTest::WritePreferences(const std::string& text) const {
  std::ofstream out{preferences, std::ios::binary};
  out << text;
}

std::string PluginTest::ReadPreferences() const {
  std::ifstream in{preferences, std::ios::binary};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tidyline_test
