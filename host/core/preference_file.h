// The file in which the host keeps the plug-ins' preference entries between
// runs. It is plain text, one entry a line:
//
//     # comment
//     Tidyline/mode=3
//
// The name before '=' is the plug-in's prefix, '/', and the key; the value is
// a number in decimal. Blank lines and lines starting with '#' are skipped;
// any other line that does not have this form is ignored with a warning.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace host {

/// Entry name ("prefix/key") to value text.
using PreferenceEntries = std::map<std::string, std::string>;

struct ParsedPreferences {
  PreferenceEntries entries;
  std::vector<std::string> problems;  // one sentence per ignored line
};

ParsedPreferences ParsePreferences(const std::string& text);

/// The file's whole text: a comment line, then the entries in name order.
std::string FormatPreferences(const PreferenceEntries& entries);

/// Whether an entry name ("prefix/key") reads back unchanged from the file:
/// no '=' or line break, no '#' first, no blank at either end.
bool IsStorableName(const std::string& name);

/// Reads `file`: empty entries when it does not exist; problems name the file
/// and line.
ParsedPreferences ReadPreferenceFile(const std::filesystem::path& file);

/// Writes `entries` to `file` through a temporary file and a rename
/// (files/atomic_write.h), so that a crash leaves either the old file or the
/// new one, never half of one. Creates the folder if needed. A file that
/// already holds exactly this text is left as it is. Returns an empty string
/// or the reason it failed.
std::string WritePreferenceFile(const std::filesystem::path& file, const PreferenceEntries& entries);

/// $XDG_CONFIG_HOME/tidyline/preferences, else ~/.config/tidyline/preferences
/// (on Windows %APPDATA%\tidyline\preferences); empty when neither is known.
std::filesystem::path DefaultPreferenceFile();

}  // namespace host
