/*
 * Parses script text into ScriptActions and plays them as a DialogUser. Parser reads one action at
 * a time, up to a newline or an unquoted ';', into words that remember whether they were quoted.
 * Build then turns those words into one action or throws ScriptError with the current line.
 * ScriptUser::NextAction walks the list from next_, checking expectations against the dialog it is
 * given and returning at the first click or close. Problems accumulate as sentences rather than
 * exceptions, and Describe and Quoted write actions back in script form.
 */
#include "host/dialogs/script_user.h"

#include <charconv>
#include <utility>

namespace host {

namespace {

// Escapes backslashes and quotes so the result reads back through ReadQuoted: a"b becomes "a\"b".
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::string InDialog(const DialogState& dialog) { return "in \"" + dialog.name + "\": "; }

// One action's words; a quoted word keeps its spaces and semicolons.
struct Words {
  std::vector<std::string> words;
  std::vector<bool> quoted;
};

class Parser {
 public:
  explicit Parser(std::string_view script) : script_(script) {}

  // An action made only of blanks or a comment gives no words and is skipped, so empty lines and
  // ";;" add nothing.
  std::vector<ScriptAction> Parse() {
    std::vector<ScriptAction> actions;
    while (pos_ < script_.size()) {
      Words words = ReadAction();
      if (!words.words.empty()) actions.push_back(Build(std::move(words)));
    }
    return actions;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw ScriptError("script line " + std::to_string(line_) + ": " + what);
  }

  // Reads up to the end of the action: a newline or ';' outside quotes.
  Words ReadAction() {
    Words words;
    while (pos_ < script_.size()) {
      const char c = script_[pos_];
      // The terminator is consumed here, so the next ReadAction starts after it.
      if (c == '\n' || c == ';') {
        ++pos_;
        if (c == '\n') ++line_;
        break;
      }
      // A comment runs to the newline but leaves it unconsumed, so the next pass ends the action
      // there and counts the line.
      if (c == '#') {
        while (pos_ < script_.size() && script_[pos_] != '\n') ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '"') {
        words.words.push_back(ReadQuoted());
        words.quoted.push_back(true);
      } else {
        // An unquoted word stops at any blank, terminator, '#' or quote, so "click 5#x" gives the
        // words click and 5 followed by a comment.
        std::string word;
        while (pos_ < script_.size() &&
               std::string_view(" \t\r\n;#\"").find(script_[pos_]) == std::string_view::npos)
          word += script_[pos_++];
        words.words.push_back(word);
        words.quoted.push_back(false);
      }
    }
    return words;
  }

  std::string ReadQuoted() {
    ++pos_;  // the opening quote
    std::string text;
    while (pos_ < script_.size() && script_[pos_] != '"') {
      if (script_[pos_] == '\n') Fail("a quoted text does not end on its line");
      // A backslash takes the next character literally; a backslash at the very end is kept as
      // text, and the missing closing quote then fails.
      if (script_[pos_] == '\\' && pos_ + 1 < script_.size()) ++pos_;
      text += script_[pos_++];
    }
    if (pos_ >= script_.size()) Fail("a quoted text does not end");
    ++pos_;  // the closing quote
    return text;
  }

  std::int32_t ItemId(const Words& words, std::size_t index) const {
    // A quoted word is never an id, so click "5" fails here.
    if (index >= words.words.size() || words.quoted[index]) Fail("an item id is missing");
    const std::string& word = words.words[index];
    std::int32_t id = 0;
    // from_chars must consume the whole word: "5x" stops early and fails, and a value beyond int32
    // reports an error, while a leading '-' is accepted.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc{} || end != word.data() + word.size()) Fail("\"" + word + "\" is not an item id");
    return id;
  }

  void ExpectCount(const Words& words, std::size_t count, const char* form) const {
    if (words.words.size() != count) Fail(std::string("expected ") + form);
  }

