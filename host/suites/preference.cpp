// AI Preference: integer entries for plug-ins and the host's real
// preferences. Every write of a plug-in entry rewrites the preference file at
// once, so the entry survives the host ending without warning.
#include "host/suites/preference.h"

#include <charconv>
#include <map>

#include "host/core/codes.h"
#include "host/core/preference_file.h"
#include "host/core/trace.h"
#include "host/core/warnings.h"
#include "host/suites/tables.h"
#include "numbers/numbers.h"

namespace host {

namespace {

struct PreferenceState {
  std::filesystem::path file;  // empty: the default location
  bool loaded = false;
  // Values are kept as the text found in the file and are parsed only when read, so an entry that
  // is not a number stays stored and reads as absent.
  PreferenceEntries entries;                   // the plug-ins' entries, as in the file
  std::map<std::string, double> hostEntries;  // null prefix
};

PreferenceState& State() {
  static PreferenceState state;
  return state;
}

// The file is read lazily, once. loaded is set before the read, so a file with problems is not
// read again until SetPreferenceFile or ResetPreferences clears the flag. Parse problems become
// warnings, not result codes.
PreferenceEntries& Entries() {
  PreferenceState& state = State();
  if (!state.loaded) {
    state.loaded = true;
    ParsedPreferences parsed = ReadPreferenceFile(PreferenceFile());
    for (std::string& problem : parsed.problems) Warn(std::move(problem));
    state.entries = std::move(parsed.entries);
  }
  return state.entries;
}

// For example, prefix "tool" and key "width" give the entry "tool/width".
std::string EntryName(const char* prefix, const char* key) { return std::string{prefix} + '/' + key; }

// Whole numbers through the C++ library, reals as every build reads them.
std::from_chars_result ReadNumber(const char* first, const char* last, std::int32_t& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result ReadNumber(const char* first, const char* last, double& value) {
  return tl::numbers::FromChars(first, last, value);
}

// The whole text must be used up. "12x" stops at 'x', and an empty text or an out-of-range number
// sets an error, so each of these reads as absent.
template <typename Number>
bool ParseWhole(const std::string& text, Number* value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = ReadNumber(text.data(), end, *value);
  return error == std::errc{} && stop == end;
}

tl::ResultCode GetInteger(const char* prefix, const char* key, std::int32_t* value) {
  if (tl::ResultCode fault = Trace(Suite::kPreference, 2, prefix, key, value)) return fault;
  if (key == nullptr || value == nullptr) return kBadParameter;
  // A host real is truncated toward zero, so 2.7 reads as 2 and -2.7 as -2. NaN fails both range
  // tests and reads as absent.
  if (prefix == nullptr) {
    const auto found = State().hostEntries.find(key);
    // A real that no 32-bit integer holds reads as absent.
    if (found != State().hostEntries.end() && found->second >= -2147483648.0 && found->second <= 2147483647.0)
      *value = static_cast<std::int32_t>(found->second);
    return tl::kNoError;
  }
  const auto found = Entries().find(EntryName(prefix, key));
  // An entry that is not a 32-bit integer reads as absent: the caller keeps its default.
  std::int32_t stored = 0;
  // *value is left untouched when the entry is missing. Absence still answers kNoError.
  if (found != Entries().end() && ParseWhole(found->second, &stored)) *value = stored;
  return tl::kNoError;
}

tl::ResultCode PutInteger(const char* prefix, const char* key, std::int32_t value) {
  if (tl::ResultCode fault = Trace(Suite::kPreference, 3, prefix, key, value)) return fault;
  if (key == nullptr) return kBadParameter;
  if (prefix == nullptr) {
    // Stored as a double, which holds every 32-bit integer exactly. GetReal with a null prefix
    // then sees it too.
    State().hostEntries[key] = value;
    return tl::kNoError;
  }
  const std::string name = EntryName(prefix, key);
  // The name is checked before anything is changed, so a rejected name stores nothing.
  if (!IsStorableName(name)) return kBadParameter;
  // Memory is updated before the file is written. If the write fails, reads in this run still
  // return the new value, but the file keeps the old one.
  Entries()[name] = std::to_string(value);
  const std::filesystem::path file = PreferenceFile();
  if (file.empty()) {
    Warn("preferences not saved: no folder for the preference file (set HOME or XDG_CONFIG_HOME)");
    return kPreferenceWriteFailed;
  }
  // Every write saves the whole set of plug-in entries, not only the one changed.
  if (const std::string failure = WritePreferenceFile(file, Entries()); !failure.empty()) {
    Warn("preferences not saved: " + failure);
    return kPreferenceWriteFailed;
  }
  return tl::kNoError;
}

tl::ResultCode GetReal(const char* prefix, const char* key, double* value) {
  if (tl::ResultCode fault = Trace(Suite::kPreference, 4, prefix, key, value)) return fault;
  if (key == nullptr || value == nullptr) return kBadParameter;
  if (prefix == nullptr) {
    const auto found = State().hostEntries.find(key);
    if (found != State().hostEntries.end())
      *value = found->second;
    else if (std::string_view{key} == kConstrainAngleKey)
      *value = 0.0;
    return tl::kNoError;
  }
  const auto found = Entries().find(EntryName(prefix, key));
  double stored = 0.0;
  // Text written by PutInteger, such as "42", also parses as a real and reads as 42.0.
  if (found != Entries().end() && ParseWhole(found->second, &stored)) *value = stored;
  return tl::kNoError;
}

}  // namespace

const tl::PreferenceSuite kPreferenceTable{{}, GetInteger, PutInteger, GetReal};

void SetHostPreference(const std::string& key, double value) { State().hostEntries[key] = value; }

// Clearing both entries and loaded makes the next use read the new file instead of keeping entries
// from the old one.
void SetPreferenceFile(std::filesystem::path file) {
  State().file = std::move(file);
  State().loaded = false;
  State().entries.clear();
}

std::filesystem::path PreferenceFile() {
  return State().file.empty() ? DefaultPreferenceFile() : State().file;
}

// Returns the raw stored text, even text that GetInteger would treat as absent.
std::optional<std::string> PluginPreference(std::string_view prefix, std::string_view key) {
  const auto found = Entries().find(std::string{prefix} + '/' + std::string{key});
  if (found == Entries().end()) return std::nullopt;
  return found->second;
}

// Only memory is reset. The preference file is neither written nor removed.
void ResetPreferences() { State() = PreferenceState{}; }

}  // namespace host
