// The `tidyline` command under bad input and a hostile machine: truncated and
// invalid XML, an entity bomb, huge numbers, files that are not SVG, a
// read-only output folder, a full disk and a kill in mid-run. Whatever
// happens, the output file is absent or complete (well-formed, and the same
// bytes an undisturbed run writes), never partial, the input is byte for byte
// what it was, the command ends in bounded time, and a failure says why on
// standard error with a non-zero status.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace hardening {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Spit(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

struct Conditions {
  std::optional<rlim_t> fileSizeLimit;  // bytes any one file may grow to; writes beyond fail
  bool unprivileged = false;            // run as "nobody" when the tests run as root
  std::vector<std::string> environment;  // NAME=VALUE, in place of the test's own NAME
};

struct Exit {
  bool exited = false;  // false: killed by a signal (or by the time limit)
  int status = -1;
  int signal = 0;
  std::string err;
};

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("tidyline-bad-input-" + std::to_string(random()));
    fs::create_directories(folder_ / "run" / "config");
    // A drop to "nobody" must still reach the folder, the preferences and its output.
    fs::permissions(folder_, fs::perms::all);
    fs::permissions(folder_ / "run", fs::perms::all);
    fs::permissions(folder_ / "run" / "config", fs::perms::all);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  // Dropped to "nobody", the command runs from a copy in the folder, beside
  // copies of its plug-in and of the user32 library both of them load: the
  // build tree may lie where only root can go (under /root), and "nobody"
  // could not even start the command there.
  bool RunsFromCopy(const Conditions& conditions) const { return conditions.unprivileged && geteuid() == 0; }
  fs::path CopyFolder() const { return folder_ / "run" / "bin"; }

  std::string Command(const Conditions& conditions) {
    if (!RunsFromCopy(conditions)) return TIDYLINE_COMMAND;
    const fs::path plugin = TIDYLINE_PLUGIN;
    fs::create_directories(CopyFolder());
    for (const fs::path& file : {fs::path(TIDYLINE_COMMAND), plugin, fs::path(plugin).replace_extension(".res"),
                                 fs::path(TIDYLINE_USER32)})
      fs::copy_file(file, CopyFolder() / file.filename(), fs::copy_options::overwrite_existing);
    return (CopyFolder() / fs::path(TIDYLINE_COMMAND).filename()).string();
  }

  // The environment to start the command in: the copy finds its library
  // beside it.
  std::vector<std::string> Environment(const Conditions& conditions) const {
    std::vector<std::string> replaced;
    for (const std::string& variable : conditions.environment) replaced.push_back(variable.substr(0, variable.find('=') + 1));
    if (RunsFromCopy(conditions)) replaced.push_back("LD_LIBRARY_PATH=");
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
      const std::string_view variable = *v;
      if (std::none_of(replaced.begin(), replaced.end(),
                       [&](const std::string& name) { return variable.starts_with(name); }))
        variables.push_back(*v);
    }
    variables.insert(variables.end(), conditions.environment.begin(), conditions.environment.end());
    if (RunsFromCopy(conditions)) variables.push_back("LD_LIBRARY_PATH=" + CopyFolder().string());
    return variables;
  }

  // Starts `tidyline args...` in the folder; its standard error goes into a
  // pipe (a file there would be held to a file size limit too).
  pid_t Start(const std::vector<std::string>& args, const Conditions& conditions = {}) {
    std::vector<std::string> words{Command(conditions)};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back("--prefs");
    words.push_back((folder_ / "run" / "config" / "preferences").string());
    words.push_back("--no-progress");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = Environment(conditions);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
      ADD_FAILURE() << "no pipe";
      return -1;
    }

    const pid_t pid = fork();
    if (pid != 0) {
      close(pipe_ends[1]);
      fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
      err_ = pipe_ends[0];
      return pid;
    }
    // The child: only async-signal-safe calls from here to exec.
    if (chdir(folder_.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0), dup2(out, 1), dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    if (conditions.fileSizeLimit) {
      // A full disk: writes past the limit fail (EFBIG) instead of killing the process.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*conditions.fileSizeLimit, *conditions.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (conditions.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  // Waits for the process; kills it and fails after `limit`.
  Exit Wait(pid_t pid, std::chrono::milliseconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Exit exit;
    auto drain = [&] {
      char buffer[4096];
      for (ssize_t n; (n = read(err_, buffer, sizeof buffer)) > 0;) exit.err.append(buffer, static_cast<std::size_t>(n));
    };
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      drain();
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the command did not end within " << limit.count() << " ms";
        break;
      }
      std::this_thread::sleep_for(2ms);
    }
    drain();
    close(err_);
    err_ = -1;
    exit.exited = WIFEXITED(status);
    exit.status = exit.exited ? WEXITSTATUS(status) : -1;
    exit.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return exit;
  }

  // Waits until the process stops itself (SIGSTOP): true. Otherwise it ended
  // first or is ended after `limit`, and `why` says which.
  bool WaitUntilStopped(pid_t pid, std::string& why, std::chrono::milliseconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WUNTRACED | WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        why = "it did not stop within " + std::to_string(limit.count()) + " ms";
        return false;
      }
      std::this_thread::sleep_for(2ms);
    }
    if (WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP) return true;
    why = WIFEXITED(status) ? "it ended first, with status " + std::to_string(WEXITSTATUS(status))
                            : "it ended first, by signal " + std::to_string(WTERMSIG(status));
    return false;
  }

  Exit Run(const std::vector<std::string>& args, const Conditions& conditions = {}) {
    return Wait(Start(args, conditions));
  }

  // Names in `dir` (relative to the folder), the process's own run/ left out.
  std::vector<std::string> Listing(const fs::path& dir = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / dir))
      if (entry.path().filename() != "run") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  int err_ = -1;  // the read end of the running command's standard error
};

