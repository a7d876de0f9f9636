#include "host/dialogs/terminal_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ostream>

namespace host {
namespace {

// How long the bytes of one key's sequence (an arrow sends Esc [ A) may be
// apart: an Esc with nothing after it within this is the Esc key itself.
constexpr int kSequenceMilliseconds = 50;

// What the signal handlers need to give the terminal back: one raw mode at
// a time, and the terminal's own modes.
int gFd = -1;
struct termios gOwnModes;
struct termios gRawModes;
volatile std::sig_atomic_t gRaw = 0;
volatile std::sig_atomic_t gResumed = 0;

// The signals that end the program, then the stop from the keyboard.
constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
std::array<struct sigaction, kSignals.size()> gPrevious;
std::array<bool, kSignals.size()> gInstalled = {};

std::size_t IndexOf(int signal) {
  return static_cast<std::size_t>(std::find(kSignals.begin(), kSignals.end(), signal) - kSignals.begin());
}

void GiveBack() {
  if (gRaw) ::tcsetattr(gFd, TCSANOW, &gOwnModes);
  gRaw = 0;
}

// The terminal back, then the signal again with what was there before (the
// default: the program ends as it would have), once this handler returns.
void OnEnding(int signal) {
  const int saved = errno;
  GiveBack();
  ::sigaction(signal, &gPrevious[IndexOf(signal)], nullptr);
  ::raise(signal);
  errno = saved;
}

// Ctrl-Z: the terminal back, stopped here; on continue, raw again and the
// dialog drawn again (the read this interrupts says so).
void OnStop(int) {
  const int saved = errno;
  GiveBack();
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &gPrevious[IndexOf(SIGTSTP)], &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // it stops here
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  gRaw = 1;
  if (::tcsetattr(gFd, TCSANOW, &gRawModes) != 0) gRaw = 0;
  gResumed = 1;
  errno = saved;
}

// Raw mode for as long as it lives, with the handlers that give the
// terminal back.
class RawMode {
 public:
  explicit RawMode(int fd) {
    if (::tcgetattr(fd, &gOwnModes) != 0) return;
    gRawModes = gOwnModes;
    gRawModes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    gRawModes.c_cc[VMIN] = 1;
    gRawModes.c_cc[VTIME] = 0;
    gFd = fd;
    gResumed = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction action {};
      action.sa_handler = kSignals[i] == SIGTSTP ? OnStop : OnEnding;
      sigemptyset(&action.sa_mask);
      for (int other : kSignals) sigaddset(&action.sa_mask, other);
      action.sa_flags = 0;  // no SA_RESTART: the read returns, to see a continue
      if (::sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0) continue;
      // Ignored signals stay ignored; a stop handled by the program is its own.
      if (gPrevious[i].sa_handler == SIG_IGN) continue;
      if (kSignals[i] == SIGTSTP && gPrevious[i].sa_handler != SIG_DFL) continue;
      gInstalled[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
    // Raw is set first: a signal before the modes change gives back what
    // the terminal has anyway.
    gRaw = 1;
    if (::tcsetattr(fd, TCSANOW, &gRawModes) != 0) gRaw = 0;
    active_ = true;
  }
  ~RawMode() {
    if (!active_) return;
    // No handler may run half way through.
    sigset_t all, before;
    sigemptyset(&all);
    for (int signal : kSignals) sigaddset(&all, signal);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    GiveBack();
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      if (gInstalled[i]) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
      gInstalled[i] = false;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  bool active_ = false;
};

enum class Got { kByte, kEnd, kResumed };

Got ReadByte(int fd, unsigned char& byte) {
  for (;;) {
    const ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) return Got::kByte;
    if (n == 0 || errno != EINTR) return Got::kEnd;
    if (gResumed) return Got::kResumed;
  }
}

bool MoreWithin(int fd, int milliseconds) {
  struct pollfd ready {fd, POLLIN, 0};
  return ::poll(&ready, 1, milliseconds) > 0 && (ready.revents & POLLIN) != 0;
}

// Bytes that follow a UTF-8 lead byte.
int Continuations(unsigned char lead) { return lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0; }

}  // namespace

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

Answer KeyAnswers::Next(const std::map<std::string, std::int32_t>& answers) {
  RawMode raw(fd_);
  std::string typed;
  auto done = [this](Answer answer) {
    echo_ << '\n' << std::flush;
    return answer;
  };
  for (;;) {
    unsigned char byte = 0;
    const Got got = ReadByte(fd_, byte);
    if (got == Got::kResumed) return {Answer::Kind::kResumed, ""};
    if (got == Got::kEnd || (byte == 0x04 && typed.empty())) return done({Answer::Kind::kEnd, ""});
    if (byte == 0x1b) {
      if (!MoreWithin(fd_, kSequenceMilliseconds)) return done({Answer::Kind::kEscape, ""});
      // The rest of the key's sequence.
      while (MoreWithin(fd_, kSequenceMilliseconds) && ReadByte(fd_, byte) == Got::kByte) {
        if (byte >= 0x40 && byte <= 0x7e && byte != '[' && byte != 'O') break;
      }
      return done({Answer::Kind::kOther, ""});
    }
    if (byte == '\r' || byte == '\n')
      return done(typed.empty() ? Answer{Answer::Kind::kEnter, ""} : Answer{Answer::Kind::kText, typed});
    if (byte == 0x7f || byte == 0x08) {
      if (typed.empty()) continue;
      while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) typed.pop_back();
      typed.pop_back();
      echo_ << "\b \b" << std::flush;
      continue;
    }
    if (byte < 0x20) continue;
    std::string key(1, static_cast<char>(byte));
    for (int more = Continuations(byte); more > 0 && ReadByte(fd_, byte) == Got::kByte; --more)
      key += static_cast<char>(byte);
    typed += key;
    echo_ << key << std::flush;
    const std::string so_far = LowerAnswer(typed);
    const bool longer = std::any_of(answers.begin(), answers.end(), [&](const auto& answer) {
      return answer.first.size() > so_far.size() && answer.first.starts_with(so_far);
    });
    if (!longer) return done({Answer::Kind::kText, typed});
  }
}

}  // namespace host
