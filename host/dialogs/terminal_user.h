// A person at a terminal in front of the host's dialogs. Each dialog is drawn
// as text from its template and its items' current state: the caption, static
// texts, separators, radio buttons and check boxes with their state, and the
// push buttons along the bottom. The person answers with a line: the number
// of a radio button or check box, the letter of a push button, an empty line
// for the default button, Esc (or "esc") to close the dialog. The end of the
// input closes the dialog too, so a run never waits on a closed terminal.
#pragma once
#include <iosfwd>
#include <map>
#include <string>

#include "host/dialogs/dialog_user.h"

namespace host {

class TerminalUser final : public DialogUser {
 public:
  /// Reads answers from `in` and draws on `out`; both must outlive the user.
  /// `width` is the number of columns the box takes, borders included.
  TerminalUser(std::istream& in, std::ostream& out, int width = 78);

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

  std::istream& in_;
  std::ostream& out_;
  int width_;
};

}  // namespace host
