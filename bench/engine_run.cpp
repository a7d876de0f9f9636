// A whole run as a user gets it: the plug-in library this build made, loaded
// by our host and started, is sent "AI Go" for its filter with the mode in
// the parameters block, over the whole selected document. The message
// acquires and releases the plug-in's suites through the basic suite, gathers
// the selection, takes its bounds, finds the axis, turns, straightens and
// tags every path. The document is put back, untimed, before each pass.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "bench/engine_document.h"
#include "core/globals.h"
#include "host/core/reset.h"
#include "host/loader/plugin.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "host/suites/preference.h"

namespace tidyline_bench {

namespace {

namespace fs = std::filesystem;

void BM_RunFilter(benchmark::State& state) {
  const BenchDocument document = BuildDocument(state.range(0));
  const auto mode = static_cast<tidyline::SnapMode>(state.range(1));

  // The plug-in remembers its mode in a preference file; keep it out of the
  // user's own.
  const fs::path preferences = fs::temp_directory_path() / ("tidyline-bench-preferences-" + std::to_string(::getpid()));
  host::SetPreferenceFile(preferences);
  host::SetHostPreference(host::kConstrainAngleKey, 15.0);  // read in mode 2

  host::Plugin plugin;
  if (const std::string error = plugin.Load(TIDYLINE_PLUGIN_PATH); !error.empty()) {
    state.SkipWithError(("cannot load the plug-in: " + error).c_str());
    return;
  }
  if (plugin.Startup() != tl::kNoError || host::InstalledFilters().empty()) {
    state.SkipWithError("the plug-in did not start");
    return;
  }
  tl::MemoryHandle parameters = host::NewMemoryHandle(sizeof mode);
  std::memcpy(*parameters, &mode, sizeof mode);
  tl::HostMessage message = plugin.NewMessage();
  message.filter = host::InstalledFilters().front().handle;
  message.parameters = parameters;

  for (auto _ : state) {
    state.PauseTiming();
    Restore(document);
    state.ResumeTiming();
    if (plugin.Send(tl::kCallerFilter, tl::kSelectorGo, message) != tl::kNoError) {
      state.SkipWithError("\"AI Go\" failed");
      break;
    }
  }

  host::DisposeMemoryHandle(parameters);
  plugin.Shutdown();
  plugin.Close();
  host::ResetHost();
  std::error_code ignored;
  fs::remove(preferences, ignored);
  ReportPerSegment(state, document.segments);
}
BENCHMARK(BM_RunFilter)
    ->ArgNames({"segments", "mode"})
    ->ArgsProduct({Sizes(), {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tidyline_bench
