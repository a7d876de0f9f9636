/*
 * Native build's platform functions: there is no window system, so installing and starting a
 * scenario do nothing, no problems or pictures are ever reported, and system strings are never
 * compared.
 */
#include "tests/scenarios/platform.h"

namespace scenarios {

const char* PlatformName() { return "native"; }

void InstallWindowSystem(const std::filesystem::path&) {}

void BeginWindowScenario(const std::string&) {}

std::vector<std::string> WindowProblems() { return {}; }

std::vector<std::filesystem::path> WindowPictures() { return {}; }

std::string CompareWithSystemString(const host::Plugin&, std::uint16_t, const std::string&) { return {}; }

}  // namespace scenarios
