// A person at a terminal in front of the host's dialogs. Each dialog is drawn
// as text from its template and its items' current state: the caption, static
// texts, separators, radio buttons and check boxes with their state, and the
// push buttons along the bottom. The person answers with the number of a
// radio button or check box, the letter of a push button, Enter for the
// default button, Esc to close the dialog: single keys at a terminal, or
// lines from a pipe or a script (an empty line for Enter, "esc" for Esc).
// The end of the input closes the dialog too, so a run never waits on a
// closed terminal.
#pragma once
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "host/dialogs/answer_source.h"
#include "host/dialogs/dialog_user.h"

namespace host {

class TerminalUser final : public DialogUser {
 public:
  /// Reads answers from `in` line by line and draws on `out`; both must
  /// outlive the user. `width` is the number of columns the box takes,
  /// borders included.
  TerminalUser(std::istream& in, std::ostream& out, int width = 78);
  /// Takes the answers from `answers` (single keys of a terminal, say).
  TerminalUser(std::unique_ptr<AnswerSource> answers, std::ostream& out, int width = 78);

  UserAction NextAction(const DialogState& dialog) override;
  void Refused(const DialogState& dialog, const UserAction& action, const std::string& reason) override;
  void Closed(const DialogState& dialog, std::int32_t result) override;

 private:
  struct Keys {
    std::map<std::string, std::int32_t> answers;  // answer -> item id
    std::map<std::size_t, std::string> labels;    // template index -> its answer
    std::int32_t defaultButton = 0;               // 0: none
    std::string prompt;
  };
  Keys AssignKeys(const DialogState& dialog) const;
  void Draw(const DialogState& dialog, const Keys& keys) const;

  std::unique_ptr<AnswerSource> answers_;
  std::ostream& out_;
  int width_;
};

}  // namespace host
