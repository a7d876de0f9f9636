// Where the answers of a person at the terminal come from: whole lines of a
// stream (a pipe, a script, a file), or single keys of a terminal in raw
// mode (host/dialogs/terminal_keys.h).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

namespace host {

/// One answer to a dialog drawn as text.
struct Answer {
  enum class Kind : std::uint8_t {
    kText,     // `text`: the number of a radio button or check box, the letter of a button, or anything else typed
    kEnter,    // Enter alone: the default button
    kEscape,   // Esc: the dialog closes
    kOther,    // a key that answers nothing (an arrow, a function key)
    kResumed,  // the program was stopped and continued: the dialog is drawn again
    kEnd,      // the input ended: the dialog closes
  };
  Kind kind = Kind::kEnd;
  std::string text;  // kText: as typed, without surrounding blanks
};

class AnswerSource {
 public:
  virtual ~AnswerSource() = default;
  /// The next answer. `answers` are those the dialog knows, in lower case,
  /// with the item each stands for: a source of single keys takes another
  /// key while the keys so far begin a longer one ("1" of "12").
  virtual Answer Next(const std::map<std::string, std::int32_t>& answers) = 0;
};

/// Answers line by line: an empty line is Enter, "esc" or a line that
/// starts with the Esc character is Esc; the end of the stream ends.
class LineAnswers final : public AnswerSource {
 public:
  explicit LineAnswers(std::istream& in) : in_(in) {}
  Answer Next(const std::map<std::string, std::int32_t>& answers) override;

 private:
  std::istream& in_;
};

/// The text in lower case (ASCII letters only), as answers are compared.
std::string LowerAnswer(std::string text);

}  // namespace host
