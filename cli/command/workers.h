// Work spread over forked processes. Our host keeps its document, dialogs
// and plug-in in process-wide state, so files are straightened in parallel
// by processes, not threads: each worker is a fork of the command with the
// plug-in already loaded, started and its mode chosen, and takes the next
// item from a counter shared by all until none is left.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tl::cli {

/// Does `work(i)` for every i below `count` in `jobs` worker processes and
/// hands each result to `done(i, result)` in this process as it arrives,
/// in no particular order. An item whose worker ended before finishing it
/// (a crash) arrives as nullopt; so do those left when every worker ended.
/// `work` runs in the workers only, each a fork of this process with just
/// the calling thread: it must not touch what other threads hold.
void RunInWorkers(std::size_t count, int jobs, const std::function<std::string(std::size_t)>& work,
                  const std::function<void(std::size_t, std::optional<std::string>)>& done);

}  // namespace tl::cli
