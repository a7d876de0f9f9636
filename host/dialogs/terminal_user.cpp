#include "host/dialogs/terminal_user.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <vector>

namespace host {

namespace {

// Items in reading order: top to bottom, then left to right, as laid out.
std::vector<const ItemState*> ReadingOrder(const DialogState& dialog, bool buttons) {
  std::vector<const ItemState*> items;
  for (const ItemState& item : dialog.items)
    if (IsButton(item.kind) == buttons) items.push_back(&item);
  const auto& layout = dialog.layout.items;
  std::stable_sort(items.begin(), items.end(), [&](const ItemState* a, const ItemState* b) {
    const DialogItem& la = layout[a->templateIndex];
    const DialogItem& lb = layout[b->templateIndex];
    return la.y != lb.y ? la.y < lb.y : la.x < lb.x;
  });
  return items;
}

// Columns a UTF-8 text takes: one per character.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Bytes of the first `columns` characters of a UTF-8 text.
std::size_t PrefixBytes(const std::string& text, std::size_t columns) {
  std::size_t bytes = 0;
  for (std::size_t seen = 0; bytes < text.size(); ++bytes) {
    if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80 && seen++ == columns) break;
  }
  return bytes;
}

// Splits a text into lines of at most `width` columns, at spaces where it can
// and at the text's own line breaks (a carriage return, a newline or both).
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  std::vector<std::string> lines;
  std::string paragraph;
  auto flush = [&]() {
    std::string line;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
      std::size_t end = paragraph.find(' ', start);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(start, end - start);
      while (Columns(word) > width) {  // a word longer than a line is cut
        if (!line.empty()) lines.push_back(line), line.clear();
        const std::size_t cut = PrefixBytes(word, width);
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      if (!line.empty() && Columns(line) + 1 + Columns(word) > width) lines.push_back(line), line.clear();
      line += (line.empty() ? "" : " ") + word;
      start = end + 1;
    }
    lines.push_back(line);
    paragraph.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
    } else {
      paragraph += text[i];
    }
  }
  flush();
  return lines;
}

// A rule across the box, `width` columns, with `title` in it if any.
void Rule(std::ostream& out, int width, const std::string& title) {
  std::string line = "+-";
  if (!title.empty()) line += " " + title + " ";
  const std::size_t used = Columns(line);
  line += std::string(used < static_cast<std::size_t>(width) - 1 ? width - 1 - used : 0, '-');
  out << line << "+\n";
}

// One row of the box: `text` padded to the `inner` columns between the borders.
void Row(std::ostream& out, std::size_t inner, const std::string& text) {
  out << "| " << text << std::string(inner > Columns(text) ? inner - Columns(text) : 0, ' ') << " |\n";
}

// The key that answers for `item`, or nothing.
std::string KeyOf(const std::map<std::size_t, std::string>& labels, const ItemState& item) {
  const auto found = labels.find(item.templateIndex);
  return found == labels.end() ? std::string() : found->second;
}

// The rows an item other than a button takes, `inner` columns wide; `key`
// is the one that answers for it.
std::vector<std::string> ItemRows(const ItemState& item, const std::string& key, std::size_t inner) {
  std::vector<std::string> rows;
  switch (item.kind) {
    case ItemKind::kStaticText: {
      // Texts in a font other than the dialog's are set off by an indent.
      const std::string indent = item.font == kDefaultFont ? "" : "  ";
      for (const std::string& line : Wrap(item.text, inner - indent.size())) rows.push_back(indent + line);
      break;
    }
    case ItemKind::kRadioButton:
    case ItemKind::kCheckBox: {
      const std::string mark =
          item.kind == ItemKind::kRadioButton ? (item.on ? "(*)" : "( )") : (item.on ? "[x]" : "[ ]");
      const std::string prefix = key + " " + mark + " ";
      const std::vector<std::string> lines = Wrap(item.text, inner - Columns(prefix));
      for (std::size_t i = 0; i < lines.size(); ++i)
        rows.push_back((i == 0 ? prefix : std::string(Columns(prefix), ' ')) + lines[i]);
      break;
    }
    case ItemKind::kSeparator:
      rows.push_back(std::string(inner, '-'));
      break;
    case ItemKind::kPicture:
      rows.push_back("[picture]");
      break;
    case ItemKind::kOther:
      if (!item.text.empty()) rows.push_back("[" + item.text + "]");
      break;
    default:
      break;  // frames are decoration
  }
  return rows;
}

// The push buttons in one line, each with its key: "<o: OK>  [c: Cancel]",
// the default button in angle brackets.
std::string ButtonFaces(const DialogState& dialog, const std::map<std::size_t, std::string>& labels) {
  std::string buttons;
  for (const ItemState* item : ReadingOrder(dialog, true)) {
    const std::string key = KeyOf(labels, *item);
    std::string face = (key.empty() ? "" : key + ": ") + item->text;
    face = item->kind == ItemKind::kDefaultPushButton ? "<" + face + ">" : "[" + face + "]";
    buttons += (buttons.empty() ? "" : "  ") + face;
  }
  return buttons;
}

}  // namespace

