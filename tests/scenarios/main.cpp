// tidyline-scenarios: runs the end-to-end scenarios against a plug-in
// library and prints what happened, in a form that the same scenarios run by
// another build (native or Windows) can be compared with line by line.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/scenarios/platform.h"
#include "tests/scenarios/scenarios.h"

namespace {

// Shared by --help, which prints to stdout, and by argument errors, which print to stderr.
void PrintUsage(std::ostream& out) {
  out << "Usage: tidyline-scenarios --plugin LIBRARY --work FOLDER [--output FILE] [--pictures FOLDER]\n"
         "                          [SCENARIO...]\n"
         "\n"
         "Loads the plug-in into our host and runs the end-to-end scenarios (all, or\n"
         "those named), printing each message, each dialog shown and each document\n"
         "changed. Coordinates are printed as their bits and shortest decimal text.\n"
         "\n"
         "  --plugin LIBRARY   the plug-in library (Tidyline.so or Tidyline.aip)\n"
         "  --work FOLDER      each scenario keeps its preference file in a folder here\n"
         "  --output FILE      also write the results to FILE\n"
         "  --pictures FOLDER  where the Windows build saves a PNG of every dialog\n"
         "                     (default: FOLDER/pictures of --work)\n"
         "  --list             print the scenarios' names and stop\n"
         "\n"
         "Exit status: 0 when every scenario passed, 1 when one failed, 2 for bad arguments.\n";
}

}  // namespace

int main(int argc, char** argv) {
  scenarios::Paths paths;
  std::filesystem::path output, pictures;
  std::vector<std::string> chosen;
  // Arguments are read in one pass; anything not starting with '-' is a scenario name, while a
  // lone "-" is an unknown option.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the next argument into `into` and advances i past it, so the loop does not also
    // take it as a scenario name; at the last argument it reports the missing value and the caller
    // exits with 2.
    auto value = [&](std::filesystem::path& into) {
      if (i + 1 >= argc) {
        std::cerr << "tidyline-scenarios: " << arg << " needs a value\n";
        return false;
      }
      into = argv[++i];
      return true;
    };
    // --help and --list end the run at once with 0, before --plugin and --work are checked, and
    // ignore every argument after them.
    if (arg == "-h" || arg == "--help") {
      PrintUsage(std::cout);
      return 0;
    } else if (arg == "--list") {
      for (const scenarios::Scenario& s : scenarios::AllScenarios()) std::cout << s.name << '\n';
      return 0;
    } else if (arg == "--plugin") {
      if (!value(paths.plugin)) return 2;
    } else if (arg == "--work") {
      if (!value(paths.work)) return 2;
    } else if (arg == "--output") {
      if (!value(output)) return 2;
    } else if (arg == "--pictures") {
      if (!value(pictures)) return 2;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "tidyline-scenarios: unknown option " << arg << "\n";
      PrintUsage(std::cerr);
      return 2;
    } else {
      chosen.push_back(arg);
    }
  }
  if (paths.plugin.empty() || paths.work.empty()) {
    std::cerr << "tidyline-scenarios: --plugin and --work are required\n";
    PrintUsage(std::cerr);
    return 2;
  }
  // Every name is checked against the scenario list before any output file is opened or any
  // scenario runs, so a misspelt name exits with 2 and nothing runs.
  for (const std::string& name : chosen) {
    bool known = false;
    for (const scenarios::Scenario& s : scenarios::AllScenarios()) known = known || s.name == name;
    if (!known) {
      std::cerr << "tidyline-scenarios: no scenario " << name << " (--list shows them)\n";
      return 2;
    }
  }

  // Results always go to stdout; --output adds the file as a second stream, and Report writes each
  // line to every stream.
  std::ofstream file;
  std::vector<std::ostream*> outputs{&std::cout};
  if (!output.empty()) {
    std::error_code error;
    // A failure to create the folder is not reported here; it surfaces as the open failing just
    // below.
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), error);
    file.open(output, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "tidyline-scenarios: cannot write " << output.string() << "\n";
      return 2;
    }
    outputs.push_back(&file);
  }
  // The window system is installed before any scenario runs; without --pictures, pictures go to a
  // "pictures" folder under --work.
  scenarios::InstallWindowSystem(pictures.empty() ? paths.work / "pictures" : pictures);

  scenarios::Report report(outputs);
  report.Note(std::string("platform ") + scenarios::PlatformName());
  // Scenarios run in the list's order, not the command line's, and a name given twice still runs
  // once.
  for (const scenarios::Scenario& s : scenarios::AllScenarios()) {
    bool wanted = chosen.empty();
    for (const std::string& name : chosen) wanted = wanted || name == s.name;
    if (wanted) s.run(report, paths);
  }
  report.Line(std::to_string(report.Scenarios()) + " scenarios, " + std::to_string(report.FailedScenarios()) +
              " failed");
  // Closing flushes the file, so a write error that shows only now still gives exit 2; the check
  // is guarded by `output` because closing a stream that was never opened also sets its fail
  // state.
  file.close();
  if (!output.empty() && !file) {
    std::cerr << "tidyline-scenarios: cannot finish writing " << output.string() << "\n";
    return 2;
  }
  // 0 when no scenario failed, 1 otherwise.
  return report.FailedScenarios() == 0 ? 0 : 1;
}
