/*
 * Turns each line of a stream into one dialog answer, after trimming blanks, tabs and carriage
 * returns. LowerAnswer lower-cases ASCII letters so that answers compare without regard to case.
 */
#include "host/dialogs/answer_source.h"

#include <cctype>
#include <istream>

namespace host {

std::string LowerAnswer(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Answer LineAnswers::Next(const std::map<std::string, std::int32_t>& answers) {
  (void)answers;
  std::string line;
  if (!std::getline(in_, line)) return {Answer::Kind::kEnd, ""};
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {Answer::Kind::kEnter, ""};
  const std::string text = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  // "ESC" matches in any case. Because the text is already trimmed, text[0] is the first non-blank
  // character.
  if (LowerAnswer(text) == "esc" || text[0] == '\x1b') return {Answer::Kind::kEscape, ""};
  return {Answer::Kind::kText, text};
}

}  // namespace host