TerminalUser::TerminalUser(std::istream& in, std::ostream& out, int width)
    : TerminalUser(std::make_unique<LineAnswers>(in), out, width) {}

TerminalUser::TerminalUser(std::unique_ptr<AnswerSource> answers, std::ostream& out, int width)
    : answers_(std::move(answers)), out_(out), width_(std::max(width, 24)) {}

TerminalUser::Keys TerminalUser::AssignKeys(const DialogState& dialog) const {
  Keys keys;
  int number = 0;
  for (const ItemState* item : ReadingOrder(dialog, false)) {
    if (item->kind != ItemKind::kRadioButton && item->kind != ItemKind::kCheckBox) continue;
    const std::string answer = std::to_string(++number);
    keys.answers[answer] = item->id;
    keys.labels[item->templateIndex] = answer;
  }
  // A button's letter is the first letter of its text not yet taken, else
  // the first free letter of the alphabet.
  std::vector<std::string> buttons;
  for (const ItemState* item : ReadingOrder(dialog, true)) {
    std::string letter;
    for (char c : LowerAnswer(item->text) + "abcdefghijklmnopqrstuvwxyz") {
      const std::string candidate(1, c);
      if (std::isalpha(static_cast<unsigned char>(c)) && !keys.answers.contains(candidate)) {
        letter = candidate;
        break;
      }
    }
    if (letter.empty()) continue;  // more than 26 buttons: the rest have no key
    keys.answers[letter] = item->id;
    keys.labels[item->templateIndex] = letter;
    if (item->kind == ItemKind::kDefaultPushButton && keys.defaultButton == 0) keys.defaultButton = item->id;
    buttons.push_back(letter);
  }
  std::string prompt;
  if (number > 0) prompt += number == 1 ? "Choose 1" : "Choose 1-" + std::to_string(number);
  if (!buttons.empty()) {
    prompt += prompt.empty() ? "Press " : ", press ";
    for (std::size_t i = 0; i < buttons.size(); ++i)
      prompt += (i == 0 ? "" : i + 1 == buttons.size() ? " or " : ", ") + buttons[i];
  }
  if (keys.defaultButton != 0) prompt += "; Enter for " + dialog.FindItem(keys.defaultButton)->text;
  prompt += "; Esc closes";
  keys.prompt = prompt + "> ";
  return keys;
}

void TerminalUser::Draw(const DialogState& dialog, const Keys& keys) const {
  const std::size_t inner = static_cast<std::size_t>(width_) - 4;  // "| " and " |"
  out_ << '\n';
  Rule(out_, width_, dialog.layout.caption);
  for (const ItemState* item : ReadingOrder(dialog, false))
    for (const std::string& line : ItemRows(*item, KeyOf(keys.labels, *item), inner)) Row(out_, inner, line);
  const std::string buttons = ButtonFaces(dialog, keys.labels);
  if (!buttons.empty()) {
    Row(out_, inner, "");
    for (const std::string& line : Wrap(buttons, inner)) Row(out_, inner, line);
  }
  Rule(out_, width_, "");
}

UserAction TerminalUser::NextAction(const DialogState& dialog) {
  const Keys keys = AssignKeys(dialog);
  Draw(dialog, keys);
  for (;;) {
    out_ << keys.prompt << std::flush;
    const Answer answer = answers_->Next(keys.answers);
    switch (answer.kind) {
      case Answer::Kind::kEnd:
        out_ << "\n(end of input: the dialog is closed)\n";
        return UserAction::Close();
      case Answer::Kind::kEscape:
        return UserAction::Close();
      case Answer::Kind::kEnter:
        if (keys.defaultButton != 0) return UserAction::Click(keys.defaultButton);
        out_ << "Nothing chosen.\n";
        break;
      case Answer::Kind::kOther:
        out_ << "No item answers that key.\n";
        break;
      case Answer::Kind::kResumed:
        Draw(dialog, keys);
        break;
      case Answer::Kind::kText: {
        const auto found = keys.answers.find(LowerAnswer(answer.text));
        if (found != keys.answers.end()) return UserAction::Click(found->second);
        out_ << "No item answers \"" << answer.text << "\".\n";
        break;
      }
    }
  }
}

void TerminalUser::Refused(const DialogState& dialog, const UserAction& action, const std::string& reason) {
  (void)dialog, (void)action;
  out_ << "(" << reason << ")\n";
}

void TerminalUser::Closed(const DialogState& dialog, std::int32_t result) {
  const ItemState* item = dialog.FindItem(result);
  out_ << "(\"" << dialog.layout.caption << "\" closed"
       << (item != nullptr && IsButton(item->kind) ? " with " + item->text : std::string()) << ")\n";
}

}  // namespace host
