// The end-to-end scenarios: the plug-in loaded by our host and driven
// through its entry point as a user drives it, with a scripted user in front
// of its dialogs.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/report.h"

namespace scenarios {

struct Paths {
  std::filesystem::path plugin;  // the plug-in library
  std::filesystem::path work;    // each scenario gets a folder in here
};

struct Scenario {
  std::string name;
  void (*run)(Report& report, const Paths& paths);
};

const std::vector<Scenario>& AllScenarios();

}  // namespace scenarios