  ScriptAction Build(Words words) const {
    // "click item 5" reads as "click 5", "expect item 3 on" as "expect 3 on".
    if (words.words.size() >= 2 && words.words[1] == "item" && !words.quoted[1]) {
      words.words.erase(words.words.begin() + 1);
      words.quoted.erase(words.quoted.begin() + 1);
    }
    const std::string& verb = words.words[0];
    if (verb == "click") {
      ExpectCount(words, 2, "\"click N\"");
      return ScriptAction::Click(ItemId(words, 1));
    }
    if (verb == "close") {
      ExpectCount(words, 1, "\"close\" alone");
      return ScriptAction::Close();
    }
    if (verb != "expect") Fail("unknown action \"" + verb + "\" (click, close or expect)");
    if (words.words.size() >= 2 && words.words[1] == "dialog" && !words.quoted[1]) {
      ExpectCount(words, 3, "expect dialog \"NAME\"");
      return ScriptAction::ExpectDialog(words.words[2]);
    }
    const std::int32_t id = ItemId(words, 1);
    // An action of only "expect N" leaves what empty and falls through to the final failure.
    const std::string what = words.words.size() >= 3 ? words.words[2] : "";
    if (what == "on" || what == "off") {
      ExpectCount(words, 3, "\"expect N on\" or \"expect N off\"");
      return what == "on" ? ScriptAction::ExpectOn(id) : ScriptAction::ExpectOff(id);
    }
    if (what == "text") {
      ExpectCount(words, 4, "expect N text \"TEXT\"");
      return ScriptAction::ExpectText(id, words.words[3]);
    }
    Fail("expected \"expect N on\", \"expect N off\", \"expect N text\" or \"expect dialog\"");
  }

  std::string_view script_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::string Describe(const ScriptAction& action) {
  const std::string id = std::to_string(action.item);
  switch (action.kind) {
    case ScriptAction::Kind::kClick:
      return "click " + id;
    case ScriptAction::Kind::kClose:
      return "close";
    case ScriptAction::Kind::kExpectOn:
      return "expect " + id + " on";
    case ScriptAction::Kind::kExpectOff:
      return "expect " + id + " off";
    case ScriptAction::Kind::kExpectText:
      return "expect " + id + " text " + Quoted(action.text);
    case ScriptAction::Kind::kExpectDialog:
      return "expect dialog " + Quoted(action.text);
  }
  // Reached only for a kind value outside the enum.
  return "?";
}

std::vector<ScriptAction> ParseScript(std::string_view script) { return Parser(script).Parse(); }

// Expectations are consumed and checked without returning, so a run of them is all checked against
// this same dialog before the next click or close.
UserAction ScriptUser::NextAction(const DialogState& dialog) {
  while (next_ < actions_.size()) {
    const ScriptAction& action = actions_[next_++];
    switch (action.kind) {
      case ScriptAction::Kind::kClick:
        return UserAction::Click(action.item);
      case ScriptAction::Kind::kClose:
        return UserAction::Close();
      default:
        Check(dialog, action);
        break;
    }
  }
  // Each call after the list is exhausted records another problem, once for every dialog still
  // asking.
  ranOut_ = true;
  problems_.push_back(InDialog(dialog) + "the script ran out of actions; the dialog was closed");
  return UserAction::Close();
}

void ScriptUser::Refused(const DialogState& dialog, const UserAction& action, const std::string& reason) {
  (void)action;
  problems_.push_back(InDialog(dialog) + reason);
}

// The prefix names the dialog and the expectation as written, e.g. in "Options": expect 3 on
// failed: it is off.
void ScriptUser::Check(const DialogState& dialog, const ScriptAction& expectation) {
  const std::string failed = InDialog(dialog) + Describe(expectation) + " failed: ";
  if (expectation.kind == ScriptAction::Kind::kExpectDialog) {
    if (dialog.name != expectation.text)
      problems_.push_back(failed + "the dialog on top is " + Quoted(dialog.name));
    return;
  }
  const ItemState* item = dialog.FindItem(expectation.item);
  if (item == nullptr) {
    problems_.push_back(failed + "there is no such item");
    return;
  }
  switch (expectation.kind) {
    case ScriptAction::Kind::kExpectOn:
      if (!item->on) problems_.push_back(failed + "it is off");
      break;
    case ScriptAction::Kind::kExpectOff:
      if (item->on) problems_.push_back(failed + "it is on");
      break;
    case ScriptAction::Kind::kExpectText:
      if (item->text != expectation.text) problems_.push_back(failed + "its text is " + Quoted(item->text));
      break;
    default:
      break;
  }
}

}  // namespace host
