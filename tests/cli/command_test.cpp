/*
 * Gives each test a fresh temporary folder, runs the built command in it as a child process, and
 * reads back what the command wrote; free helpers beside the fixture build and pick apart SVG text
 * for the tests' expectations. SetUp makes the folder and its run/ subfolder before each test, and
 * TearDown deletes the whole folder afterwards. Run puts the given input in run/stdin, starts the
 * command with its standard streams tied to files in run/ and its working directory in the folder,
 * waits for it, and collects its status and output. Write, Read, Exists and Listing take names
 * relative to the folder, the same names the command's arguments use.
 */
#include "tests/cli/command_test.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "files/gzip.h"

// POSIX leaves declaring environ to the program; Run copies the current environment from it.
extern char** environ;

namespace tidyline_cli_test {

namespace fs = std::filesystem;

namespace {

// An empty file reads as "", which is kept apart from "<missing>", the value for a file that
// cannot be opened.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// Suite and test names go into the folder name, with '/' turned to '-' so that a parameterised
// name such as "P/Case" stays one folder; the random suffix keeps repeated runs from sharing a
// folder.
void CommandTest::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::random_device random;
  std::string name = std::string(test->test_suite_name()) + "-" + test->name();
  std::replace(name.begin(), name.end(), '/', '-');
  folder_ = fs::temp_directory_path() / ("tidyline-cli-" + name + "-" + std::to_string(random()));
  fs::create_directories(folder_ / "run");
}

// The error_code overload keeps a failed removal from throwing out of TearDown.
void CommandTest::TearDown() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

Result CommandTest::Run(const std::vector<std::string>& args, const std::string& input,
                        const std::map<std::string, std::string>& environment) const {
  // The process's own files live in run/, so that the folder's listing shows
  // only what the command made.
  const fs::path run = folder_ / "run";
  // Rewritten on every run, so an empty input gives an empty file and the command meets end of
  // input at once.
  std::ofstream(run / "stdin", std::ios::binary) << input;

  // posix_spawn does not search PATH, so argv[0] must be the command's path. The char* entries
  // point into argv_text, which must outlive the spawn.
  std::vector<std::string> argv_text{TIDYLINE_COMMAND};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Entries without '=' are dropped. The map keeps one value per name, so the caller's
  // environment, applied last, overrides both the TIDYLINE_PLUGIN removal and XDG_CONFIG_HOME, as
  // the dialog test does to point XDG_CONFIG_HOME at the folder itself.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  variables.erase("TIDYLINE_PLUGIN");
  variables["XDG_CONFIG_HOME"] = (folder_ / "run" / "config").string();
  for (const auto& [name, value] : environment) variables[name] = value;
  std::vector<std::string> env_text;
  for (const auto& [name, value] : variables) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The actions run in order, so the three files are opened before the child changes to folder_.
  // Truncating stdout and stderr makes each run start from empty files.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, (run / "stdin").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (run / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (run / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
  pid_t pid = 0;
  Result result;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // On a failed start the test is failed and the result keeps status -1 with empty out and err.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  int status = 0;
  // A child ended by a signal also gets -1, the same value a failed start leaves.
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after the child has exited, so both files are complete.
  result.out = Slurp(run / "stdout");
  result.err = Slurp(run / "stderr");
  return result;
}

// Returns the bare name, not a full path, because the command runs inside the folder.
std::string CommandTest::Write(const std::string& name, const std::string& text) const {
  std::ofstream(folder_ / name, std::ios::binary) << text;
  return name;
}

std::string CommandTest::Read(const std::string& name) const { return Slurp(folder_ / name); }

bool CommandTest::Exists(const std::string& name) const { return fs::exists(folder_ / name); }

// run/ is skipped, so before-and-after listings show only what the command made.
// directory_iterator gives no fixed order, hence the sort.
std::vector<std::string> CommandTest::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_))
    if (entry.path().filename() != "run") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Takes the first match of id="…", then the element from the '<' before it to the next '>'. The
// leading space in the key stops name "d" from matching inside id=. Example: <line id="l" x1="0"
// …/> with id "l" and name "x1" gives "0".
std::string AttributeOf(const std::string& svg, const std::string& id, const std::string& name) {
  const std::string marker = "id=\"" + id + "\"";
  const auto at = svg.find(marker);
  if (at == std::string::npos) return "<none>";
  const auto start = svg.rfind('<', at);
  const auto end = svg.find('>', at);
  const std::string element = svg.substr(start, end - start);
  const std::string key = " " + name + "=\"";
  const auto value = element.find(key);
  if (value == std::string::npos) return "<none>";
  const auto first = value + key.size();
  return element.substr(first, element.find('"', first) - first);
}

std::vector<Point> Anchors(const std::string& d) {
  std::vector<Point> points;
  std::istringstream in(d);
  std::string word;
  while (in >> word) {
    if (word == "Z") continue;
    if (word[0] == 'C') {
      ADD_FAILURE() << "a curve in " << d;
      return points;
    }
    if (word[0] == 'M' || word[0] == 'L') word = word.substr(1);
    std::string y;
    in >> y;
    points.push_back({std::stod(word), std::stod(y)});
  }
  return points;
}

// Example: 1.5 prints as "1.5000".
std::string Line(const std::string& id, Point a, Point b) {
  auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return std::string(text);
  };
  return "<line id=\"" + id + "\" x1=\"" + number(a.x) + "\" y1=\"" + number(a.y) + "\" x2=\"" + number(b.x) +
         "\" y2=\"" + number(b.y) + "\"/>\n";
}

std::string Svg(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n" + body + "\n</svg>\n";
}

// Compresses once and repeats the member; gzip readers treat concatenated members as one stream.
// For example, 300 copies of 1 MiB of spaces unpack to 300 MiB.
std::string Gzipped(const std::string& text, int copies) {
  std::string member;
  EXPECT_TRUE(tl::files::Gzip([&](const tl::files::ByteSink& sink) { return sink(text); },
                              [&](std::string_view bytes) {
                                member += bytes;
                                return true;
                              }));
  std::string packed;
  for (int i = 0; i < copies; ++i) packed += member;
  return packed;
}

}  // namespace tidyline_cli_test