::testing::AssertionResult WellFormed(const std::string& bytes) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
  if (!parsed) return ::testing::AssertionFailure() << "not well-formed: " << parsed.description();
  if (std::string(document.document_element().name()) != "svg")
    return ::testing::AssertionFailure() << "its root is <" << document.document_element().name() << ">";
  return ::testing::AssertionSuccess();
}

// The first path data holding a number that is not finite, or "".
std::string NonFiniteData(const std::string& svg) {
  pugi::xml_document document;
  document.load_buffer(svg.data(), svg.size());
  for (const pugi::xpath_node& node : document.select_nodes("//*[@d]")) {
    std::string d = node.node().attribute("d").value();
    for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (d.find("nan") != std::string::npos || d.find("inf") != std::string::npos) return d;
  }
  return {};
}

std::string Svg(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n" + body + "\n</svg>\n";
}

const std::string kPlan = Svg(
    "<g id=\"walls\" transform=\"rotate(3 50 50)\">\n"
    "  <path id=\"outer\" d=\"M10 10 C 30 9 60 11 90 10 L 91 60 Q 50 62 9 61 Z\"/>\n"
    "  <rect id=\"room\" x=\"20\" y=\"20\" width=\"30\" height=\"25\"/>\n"
    "</g>\n"
    "<polyline id=\"line\" points=\"5 80 40 82 41 95\"/>\n"
    "<text x=\"5\" y=\"99\">plan &amp; notes</text>");

// Many paths, so that a run lasts long enough to be interrupted.
std::string BigDrawing() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
  std::ostringstream body;
  body.precision(6);
  for (int i = 0; i < 2000; ++i) {
    body << "<path id=\"p" << i << "\" d=\"M0 0";
    for (int k = 0; k < 60; ++k) body << " L" << coordinate(random) << ' ' << coordinate(random);
    body << " Z\"/>\n";
  }
  return Svg(body.str());
}

