/*
 * Reads and writes the plain-text preference file. ParsePreferences turns text into entries plus
 * one problem sentence per rejected line, and FormatPreferences turns entries back into text.
 * ReadPreferenceFile and WritePreferenceFile wrap these with file access; the writer skips the
 * write when the file already holds the same text and otherwise replaces the file atomically.
 * DefaultPreferenceFile picks the location from environment variables.
 */
#include "host/core/preference_file.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "files/atomic_write.h"
#include "numbers/numbers.h"

namespace host {

namespace {

// Strips only spaces and tabs, and an all-blank string gives empty; for example " a b\t" becomes
// "a b".
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A value counts as a number only when the whole text parses, so "3x" is refused because parsing
// stops before its end.
bool IsNumber(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = tl::numbers::FromChars(text.data(), end, value);
  return error == std::errc{} && stop == end;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

ParsedPreferences ParsePreferences(const std::string& text) {
  ParsedPreferences parsed;
  std::istringstream lines{text};
  std::string line;
  // Lines count from 1, blank and comment lines included, so the numbers in problems match the
  // text as an editor shows it.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const auto equals = trimmed.find('=');
    const auto where = "line " + std::to_string(number) + ": ";
    if (equals == std::string::npos) {
      parsed.problems.push_back(where + "no '=' between name and value");
      continue;
    }
    const std::string name = Trim(trimmed.substr(0, equals));
    const std::string value = Trim(trimmed.substr(equals + 1));
    const auto slash = name.find('/');
    // The first slash must have text on both sides: "/mode" and "Tidyline/" are refused, while
    // "a/b/c" passes.
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) {
      parsed.problems.push_back(where + "the name is not prefix/key");
    } else if (!IsNumber(value)) {
      parsed.problems.push_back(where + "the value \"" + value + "\" is not a number");
    } else {
      // A repeated name keeps the value from its last line.
      parsed.entries[name] = value;
    }
  }
  return parsed;
}

std::string FormatPreferences(const PreferenceEntries& entries) {
  std::string text = "# Tidyline host preferences: one prefix/key=value per line.\n";
  // std::map iterates in name order, so the same entries always give the same text, which lets
  // WritePreferenceFile compare it with the file.
  for (const auto& [name, value] : entries) text += name + '=' + value + '\n';
  return text;
}

// These are exactly the names ParsePreferences reads back whole: an '=' would split the name, a
// line break would end it, a leading '#' makes a comment, and Trim would strip edge blanks.
bool IsStorableName(const std::string& name) {
  return !name.empty() && name.find_first_of("=\r\n") == std::string::npos && name.front() != '#' &&
         Trim(name) == name;
}

ParsedPreferences ReadPreferenceFile(const std::filesystem::path& file) {
  std::error_code error;
  // A missing file, or one whose existence cannot be checked, gives no entries and no problems.
  if (!std::filesystem::exists(file, error)) return {};
  std::ifstream in{file, std::ios::binary};
  std::ostringstream text;
  if (!(in && text << in.rdbuf())) {
    ParsedPreferences unreadable;
    unreadable.problems.push_back(file.string() + ": cannot be read; no preferences loaded from it");
    return unreadable;
  }
  ParsedPreferences parsed = ParsePreferences(text.str());
  for (std::string& problem : parsed.problems)
    problem = file.string() + ": " + problem + "; ignored (it is dropped when the file is next written)";
  return parsed;
}

std::string WritePreferenceFile(const std::filesystem::path& file, const PreferenceEntries& entries) {
  const std::string text = FormatPreferences(entries);
  // Most runs put back the mode they read: a file that already says so is
  // left alone, as replacing it costs two flushes to disk.
  // A file that cannot be read is written, which says why if it fails.
  std::string held, why_unread;
  if (tl::files::ReadWholeFile(file, held, why_unread) && held == text) return {};
  std::error_code error;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return "cannot create folder " + file.parent_path().string() + ": " + error.message();
  }
  std::string failure;
  if (!tl::files::WriteFileAtomically(file, text, failure)) return failure;
  return {};
}

std::filesystem::path DefaultPreferenceFile() {
  std::filesystem::path folder;
#ifdef _WIN32
  if (const std::string appData = EnvironmentValue("APPDATA"); !appData.empty()) folder = appData;
#else
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME.
  if (const std::string config = EnvironmentValue("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/')
    folder = config;
  else if (const std::string home = EnvironmentValue("HOME"); !home.empty())
    folder = std::filesystem::path{home} / ".config";
#endif
  if (folder.empty()) return {};
  return folder / "tidyline" / "preferences";
}

}  // namespace host
