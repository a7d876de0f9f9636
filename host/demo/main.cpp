// tidyline-host: loads the plug-in in our host, sends it "Startup" and
// "Shutdown", and prints each message with its code, the host's filter menu,
// the alerts shown, and anything the plug-in left held or allocated.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/core/alerts.h"
#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/loader/plugin.h"
#include "host/loader/plugin_location.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "host/suites/menu.h"
#include "host/suites/preference.h"

namespace fs = std::filesystem;

namespace {

// The exit statuses besides 0. kExitUsage is returned before any message is sent, and kExitProblem
// only after both messages were sent and the leftovers were printed.
constexpr int kExitProblem = 1;  // a message failed or something was left behind
constexpr int kExitUsage = 2;    // bad arguments, or the plug-in could not be loaded

void PrintUsage(std::ostream& out) {
  out << "Usage: tidyline-host [--preferences FILE] [--trace] [PLUGIN]\n"
         "\n"
         "Loads the Tidyline plug-in into our host, sends it \"Startup\" and \"Shutdown\",\n"
         "and prints each message with the code it answered, the host's filter menu,\n"
         "the alerts shown, and any suite, block or memory handle left behind.\n"
         "\n"
         "  PLUGIN              the plug-in library; by default "
      << host::kPluginFileName
      << " beside this\n"
         "                      program, else the build tree's plugin/"
      << host::kPluginFileName
      << "\n"
         "  --preferences FILE  keep the plug-in's preferences in FILE instead of\n"
         "                      $XDG_CONFIG_HOME/tidyline/preferences\n"
         "  --trace             also print every call the plug-in makes to the host\n"
         "  -h, --help          show this help\n"
         "\n"
         "Exit status: 0 when both messages succeed and nothing is left behind,\n"
         "1 otherwise, 2 when the arguments are wrong or the plug-in cannot be loaded.\n";
}

// The first plug-in found for build/<preset>/host/demo/tidyline-host, else the
// build tree's, for the loader to name in its error.
fs::path DefaultPlugin(const char* argv0) {
  // The candidates are searched in order. When none is found, the last candidate is returned, so
  // that Load fails with an error naming a real path rather than an empty one.
  const std::vector<fs::path> candidates = host::PluginCandidates(host::ProgramFolder(argv0), 2);
  const fs::path found = host::FindPlugin(candidates);
  return found.empty() ? candidates.back() : found;
}

// Joins the items with ", " and puts no separator before the first; an empty list prints "none".
// For example, {"a", "b"} gives "a, b".
std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? "none" : text;
}

// The call log's length is taken before sending, so with trace on only the calls made while this
// message ran are printed, indented under its result line. Because send is a member pointer,
// Startup and Shutdown share this code.
tl::ResultCode SendAndPrint(const char* name, tl::ResultCode (host::Plugin::*send)(), host::Plugin& plugin,
                            bool trace) {
  const std::size_t logged = host::CallLog().size();
  const tl::ResultCode result = (plugin.*send)();
  std::cout << "SP Interface / " << name << ": " << host::DescribeCode(result) << '\n';
  if (trace)
    for (std::size_t i = logged; i < host::CallLog().size(); ++i)
      std::cout << "    " << host::FormatCall(host::CallLog()[i]) << '\n';
  return result;
}

void PrintFilterMenu() {
  // Each installed filter is shown as category > title. Its update values follow only when its
  // menu item is found and that item has an update list.
  const auto filters = host::InstalledFilters();
  std::cout << "Filter menu:" << (filters.empty() ? " empty" : "") << '\n';
  for (const host::InstalledFilter& filter : filters) {
    std::cout << "  " << filter.category << " > " << filter.title << "  (filter \"" << filter.name << '"';
    if (const auto item = host::FindMenuItem(filter.menuItem); item && item->update) {
      std::cout << ", updates automatically:";
      for (std::int32_t value : *item->update) std::cout << ' ' << value;
    }
    std::cout << ")\n";
  }
}

struct Arguments {
  fs::path plugin;
  bool trace = false;
};

