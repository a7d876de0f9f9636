// The `tidyline` command as a WebAssembly module for the page (web/) and for
// Node: api.js writes the drawing into the module's in-memory file system,
// calls tidyline_run with the command line, and reads the result back.
//
// The plug-in is linked in, not opened: it is registered under the path the
// command is told to load it from, with its one entry point, and its
// compiled resources lie beside that path. The page's module registers it
// here at a fixed path (its resources embedded by the build); the npm
// package's registers it where the package lies (node.cpp). Everything else
// is the command's own code.
#include <emscripten/emscripten.h>

#include <iostream>
#include <sstream>
#include <string>

#include "command/options.h"
#include "command/run.h"
#include "host/core/reset.h"
#include "host/loader/static_library.h"
#include "tidyline/message.h"
#include "wasm/run_command.h"

extern "C" tl::ResultCode PluginMain(const char* caller, const char* selector, tl::HostMessage* message);

namespace {

#ifdef TIDYLINE_WEB_PLUGIN
// Where the command finds the plug-in (TIDYLINE_PLUGIN, set by pre.js); its
// resources are Tidyline.res beside it.
const bool kRegistered =
    host::RegisterStaticLibrary(TIDYLINE_WEB_PLUGIN, {{"PluginMain", reinterpret_cast<void*>(&PluginMain)}});
#else
const bool kRegistered = true;
#endif

std::string gOut;
std::string gErr;

// Tells the page how far the run has come (api.js passes it on).
EM_JS(void, TellProgress, (double fraction), {
  if (Module["tidylineProgress"]) Module["tidylineProgress"](fraction);
});

// While a run lasts, what the command and our host write on the standard
// streams goes into strings instead.
class Captured {
 public:
  Captured() : out_(std::cout.rdbuf(outText_.rdbuf())), err_(std::cerr.rdbuf(errText_.rdbuf())) {}
  ~Captured() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
    gOut = outText_.str();
    gErr = errText_.str();
  }

 private:
  std::ostringstream outText_;
  std::ostringstream errText_;
  std::streambuf* out_;
  std::streambuf* err_;
};

}  // namespace

namespace tl::wasm {

int RunCommand(int argc, char** argv, bool for_caller) {
  int status = 0;
  host::ResetHost();
  try {
    tl::cli::Options options;
    if (std::optional<int> done = tl::cli::ParseOptions(argc, argv, options, std::cout, std::cerr)) {
      status = *done;
    } else if (for_caller) {
      // The caller draws its own bar with TellProgress; none goes to
      // standard error.
      options.progress = false;
      status = tl::cli::Run(options, argv[0], {std::cin, std::cout, std::cerr}, TellProgress);
    } else {
      status = tl::cli::Run(options, argv[0], {std::cin, std::cout, std::cerr});
    }
  } catch (const std::exception& error) {
    // Natively an exception nothing catches ends the process; the module
    // must live on for the next call, so the run ends here with the
    // reason and status 70 (EX_SOFTWARE).
    std::cerr << "tidyline: unexpected error: " << error.what() << '\n';
    status = 70;
  }
  std::cout.flush();
  std::cerr.flush();
  host::ResetHost();
  return status;
}

}  // namespace tl::wasm

extern "C" {

/// Runs the command with `argv` and returns its exit status. Each run starts
/// from a fresh host, as each run of the command starts a new process.
EMSCRIPTEN_KEEPALIVE int tidyline_run(int argc, char** argv) {
  (void)kRegistered;
  Captured captured;
  return tl::wasm::RunCommand(argc, argv, true);
}

/// What the last run wrote on standard output and standard error.
EMSCRIPTEN_KEEPALIVE const char* tidyline_stdout() { return gOut.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* tidyline_stderr() { return gErr.c_str(); }

}  // extern "C"
