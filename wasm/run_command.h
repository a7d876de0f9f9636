// The command run once inside the WebAssembly module, for the page's calls
// (module.cpp) and for Node's program (node.cpp).
#pragma once

namespace tl::wasm {

/// Runs the command with `argv` from a fresh host and returns its exit
/// status; an exception nothing catches ends the run with status 70 and
/// the reason on standard error. `for_caller`: the caller is told the
/// progress (tidylineProgress) and no bar is drawn.
int RunCommand(int argc, char** argv, bool for_caller);

}  // namespace tl::wasm
