// What the command says about itself and the plug-in.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

using InfoTest = CommandTest;

// The project's version, as the command and the plug-in's version block give it.
const std::string kVersion = std::to_string(TIDYLINE_VERSION_MAJOR) + "." + std::to_string(TIDYLINE_VERSION_MINOR) +
                             "." + std::to_string(TIDYLINE_VERSION_PATCH) + "." +
                             std::to_string(TIDYLINE_VERSION_TWEAK);

// Each information option runs alone; it must exit 0, and every fragment must appear somewhere in
// standard output, in any order and among any other text.
TEST_F(InfoTest, HelpVersionFiltersAndAbout) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {{"--help"}, {"Usage: tidyline", "TIDYLINE_PLUGIN", "Exit status", "XDG_CONFIG_HOME"}},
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

// The long options a text names (--word, --two-words).
std::set<std::string> LongOptions(const std::string& text) {
  // The name must end in a letter and have at least two letters, so "--x" is skipped and
  // "--report=json" yields "--report".
  static const std::regex option("--[a-z][a-z-]*[a-z]");
  // A set counts each option once, however often the text repeats it.
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

// --help names only options the command accepts, and every option of the
// README's table: the help, the parser and the README cannot drift apart.
TEST_F(InfoTest, HelpNamesEveryOptionOfTheReadmeAndOnlyOptionsTheCommandKnows) {
  const Result help = Run({"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  const std::set<std::string> inHelp = LongOptions(help.out);
  // More than ten names guards against a pattern that finds nothing and lets the loop pass with no
  // checks.
  ASSERT_GT(inHelp.size(), 10u) << help.out;
  for (const std::string& name : inHelp) {
    SCOPED_TRACE(name);
    // Options that need a value may still fail here, so only the two unknown-option messages are
    // checked, not the status.
    const Result run = Run({name});
    EXPECT_EQ(run.err.find("not expected"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
  }
  // Shows that an unknown option really produces "not expected", so the check in the loop above
  // can fail.
  EXPECT_NE(Run({"--no-such-option"}).err.find("not expected"), std::string::npos) << "how an unknown option is told";

  std::ifstream readme(TIDYLINE_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme) << "no README.md in " TIDYLINE_SOURCE_DIR;
  std::string table;
  for (std::string line; std::getline(readme, line);)
    if (line.starts_with("| `-")) table += line.substr(0, line.find(" | ")) + "\n";  // the table's first column
  const std::set<std::string> inReadme = LongOptions(table);
  ASSERT_GT(inReadme.size(), 10u) << table;
  // Only one direction is checked: --help may name options that the README leaves out.
  for (const std::string& name : inReadme) EXPECT_TRUE(inHelp.count(name)) << name << " is in the README, not in --help";
}

TEST_F(InfoTest, ThePluginComesFromTheOptionOrTheEnvironment) {
  // The test never writes this path, so a run that takes it from the option must end with status
  // 5.
  EXPECT_EQ(Run({"--list-filters", "--plugin", "elsewhere/Tidyline.so"}).status, 5);
  const Result result = Run({"--list-filters"}, "", {{"TIDYLINE_PLUGIN", "elsewhere/Tidyline.so"}});
  EXPECT_EQ(result.status, 5);
  // The message names the path, which shows that the environment's value was used.
  EXPECT_NE(result.err.find("elsewhere/Tidyline.so"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tidyline_cli_test
