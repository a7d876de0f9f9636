// tidyline-dialogs: puts the person at the terminal in front of the plug-in's
// dialogs, as the host shows them when the filter is chosen and when the user
// asks about the plug-in. Sends "Startup", "AI Get Parameters" (the mode
// dialog, with its Help), "AI Go" on an empty document (the error dialog: the
// selection is not valid), "About" (the about box) and "Shutdown".
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/codes.h"
#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/terminal_user.h"
#include "host/document/document.h"
#include "host/loader/plugin.h"
#include "host/loader/plugin_location.h"
#include "host/suites/filter.h"
#include "host/suites/preference.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

void PrintUsage() {
  std::cout << "Usage: tidyline-dialogs [--preferences FILE] [--no-about] [PLUGIN]\n"
               "\n"
               "Shows the Tidyline plug-in's dialogs in this terminal: the mode dialog (and its\n"
               "Help) as when the filter is chosen; after OK, the filter runs on an empty\n"
               "document and reports that in its error dialog; then the about box. Answer\n"
               "each dialog with the number of a radio button or the letter of a button;\n"
               "Enter presses the default button, Esc closes the dialog.\n"
               "\n"
               "  PLUGIN              the plug-in library; by default "
            << host::kPluginFileName
            << " beside this\n"
               "                      program, else the build tree's plugin/"
            << host::kPluginFileName
            << "\n"
               "  --preferences FILE  keep the remembered mode in FILE\n"
               "  --no-about          skip the about box\n"
               "  -h, --help          show this help\n";
}

// The first plug-in found for build/<preset>/host/dialogs/tidyline-dialogs,
// else the build tree's, for the loader to name in its error.
fs::path DefaultPlugin(const char* argv0) {
  const std::vector<fs::path> candidates = host::PluginCandidates(host::ProgramFolder(argv0), 2);
  const fs::path found = host::FindPlugin(candidates);
  return found.empty() ? candidates.back() : found;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path pluginPath;
  bool about = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      PrintUsage();
      return 0;
    }
    if (arg == "--no-about") {
      about = false;
    } else if (arg == "--preferences" && i + 1 < argc) {
      host::SetPreferenceFile(argv[++i]);
    } else if (arg.empty() || arg.front() == '-' || !pluginPath.empty()) {
      std::cerr << "tidyline-dialogs: unexpected argument " << arg << " (see --help)\n";
      return kExitUsage;
    } else {
      pluginPath = arg;
    }
  }
  if (pluginPath.empty()) pluginPath = DefaultPlugin(argv[0]);

  host::Plugin plugin;
  if (const std::string error = plugin.Load(pluginPath); !error.empty()) {
    std::cerr << "tidyline-dialogs: " << error << '\n';
    return kExitUsage;
  }
  host::SetDialogUser(std::make_shared<host::TerminalUser>(std::cin, std::cout));

  auto report = [](const char* message, tl::ResultCode result) {
    std::cout << message << ": " << host::DescribeCode(result) << '\n';
    return result;
  };
  if (report("Startup", plugin.Startup()) != tl::kNoError) return kExitProblem;
  const auto filters = host::InstalledFilters();
  if (filters.empty()) {
    std::cerr << "tidyline-dialogs: the plug-in installed no filter\n";
    return kExitProblem;
  }
  const tl::ResultCode chosen = report("AI Get Parameters", plugin.GetParameters(filters.front().handle));
  if (chosen == tl::kNoError) {
    std::cout << "Mode chosen: "
              << *static_cast<const std::int16_t*>(*plugin.Parameters(filters.front().handle)) << '\n';
    host::ResetDocument();  // nothing selected: the plug-in says so in its error dialog
    report("AI Go", plugin.Go(filters.front().handle));
  }
  if (about) report("About", plugin.About());
  report("Shutdown", plugin.Shutdown());
  return 0;
}
