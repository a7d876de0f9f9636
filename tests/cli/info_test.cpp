// What the command says about itself and the plug-in.
#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

using InfoTest = CommandTest;

// The project's version, as the command and the plug-in's version block give it.
const std::string kVersion = std::to_string(TIDYLINE_VERSION_MAJOR) + "." + std::to_string(TIDYLINE_VERSION_MINOR) +
                             "." + std::to_string(TIDYLINE_VERSION_PATCH) + "." +
                             std::to_string(TIDYLINE_VERSION_TWEAK);

TEST_F(InfoTest, HelpVersionFiltersAndAbout) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {{"--help"},
       {"Usage: tidyline", "-o,--output", "--in-place", "--mode", "--constrain-angle", "--select", "--exclude",
        "--precision", "--each", "--jobs", "--key",
        "--interactive", "--prefs", "--plugin", "TIDYLINE_PLUGIN", "--until-square", "--tolerance", "--max-passes",
        "--report[=json]", "--compare", "--no-progress", "--list-filters", "--about", "--version", "Exit status",
        "XDG_CONFIG_HOME"}},
      {{"--version"}, {"tidyline " + kVersion + "\n", "plug-in: ", "Tidyline.so (version " + kVersion + ",",
                       "entry point PluginMain"}},
      {{"--list-filters"}, {"Paths > Tidyline\n"}},
      {{"--about"}, {"About Tidyline\n", "  Tidyline, v " + std::to_string(TIDYLINE_VERSION_MAJOR) + "\n",
                     "  www.example.com\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    for (const std::string& text : c.shown) EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
  }
}

TEST_F(InfoTest, ThePluginComesFromTheOptionOrTheEnvironment) {
  EXPECT_EQ(Run({"--list-filters", "--plugin", "elsewhere/Tidyline.so"}).status, 5);
  const Result result = Run({"--list-filters"}, "", {{"TIDYLINE_PLUGIN", "elsewhere/Tidyline.so"}});
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.err.find("elsewhere/Tidyline.so"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tidyline_cli_test
