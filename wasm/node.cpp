// What the npm package's module adds to module.cpp: the plug-in registered
// where the package lies, and the command run as a program, over the real
// file system and the real standard streams (tidyline-cli.js, `npx tidyline`).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <iostream>

#include "command/options.h"
#include "command/run.h"
#include "host/core/reset.h"
#include "host/loader/static_library.h"
#include "tidyline/message.h"

extern "C" tl::ResultCode PluginMain(const char* caller, const char* selector, tl::HostMessage* message);

extern "C" {

/// Stands the linked-in plug-in for the library at `path`; its resources
/// are read from the .res file beside that path, as a real library's are.
EMSCRIPTEN_KEEPALIVE void tidyline_plugin_at(const char* path) {
  host::RegisterStaticLibrary(path, {{"PluginMain", reinterpret_cast<void*>(&PluginMain)}});
}

/// The command's main(): options, messages and exit status as natively.
/// An exception nothing catches would end the native process; here it ends
/// the run with the reason and status 70 (EX_SOFTWARE).
EMSCRIPTEN_KEEPALIVE int tidyline_main(int argc, char** argv) {
  int status = 0;
  host::ResetHost();
  try {
    tl::cli::Options options;
    if (std::optional<int> done = tl::cli::ParseOptions(argc, argv, options, std::cout, std::cerr)) {
      status = *done;
    } else {
      status = tl::cli::Run(options, argv[0], {std::cin, std::cout, std::cerr});
    }
  } catch (const std::exception& error) {
    std::cerr << "tidyline: unexpected error: " << error.what() << '\n';
    status = 70;
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  host::ResetHost();
  return status;
}

}  // extern "C"
