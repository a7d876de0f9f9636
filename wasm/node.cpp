// What the npm package's module adds to module.cpp: the plug-in registered
// where the package lies, and the command run as a program, over the real
// file system and the real standard streams (tidyline-cli.js, `npx tidyline`).
#include <emscripten/emscripten.h>

#include <cstdio>

#include "host/loader/static_library.h"
#include "tidyline/message.h"
#include "wasm/run_command.h"

extern "C" tl::ResultCode PluginMain(const char* caller, const char* selector, tl::HostMessage* message);

extern "C" {

/// Stands the linked-in plug-in for the library at `path`; its resources
/// are read from the .res file beside that path, as a real library's are.
EMSCRIPTEN_KEEPALIVE void tidyline_plugin_at(const char* path) {
  host::RegisterStaticLibrary(path, {{"PluginMain", reinterpret_cast<void*>(&PluginMain)}});
}

/// The command's main(): options, messages, progress bar and exit status as
/// natively, on the process's own standard streams.
EMSCRIPTEN_KEEPALIVE int tidyline_main(int argc, char** argv) {
  const int status = tl::wasm::RunCommand(argc, argv, false);
  std::fflush(nullptr);
  return status;
}

}  // extern "C"
