// What differs between the builds the scenarios run in. On Windows the
// dialogs are real Win32 dialogs (pictures saved, controls compared with
// their models) and the plug-in's strings can also be read through the
// system's LoadString; natively there is no window system.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/loader/plugin.h"

namespace scenarios {

/// "windows" or "native".
const char* PlatformName();

/// Installs the window system, if this build has one; pictures of the
/// dialogs go to `pictures`.
void InstallWindowSystem(const std::filesystem::path& pictures);

/// Starts a scenario: its pictures are named after it; problems are cleared.
void BeginWindowScenario(const std::string& scenario);

/// What the window system found wrong since BeginWindowScenario.
std::vector<std::string> WindowProblems();

/// Pictures saved since BeginWindowScenario.
std::vector<std::filesystem::path> WindowPictures();

/// Where the system's own reading of string `id` of the loaded plug-in
/// differs from `hostText` (the host's reading); empty when it agrees or the
/// build has no such reading.
std::string CompareWithSystemString(const host::Plugin& plugin, std::uint16_t id, const std::string& hostText);

}  // namespace scenarios
