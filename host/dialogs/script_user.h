// A scripted user for tests and batch use: a list of actions consumed in
// order, whichever dialog is on top when each one's turn comes (after a
// click that opens a nested dialog, the next action applies to that one).
// Expectations check the dialog on top; a failed one is recorded, never
// fatal. A script that runs out closes the dialog, which ends with Cancel's
// id, and records that it ran out, so a short script can never hang a run.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/dialogs/dialog_user.h"

namespace host {

struct ScriptAction {
  enum class Kind : std::uint8_t { kClick, kClose, kExpectOn, kExpectOff, kExpectText, kExpectDialog };
  Kind kind = Kind::kClose;
  std::int32_t item = 0;
  std::string text;  // the text of kExpectText, the dialog name of kExpectDialog

  static ScriptAction Click(std::int32_t id) { return {Kind::kClick, id, {}}; }
  static ScriptAction Close() { return {Kind::kClose, 0, {}}; }
  static ScriptAction ExpectOn(std::int32_t id) { return {Kind::kExpectOn, id, {}}; }
  static ScriptAction ExpectOff(std::int32_t id) { return {Kind::kExpectOff, id, {}}; }
  static ScriptAction ExpectText(std::int32_t id, std::string text) {
    return {Kind::kExpectText, id, std::move(text)};
  }
  static ScriptAction ExpectDialog(std::string name) { return {Kind::kExpectDialog, 0, std::move(name)}; }
};

/// One action as a line of a script file: `click 5`, `close`.
std::string Describe(const ScriptAction& action);

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads a script: one action per line or separated by ';', '#' starts a
/// comment. Actions: `click N`, `close`, `expect N on`, `expect N off`,
/// `expect N text "..."`, `expect dialog "..."` (quotes written \" inside);
/// "item" may stand before N: `click item 5`.
/// Throws ScriptError naming the line and what is wrong.
std::vector<ScriptAction> ParseScript(std::string_view script);

class ScriptUser final : public DialogUser {
 public:
  explicit ScriptUser(std::vector<ScriptAction> actions = {}) : actions_(std::move(actions)) {}

  UserAction NextAction(const DialogState& dialog) override;
  void Refused(const DialogState& dialog, const UserAction& action, const std::string& reason) override;

  /// Failed expectations, refused clicks and running out, each a sentence
  /// naming the dialog, in the order they happened.
  const std::vector<std::string>& Problems() const { return problems_; }
  bool RanOut() const { return ranOut_; }
  /// Actions not yet consumed.
  std::size_t Remaining() const { return actions_.size() - next_; }

 private:
  void Check(const DialogState& dialog, const ScriptAction& expectation);

  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
  std::vector<std::string> problems_;
  bool ranOut_ = false;
};

}  // namespace host