// The command line; an exit status when the program ends here (help, or
// arguments that are wrong).
std::optional<int> ReadArguments(int argc, char** argv, Arguments& arguments) {
  // Arguments are read left to right. Help ends the program at once, but a wrong argument placed
  // before it ends the program first with the usage status.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (arg == "--trace") {
      arguments.trace = true;
    } else if (arg == "--preferences") {
      // Steps to the file name. When --preferences is the last argument, i reaches argc and there
      // is no name to read.
      if (++i == argc) {
        std::cerr << "tidyline-host: --preferences needs a file name\n";
        return kExitUsage;
      }
      // The preference file is set while the arguments are parsed, before the plug-in is loaded.
      host::SetPreferenceFile(argv[i]);
    } else if (!arg.empty() && arg.front() == '-') {
      std::cerr << "tidyline-host: unknown option " << arg << " (see --help)\n";
      return kExitUsage;
    } else if (arguments.plugin.empty()) {
      arguments.plugin = arg;
    } else {
      std::cerr << "tidyline-host: only one plug-in can be loaded (see --help)\n";
      return kExitUsage;
    }
  }
  // The default lookup runs only when no path was given. A path that was given is not checked
  // here; Load reports it if it fails.
  if (arguments.plugin.empty()) arguments.plugin = DefaultPlugin(argv[0]);
  return std::nullopt;
}

// What the plug-in left behind after "Shutdown": alerts shown, suites still
// held, blocks and memory handles still alive. True when nothing is left.
bool PrintLeftBehind() {
  // Alerts are printed but do not affect the returned result; only held suites, live blocks and
  // live handles do.
  std::vector<std::string> alerts;
  for (const std::string& alert : host::Alerts()) alerts.push_back('"' + alert + '"');
  std::cout << "Alerts: " << Join(alerts) << '\n';

  std::vector<std::string> held;
  for (const host::HeldSuite& suite : host::HeldSuites())
    held.push_back(suite.name + (suite.count > 1 ? " (" + std::to_string(suite.count) + " times)" : ""));
  std::cout << "Suites still held: " << Join(held) << '\n';

  std::vector<std::string> blocks;
  for (const host::LiveBlock& block : host::LiveBlocks())
    blocks.push_back('"' + block.name + "\" (" + std::to_string(block.size) + " bytes)");
  std::cout << "Live blocks: " << Join(blocks) << '\n';

  std::vector<std::string> handles;
  for (tl::MemoryHandle handle : host::LiveHandles())
    handles.push_back(std::to_string(host::HandleSize(handle)) + " bytes");
  std::cout << "Live memory handles: " << Join(handles) << '\n';

  return held.empty() && blocks.empty() && handles.empty();
}

}  // namespace

int main(int argc, char** argv) {
  // Standard output is flushed after every write, so its lines interleave in order with the
  // warnings written to standard error.
  std::cout << std::unitbuf;  // each line out before the next message goes in
  Arguments arguments;
  if (const std::optional<int> status = ReadArguments(argc, argv, arguments)) return *status;
  if (arguments.trace) host::SwitchInstrumentsOn();

  host::Plugin plugin;
  // A load failure exits with the usage status, as wrong arguments do, and no message is sent.
  if (const std::string error = plugin.Load(arguments.plugin); !error.empty()) {
    std::cerr << "tidyline-host: " << error << '\n';
    return kExitUsage;
  }
  std::cout << "Plug-in: " << plugin.Ref()->library.string() << " (entry point " << plugin.EntryPointName()
            << ")\n";
  std::cout << "Preferences: "
            << (host::PreferenceFile().empty() ? "kept in memory only" : host::PreferenceFile().string()) << '\n';

  // Shutdown is sent even when Startup failed. clean ends up false if either message answered
  // anything other than kNoError.
  bool clean = SendAndPrint("Startup", &host::Plugin::Startup, plugin, arguments.trace) == tl::kNoError;
  // The filter menu is printed between the two messages, after Startup has run.
  PrintFilterMenu();
  // The send is placed before && clean, so a false clean can never short-circuit and skip
  // Shutdown.
  clean = SendAndPrint("Shutdown", &host::Plugin::Shutdown, plugin, arguments.trace) == tl::kNoError && clean;
  // PrintLeftBehind is placed first so its report is printed even when clean is already false.
  clean = PrintLeftBehind() && clean;
  // The library is closed only after the report, so the report is taken while the plug-in is still
  // loaded.
  plugin.Close();
  return clean ? 0 : kExitProblem;
}