// Input that must be refused or read without harm, one per row.
struct BadFile {
  std::string name;
  std::string bytes;
};

std::vector<BadFile> BadFiles() {
  std::vector<BadFile> files;
  // Truncated: the plan cut at every 23rd byte.
  for (std::size_t cut = 0; cut < kPlan.size(); cut += 23)
    files.push_back({"truncated at byte " + std::to_string(cut), kPlan.substr(0, cut)});
  const std::string invalid[] = {
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L1 1\" d=\"M2 2\"/></svg>",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d='M0 0 L1 1\"/></svg>",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"/><svg/>",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L1 1\"/>&undefined;</svg>",
      std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0\0 0 L1 1\"/></svg>", 62),
      "\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L\xFF\xFE 1\"/></svg>",
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><svg/>",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><![CDATA[ unterminated </svg>",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- unterminated </svg>",
  };
  for (const std::string& bytes : invalid) files.push_back({"invalid: " + bytes.substr(0, 60), bytes});

  // Entity expansion: a billion laughs, and one large entity used many times.
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY lol \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    bomb += "<!ENTITY lol" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) bomb += "&lol" + (level == 1 ? std::string() : std::to_string(level - 1)) + ";";
    bomb += "\">\n";
  }
  bomb += "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&lol9;</text><path d=\"M0 0 L10 1 L11 9\"/></svg>\n";
  files.push_back({"billion laughs", bomb});
  std::string quadratic = "<!DOCTYPE svg [<!ENTITY big \"" + std::string(100000, 'x') + "\">]>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>";
  for (int i = 0; i < 20000; ++i) quadratic += "&big;";
  quadratic += "</text><path d=\"M0 0 L10 1\"/></svg>\n";
  files.push_back({"one large entity used many times", quadratic});
  files.push_back({"an entity in path data", "<!DOCTYPE svg [<!ENTITY d \"M0 0 L10 1 L11 9\">]>\n"
                                             "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"&d;\"/></svg>"});
  files.push_back({"an external entity", "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                                          "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&x;</text>"
                                          "<path d=\"M0 0 L10 1 L11 9\"/></svg>"});

  // Huge numbers, in path data, shapes and transforms.
  const std::string huge[] = {
      "<path d=\"M0 0 L1e39 1 L3e38 3e38 L-3.4028235e38 1\"/>",
      "<path d=\"M1e400 0 L1 1e-400 L2 1\"/>",
      "<path d=\"M0 0 L" + std::string(400, '9') + " 1 L2 3\"/>",
      "<path d=\"M0 0 L0." + std::string(100000, '1') + " 1 L2 3\"/>",
      "<path d=\"M0 0 L1 1\" transform=\"scale(1e38)\"/><path d=\"M0 0 L1 1 L2 9\" transform=\"scale(1e-45)\"/>",
      "<path d=\"M0 0 L1 1 L2 9\" transform=\"matrix(1e38 0 0 1e38 3e38 3e38)\"/>",
      "<path d=\"M0 0 A 1e38 1e38 0 1 1 3e38 0 A 1e-40 1e-40 0 0 0 1 1\"/>",
      "<rect x=\"-3e38\" y=\"0\" width=\"3.4e38\" height=\"1e39\"/><circle cx=\"0\" cy=\"0\" r=\"3e38\"/>",
      "<polygon points=\"0 0 1e38 1 1e38 1e38 0 1e38\"/><line x1=\"0\" y1=\"0\" x2=\"NaN\" y2=\"inf\"/>",
  };
  for (const std::string& body : huge) files.push_back({"huge numbers: " + body.substr(0, 60), Svg(body)});

  // Not SVG at all.
  files.push_back({"empty file", ""});
  files.push_back({"HTML", "<html><body><svg><path d=\"M0 0 L1 1\"/></svg></body></html>"});
  files.push_back({"another XML vocabulary", "<?xml version=\"1.0\"?><feed><entry>x</entry></feed>"});
  files.push_back({"PNG bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20)});
  files.push_back({"JSON", "{\"svg\": \"<path d='M0 0'/>\"}"});
  files.push_back({"binary noise", [] {
                     std::mt19937 random(3);
                     std::string bytes(4096, '\0');
                     for (char& c : bytes) c = static_cast<char>(random());
                     return bytes;
                   }()});
  return files;
}

TEST_F(BadInput, EveryBadFileIsRefusedOrReadWithoutHarm) {
  for (const BadFile& file : BadFiles()) {
    SCOPED_TRACE(file.name);
    fs::remove(folder_ / "out.svg");
    Spit(folder_ / "in.svg", file.bytes);
    const Exit exit = Run({"in.svg", "-o", "out.svg", "--mode", "dominant"});
    ASSERT_TRUE(exit.exited) << "ended by signal " << exit.signal << ": " << exit.err;
    EXPECT_EQ(Slurp(folder_ / "in.svg"), file.bytes) << "the input changed";
    if (exit.status == 0) {
      // Read: the whole result is there, and holds no number that is not finite.
      ASSERT_TRUE(fs::exists(folder_ / "out.svg"));
      const std::string out = Slurp(folder_ / "out.svg");
      EXPECT_TRUE(WellFormed(out));
      EXPECT_EQ(NonFiniteData(out), "");
      EXPECT_EQ(Listing(), (std::vector<std::string>{"in.svg", "out.svg"}));
    } else {
      // Refused: a sentence, and nothing written.
      EXPECT_FALSE(exit.err.empty());
      EXPECT_EQ(Listing(), std::vector<std::string>{"in.svg"}) << exit.err;
    }
  }
}

TEST_F(BadInput, AReadOnlyOutputFolderIsNamedAndLeftEmpty) {
  Spit(folder_ / "in.svg", kPlan);
  fs::create_directory(folder_ / "locked");
  fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  Conditions conditions;
  conditions.unprivileged = true;  // root could write there regardless
  const Exit exit = Run({"in.svg", "-o", "locked/out.svg", "--mode", "hv"}, conditions);
  ASSERT_TRUE(exit.exited) << exit.err;
  EXPECT_EQ(exit.status, 4) << exit.err;
  EXPECT_NE(exit.err.find("cannot write locked/out.svg"), std::string::npos) << exit.err;
  EXPECT_TRUE(Listing("locked").empty());
  EXPECT_EQ(Slurp(folder_ / "in.svg"), kPlan);
}

// Libraries planted in the folder the command runs in, under the names of
// those it loads: it loads its own, from where it was built or installed.
TEST_F(BadInput, LibrariesInTheWorkingFolderAreNeverLoaded) {
  Spit(folder_ / "in.svg", kPlan);
  const std::vector<std::string> planted = {"libstdc++.so.6", "libpugixml.so.1", "libfmt.so.9",
                                            "libz.so.1", "libuser32.so", "libc.so.6"};
  for (const std::string& name : planted) Spit(folder_ / name, "not a library\n");
  const Exit exit = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
  ASSERT_TRUE(exit.exited) << "ended by signal " << exit.signal;
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_TRUE(fs::exists(folder_ / "out.svg")) << exit.err;
}

TEST_F(BadInput, AFullDiskLeavesNoOutputAndNoTemporaryFile) {
  const std::string big = BigDrawing();
  Spit(folder_ / "in.svg", big);
  for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, rlim_t{big.size() / 2}}) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    Conditions conditions;
    conditions.fileSizeLimit = limit;
    // The preference file is small enough to fit in all but the tightest limits.
    const Exit exit = Run({"in.svg", "-o", "out.svg", "--mode", "hv"}, conditions);
    ASSERT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 4) << exit.err;
    EXPECT_NE(exit.err.find("cannot write out.svg"), std::string::npos) << exit.err;
    EXPECT_EQ(Listing(), std::vector<std::string>{"in.svg"}) << "no output and no temporary file";
    EXPECT_EQ(Slurp(folder_ / "in.svg"), big);
  }
}

