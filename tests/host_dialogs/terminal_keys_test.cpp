// Single keys at a real terminal: the mode dialog run in a child process on
// a pseudo-terminal and answered key by key, no Enter, as a person would;
// and the terminal's own modes back however the wait for a key ends: an
// answer, an exception, a signal that ends the program, or a stop.
#include "host/dialogs/terminal_keys.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <streambuf>
#include <thread>

#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/terminal_user.h"
#include "host/suites/tables.h"
#include "tests/support/ui_fixture.h"

namespace tidyline_test {
namespace {

using namespace std::chrono_literals;

const tl::AdmDialogSuite& Dialogs() { return host::kAdmDialogTable; }
const tl::AdmItemSuite& Items() { return host::kAdmItemTable; }

std::int32_t TurnOnSecondMode(tl::DialogRef dialog) {
  Items().SetBooleanValue(Dialogs().GetItem(dialog, 4), 1);
  return 0;
}

// The end of every prompt, in the mode dialog and in its help.
constexpr char kPrompt[] = "Esc closes> ";
// A child that found the terminal's modes changed after the dialog.
constexpr int kModesNotGivenBack = 99;

// Whether the terminal `fd` has the modes `own` (as before the dialog).
bool HasModes(int fd, const termios& own) {
  termios now {};
  return ::tcgetattr(fd, &now) == 0 && now.c_iflag == own.c_iflag && now.c_oflag == own.c_oflag &&
         now.c_lflag == own.c_lflag && std::memcmp(now.c_cc, own.c_cc, sizeof now.c_cc) == 0;
}

class TerminalKeysTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The test keeps the terminal's side open, so that its modes outlive the child.
    ASSERT_EQ(::openpty(&master_, &terminal_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::tcgetattr(terminal_, &own_), 0);
    ASSERT_NE(own_.c_lflag & ICANON, 0u);
    ASSERT_NE(own_.c_lflag & ECHO, 0u);
  }
  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    ::close(terminal_);
    UiTest::TearDown();
  }

  // The mode dialog in a child process whose standard input, output and
  // error are the terminal. It exits with the dialog's result, or with
  // kModesNotGivenBack when the terminal's modes are not its own again.
  void StartDialog() {
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ != 0) return;
    ::setpgid(0, 0);
    for (int fd = 0; fd < 3; ++fd) ::dup2(terminal_, fd);
    ::close(master_);
    host::SetDialogUser(
        std::make_shared<host::TerminalUser>(std::make_unique<host::KeyAnswers>(0, std::cout), std::cout, 60));
    const std::int32_t result = Dialogs().Modal(TestPlugin(), "Probe", 16100, 0, TurnOnSecondMode, nullptr);
    std::cout.flush();
    ::_exit(HasModes(0, own_) ? static_cast<int>(result) : kModesNotGivenBack);
  }

  // The terminal's own modes are back.
  bool GivenBack() const { return HasModes(terminal_, own_); }
  bool Raw() const {
    termios now {};
    return ::tcgetattr(terminal_, &now) == 0 && (now.c_lflag & ICANON) == 0;
  }
  std::size_t Prompts() const {
    std::size_t count = 0;
    for (auto at = screen_.find(kPrompt); at != std::string::npos; at = screen_.find(kPrompt, at + 1)) ++count;
    return count;
  }
  // What the child wrote on the terminal so far.
  void ReadScreen() {
    char buffer[4096];
    struct pollfd ready {master_, POLLIN, 0};
    while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      screen_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Waits, reading the screen, until `done`; false after ten seconds.
  template <typename Done>
  bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      ReadScreen();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // Waits until the child waits for the next answer (its prompt is out and
  // the terminal raw), then types `keys`: one answer.
  void Type(const std::string& keys) {
    ++answers_;
    ASSERT_TRUE(WaitFor([&] { return Prompts() >= answers_ && Raw(); })) << "no prompt for " << keys << "\n" << screen_;
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // How the child ended (waitpid's status); stopped counts when `stopped`.
  int Wait(bool stopped = false) {
    int status = 0;
    pid_t done = 0;
    EXPECT_TRUE(WaitFor([&] {
      done = ::waitpid(child_, &status, WNOHANG | (stopped ? WUNTRACED : 0));
      return done != 0;
    })) << screen_;
    if (done == child_ && !WIFSTOPPED(status)) child_ = 0;
    return status;
  }
  // The radio buttons' marks in the last drawing of the mode dialog.
  std::string LastMarks() const {
    const std::size_t at = screen_.rfind("+- Tidyline ");
    std::string marks;
    for (std::size_t mark = screen_.find('(', at); mark != std::string::npos && mark < screen_.find(kPrompt, at);
         mark = screen_.find('(', mark + 1))
      marks += screen_.substr(mark, 3);
    return marks;
  }

  int master_ = -1;
  int terminal_ = -1;
  termios own_ {};
  pid_t child_ = 0;
  std::string screen_;
  std::size_t answers_ = 0;
};

TEST_F(TerminalKeysTest, EachKeyAnswersAtOnce) {
  struct Case {
    std::vector<std::string> keys;  // one answer each
    int result;                     // 1: OK, 2: Cancel or closed
    std::string marks;              // the radio buttons at the end
    std::string says;
  };
  const Case cases[] = {
      {{"3", "o"}, 1, "( )( )(*)( )", "closes> 3"},
      {{"4", "\r"}, 1, "( )( )( )(*)", "closed with OK"},        // Enter presses the default button
      {{"1", "C"}, 2, "(*)( )( )( )", "closed with Cancel"},
      {{"3", "\x1b"}, 2, "( )( )(*)( )", "Esc closes> \r\n(\"Tidyline\" closed with Cancel)"},  // Esc alone
      {{"\x1b[A", "\x1bOP", "o"}, 1, "( )(*)( )( )", "No item answers that key."},  // arrow and F1
      {{"z", "o"}, 1, "( )(*)( )( )", "No item answers \"z\"."},
      {{"h", "3", "o"}, 1, "( )( )(*)( )", "closes> h"},  // Help, which does nothing here
      {{"\x04"}, 2, "( )(*)( )( )", "(end of input: the dialog is closed)"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& key : c.keys) trace += key + " ";
    SCOPED_TRACE(trace);
    screen_.clear();
    answers_ = 0;
    StartDialog();
    for (const std::string& key : c.keys) Type(key);
    const int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << screen_;
    EXPECT_EQ(WEXITSTATUS(status), c.result) << screen_;
    EXPECT_EQ(LastMarks(), c.marks) << screen_;
    EXPECT_NE(screen_.find(c.says), std::string::npos) << screen_;
    EXPECT_TRUE(GivenBack());
  }
}

TEST_F(TerminalKeysTest, SignalsThatEndTheProgramGiveTheTerminalBackFirst) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    screen_.clear();
    answers_ = 1;
    StartDialog();
    ASSERT_TRUE(WaitFor([&] { return Prompts() >= 1 && Raw(); })) << screen_;
    ASSERT_EQ(::kill(child_, signal), 0);
    const int status = Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended as the signal ends it";
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(GivenBack()) << "the terminal is left raw";
  }
}

