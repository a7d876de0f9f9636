// Single keys from a terminal, for the dialogs drawn as text (POSIX only):
// "3" chooses the third mode at once, "h" presses Help, Esc closes at once;
// no Enter needed. While a key is awaited the terminal is in raw mode (no
// line editing, no echo; Ctrl-C and Ctrl-Z still work), and it gets its own
// modes back however the wait ends: a key, the end of input, an exception,
// or a signal. An interrupt, termination, hang-up or quit gives the terminal
// back and then ends the program as that signal would have; a stop (Ctrl-Z)
// gives it back while the program is stopped and takes it again on continue,
// when the dialog is drawn again. Signals the program ignores stay ignored.
#pragma once
#include <iosfwd>
#include <map>

#include "host/dialogs/answer_source.h"

namespace host {

class KeyAnswers final : public AnswerSource {
 public:
  /// Reads keys from `fd`, a terminal, and echoes the keys that make an
  /// answer on `echo`; both must outlive this.
  KeyAnswers(int fd, std::ostream& echo) : fd_(fd), echo_(echo) {}

  /// Keys until they make an answer: a key that is an answer and begins no
  /// longer one, a key that begins none, Enter (what was typed, or Enter
  /// alone), Esc alone, or the end (Ctrl-D, or the terminal gone).
  /// Backspace takes back a key; other control keys are ignored, and a key
  /// that sends a sequence (an arrow) is kOther.
  Answer Next(const std::map<std::string, std::int32_t>& answers) override;

 private:
  int fd_;
  std::ostream& echo_;
};

/// True when `fd` is a terminal.
bool IsTerminal(int fd);

}  // namespace host
