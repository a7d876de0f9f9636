// The host's preference store (the "AI Preference Suite"). Plug-ins' entries
// live in the preference file and survive a restart of the host; the host's
// own preferences (null prefix) are set by the host's user or by tests.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

/// The host's constrain angle in degrees, read by plug-ins as the real
/// preference "constrain/angle" with a null prefix. 0 unless set.
inline constexpr char kConstrainAngleKey[] = "constrain/angle";

/// Sets one of the host's own real preferences.
void SetHostPreference(const std::string& key, double value);

/// Keeps the plug-ins' entries in `file` instead of the default location;
/// an empty path goes back to the default. The entries are read from the new
/// file at their next use.
void SetPreferenceFile(std::filesystem::path file);

/// The file in use: the one set, else DefaultPreferenceFile(); empty when no
/// location is known, in which case entries last only while the host runs.
std::filesystem::path PreferenceFile();

/// A plug-in entry's value text as stored, reading the file if needed.
std::optional<std::string> PluginPreference(std::string_view prefix, std::string_view key);

/// Forgets the entries in memory (the next use reads the file again, as after
/// a restart of the host), the host's own preferences and the file setting.
void ResetPreferences();

}  // namespace host