// The command stopped at a chosen point of writing its output (by the
// preloaded tests/hardening/stop_at.cpp), then ended there by a signal: the
// output is the old file, or none, until the rename, and the whole new file
// after it; the input never changes. A termination signal removes the
// temporary file; SIGKILL, which nothing can catch, may leave it, and it is
// never the output itself.
TEST_F(BadInput, AKillInMidRunLeavesTheOldFileOrTheWholeNewOne) {
  const std::string big = BigDrawing();
  Spit(folder_ / "in.svg", big);
  // What an undisturbed run writes.
  const Exit reference = Run({"in.svg", "-o", "expected.svg", "--mode", "dominant"});
  ASSERT_TRUE(reference.exited && reference.status == 0) << reference.err;
  const std::string expected = Slurp(folder_ / "expected.svg");
  fs::remove(folder_ / "expected.svg");

  struct Case {
    const char* point;
    bool renamed;  // the new file is in place when the signal comes
  };
  const Case points[] = {{"write", false}, {"fsync", false}, {"rename", true}};
  for (const Case& c : points) {
    for (const int signal : {SIGKILL, SIGTERM}) {
      for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(std::string(c.point) + ", " + strsignal(signal) + (inPlace ? ", --in-place" : ", -o"));
        const std::string output = inPlace ? "copy.svg" : "out.svg";
        if (inPlace) Spit(folder_ / "copy.svg", big);
        Conditions conditions;
        // The sanitizers' runtime asks to come first among the libraries; the
        // preloaded one only passes calls on.
        const char* asan = std::getenv("ASAN_OPTIONS");
        conditions.environment = {std::string("LD_PRELOAD=") + TIDYLINE_STOP_AT,
                                  std::string("TIDYLINE_STOP_AT=") + c.point, "TIDYLINE_STOP_FILE=" + output,
                                  std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                                      ":verify_asan_link_order=0"};
        const pid_t pid = Start(inPlace ? std::vector<std::string>{"copy.svg", "--in-place", "--mode", "dominant"}
                                        : std::vector<std::string>{"in.svg", "-o", "out.svg", "--mode", "dominant"},
                                conditions);
        std::string why;
        if (!WaitUntilStopped(pid, why)) {
          ADD_FAILURE() << "the command never reached the point: " << why;
          Wait(pid);
          continue;
        }
        kill(pid, signal);
        kill(pid, SIGCONT);  // a stopped process takes SIGTERM only once it runs again
        const Exit exit = Wait(pid);
        EXPECT_FALSE(exit.exited) << "it went on to exit with " << exit.status << ": " << exit.err;
        EXPECT_EQ(exit.signal, signal) << exit.err;

        EXPECT_EQ(Slurp(folder_ / "in.svg"), big) << "the input changed";
        const std::string old = inPlace ? big : std::string();
        const bool present = fs::exists(folder_ / output);
        EXPECT_EQ(present, inPlace || c.renamed);
        if (present) {
          const std::string bytes = Slurp(folder_ / output);
          EXPECT_TRUE(bytes == (c.renamed ? expected : old)) << "a file of " << bytes.size() << " bytes";
        }
        std::vector<std::string> temporaries;
        for (const std::string& name : Listing()) {
          if (name.starts_with(".")) temporaries.push_back(name);
          else EXPECT_TRUE(name == "in.svg" || name == output) << "left behind: " << name;
        }
        // Before the rename SIGKILL leaves the temporary file; nothing else does.
        EXPECT_EQ(temporaries.size(), signal == SIGKILL && !c.renamed ? 1u : 0u);
        for (const std::string& name : temporaries) fs::remove(folder_ / name);
        fs::remove(folder_ / "out.svg");
        fs::remove(folder_ / "copy.svg");
      }
    }
  }
}

}  // namespace
}  // namespace hardening