TEST_F(TerminalKeysTest, AStopGivesTheTerminalBackAndAContinueTakesItAgain) {
  StartDialog();
  ASSERT_TRUE(WaitFor([&] { return Prompts() >= 1 && Raw(); })) << screen_;
  ASSERT_EQ(::kill(child_, SIGTSTP), 0);
  const int stopped = Wait(true);
  ASSERT_TRUE(WIFSTOPPED(stopped));
  EXPECT_TRUE(GivenBack()) << "stopped with the terminal raw";
  ASSERT_EQ(::kill(child_, SIGCONT), 0);
  // Continued: the dialog is drawn again, and keys answer as before.
  answers_ = 1;
  Type("3");
  Type("o");
  const int status = Wait();
  ASSERT_TRUE(WIFEXITED(status)) << screen_;
  EXPECT_EQ(WEXITSTATUS(status), 1) << screen_;
  EXPECT_EQ(LastMarks(), "( )( )(*)( )");
  EXPECT_EQ(Prompts(), 3u) << "drawn again after the continue:\n" << screen_;
}

// Keys that make one answer together: the digits of a longer number, a
// key taken back, a character of several bytes.
TEST_F(TerminalKeysTest, KeysTypedTogetherMakeOneAnswer) {
  using Kind = host::Answer::Kind;
  const std::map<std::string, std::int32_t> answers = {{"1", 3}, {"12", 14}, {"3", 5}};
  const struct {
    std::string keys;
    Kind kind;
    std::string text;
    std::string echo;
  } cases[] = {
      {"12", Kind::kText, "12", "12\n"},
      {"1\r", Kind::kText, "1", "1\n"},                // Enter ends a number that begins a longer one
      {"1\x7f" "3", Kind::kText, "3", "1\b \b3\n"},  // Backspace takes the 1 back
      {"\x01" "3", Kind::kText, "3", "3\n"},           // Ctrl-A is no answer
      {"\xc3\xa9", Kind::kText, "\xc3\xa9", "\xc3\xa9\n"},
      {"\r", Kind::kEnter, "", "\n"},
      {"\x1b", Kind::kEscape, "", "\n"},
      {"\x04", Kind::kEnd, "", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(static_cast<int>(c.kind)));
    std::ostringstream echo;
    host::KeyAnswers keys(terminal_, echo);
    // Typed once the terminal is raw, as a person would.
    std::thread typist([&] {
      const bool raw = WaitFor([&] { return Raw(); });
      EXPECT_TRUE(raw) << "the terminal never went raw";
      const std::string typed = raw ? c.keys : "\x04";  // else end the wait
      EXPECT_EQ(::write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    });
    const host::Answer answer = keys.Next(answers);
    typist.join();
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.text, c.text);
    EXPECT_EQ(echo.str(), c.echo);
    EXPECT_TRUE(GivenBack());
  }
}

TEST_F(TerminalKeysTest, AnExceptionGivesTheTerminalBack) {
  // The key is there already; the echo throws once it is read.
  ASSERT_EQ(::write(master_, "3", 1), 1);
  struct Refusing : std::streambuf {} refusing;  // every write fails
  std::ostream echo(&refusing);
  echo.exceptions(std::ios::badbit);
  host::KeyAnswers keys(terminal_, echo);
  EXPECT_THROW(keys.Next({{"3", 5}}), std::ios::failure);
  EXPECT_TRUE(GivenBack());
}

}  // namespace
}  // namespace tidyline_test
