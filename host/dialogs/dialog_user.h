// The user in front of the host's dialogs. The dialog manager asks the user
// what to do next in the dialog on top of the modal stack, performs it, and
// tells the user what happened; a script, a person at a terminal or a window
// system's event loop can each play this part.
#pragma once
#include <cstdint>
#include <string>

#include "host/dialogs/dialog.h"

namespace host {

struct UserAction {
  enum class Kind : std::uint8_t {
    kClick,  // activate item `item`: a button press, a radio or check box click
    kClose,  // Escape or the close box: the dialog ends with Cancel's id, no notifier runs
  };
  Kind kind = Kind::kClose;
  std::int32_t item = 0;

  static UserAction Click(std::int32_t id) { return {Kind::kClick, id}; }
  static UserAction Close() { return {Kind::kClose, 0}; }
};

class DialogUser {
 public:
  virtual ~DialogUser() = default;

  /// `dialog` is on screen: its items exist and its init procedure has run.
  virtual void Opened(const DialogState& dialog) { (void)dialog; }

  /// What the user does next in `dialog`, the topmost modal dialog.
  virtual UserAction NextAction(const DialogState& dialog) = 0;

  /// The manager could not perform `action` (no such item, or one that cannot
  /// be clicked); the dialog is unchanged.
  virtual void Refused(const DialogState& dialog, const UserAction& action, const std::string& reason) {
    (void)dialog, (void)action, (void)reason;
  }

  /// `dialog` has ended with `result`; it disappears once this returns.
  virtual void Closed(const DialogState& dialog, std::int32_t result) { (void)dialog, (void)result; }
};

}  // namespace host
