/*
 * Turns the command line's inputs into file tasks and straightens them as one batch. PlanBatch
 * expands folders into their sorted SVG files, maps each file to an output, and refuses plans
 * where outputs collide or overwrite an input. RunBatch straightens the tasks one after another,
 * or does the first here and hands the rest to worker processes. Each file's standard output and
 * error are captured in a FileReport, which workers send back as bytes through Pack and Unpack.
 * Print writes the reports in task order, puts the file's name into each message, and counts
 * outcomes in a Tally for the summary and the exit status.
 */
#include "command/batch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

#include "command/exit_status.h"
#include "command/start.h"
#include "command/workers.h"
#include "files/atomic_write.h"

namespace fs = std::filesystem;

namespace tl::cli {

namespace {

// What one file of the batch came to, with what it said.
struct FileReport {
  FileResult result;
  std::string messages;  // its lines for standard error
  std::string report;    // its --report
};

// The *.svg and *.svgz files in `folder` and below, sorted, leaving out
// `skip` (the output folder, when it lies inside).
std::vector<fs::path> SvgFilesIn(const fs::path& folder, const fs::path& skip) {
  std::vector<fs::path> found;
  std::error_code error;
  // Folders that deny permission are passed over; any other error, here or in increment below,
  // ends the walk and keeps what was found so far.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored)) {
      // The output folder is compared by its canonical path, computed the same way as skip in
      // PlanBatch, so its files are never read back in as inputs. skip is empty with --in-place,
      // and then nothing is left out.
      if (!skip.empty() && fs::weakly_canonical(it->path(), ignored) == skip) it.disable_recursion_pending();
      continue;
    }
    std::string extension = it->path().extension().string();
    // The extension is lowercased first, so a.SVG and b.Svgz are taken too.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if ((extension == ".svg" || extension == ".svgz") && it->is_regular_file(ignored)) found.push_back(it->path());
  }
  // Sorting makes the order of the tasks, and so of the printed results, independent of the order
  // in which the directory lists its entries.
  std::sort(found.begin(), found.end());
  return found;
}

// A number travels as the eight raw bytes of the value, in this machine's byte order; Pack and
// TakeNumber use the same layout.
std::string PutNumber(std::uint64_t value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

std::uint64_t TakeNumber(std::string_view& from) {
  std::uint64_t value = 0;
  // When fewer than eight bytes are left, the result is 0 and nothing is consumed, so a truncated
  // record decodes to zeros and empty strings instead of reading past the end.
  if (from.size() < sizeof value) return 0;
  std::memcpy(&value, from.data(), sizeof value);
  from.remove_prefix(sizeof value);
  return value;
}

// Layout: status, unchanged and nothing_to_straighten as one number each, then the messages'
// length and bytes, then the report's length and bytes.
std::string Pack(const FileReport& file) {
  return PutNumber(static_cast<std::uint64_t>(file.result.status)) + PutNumber(file.result.unchanged ? 1 : 0) +
         PutNumber(file.result.nothing_to_straighten ? 1 : 0) +
         PutNumber(file.messages.size()) + file.messages + PutNumber(file.report.size()) + file.report;
}

FileReport Unpack(std::string_view bytes) {
  FileReport file;
  file.result.status = static_cast<int>(TakeNumber(bytes));
  file.result.unchanged = TakeNumber(bytes) != 0;
  file.result.nothing_to_straighten = TakeNumber(bytes) != 0;
  // Each length is clamped to the bytes that remain: a claimed length of 100 with 40 bytes left
  // takes those 40.
  const std::size_t messages = std::min<std::size_t>(TakeNumber(bytes), bytes.size());
  file.messages = std::string(bytes.substr(0, messages));
  bytes.remove_prefix(messages);
  const std::size_t report = std::min<std::size_t>(TakeNumber(bytes), bytes.size());
  file.report = std::string(bytes.substr(0, report));
  return file;
}

// One file with its messages and report kept aside, for the batch to print
// in the order of the files.
FileReport StraightenOne(RunContext& batch, Progress& progress, const FileTask& task, std::string label, double from,
                         double to) {
  std::ostringstream out;
  std::ostringstream err;
  // The file writes to these buffers, not to the batch's streams, so its text can later be printed
  // as one block in file order. Standard input is still the batch's.
  RunContext context{batch.options, {batch.io.in, out, err}, batch.session, progress, batch.mode, from, to,
                     std::move(label)};
  std::error_code error;
  // Subfolders that mirror the input tree are made before straightening. If that fails,
  // StraightenFile is never called, and the result is kExitFileProblem with an empty report.
  if (task.output.has_parent_path()) fs::create_directories(task.output.parent_path(), error);
  if (error) {
    err << "tidyline: cannot make the folder " << task.output.parent_path().string() << ": " << error.message()
        << "\n";
    return {{kExitFileProblem, false}, err.str(), ""};
  }
  const FileResult result = StraightenFile(context, task);
  return {result, err.str(), out.str()};
}

// The batch's messages name their file: "tidyline: X" becomes
// "tidyline: IN: X" unless X names it already.
std::string Named(const std::string& messages, const fs::path& input) {
  // Only lines that begin with the prefix change; every other line passes through, and each line,
  // the last included, ends with a newline. For input a.svg, "tidyline: cannot read" becomes
  // "tidyline: a.svg: cannot read", while "tidyline: a.svg: bad path" stays as it is.
  const std::string name = input.string();
  std::string named;
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);) {
    constexpr std::string_view kPrefix = "tidyline: ";
    if (line.starts_with(kPrefix) && !std::string_view(line).substr(kPrefix.size()).starts_with(name))
      line.insert(kPrefix.size(), name + ": ");
    named += line + "\n";
  }
  return named;
}

// Counts of each outcome for the summary, plus the JSON report entries in the order they were
// printed.
struct Tally {
  std::size_t done = 0;
  std::size_t unchanged = 0;
  std::size_t nothing = 0;  // nothing to straighten: not written, not failed
  std::size_t failed = 0;
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
};

void Print(RunContext& context, const FileTask& task, const FileReport& file, Tally& tally) {
  // Nothing-to-straighten counts only when the status is also not OK, so such a file is never
  // counted as failed. Any other non-OK status is a failure, and a success is either unchanged or
  // done.
  const bool nothing = file.result.status != kExitOk && file.result.nothing_to_straighten;
  if (nothing) ++tally.nothing;
  else if (file.result.status != kExitOk) ++tally.failed;
  else if (file.result.unchanged) ++tally.unchanged;
  else ++tally.done;
  // The progress bar is paused while this file's text is written, so the bar's line and the
  // messages don't mix.
  context.progress.Pause();
  context.io.err << Named(file.messages, task.input);
  if (nothing) context.io.err << "tidyline: " << task.input.string() << ": nothing to straighten; not written\n";
  else if (file.result.status != kExitOk) context.io.err << "tidyline: " << task.input.string() << ": not straightened\n";
  context.io.err.flush();
  // For JSON reports, each entry starts with a "file" key, and the keys of the parsed report are
  // merged in after it. RunBatch prints all entries together at the end. Other formats print at
  // once, under a "file NAME" line.
  if (!file.report.empty() && context.options.report == ReportFormat::kJson) {
    nlohmann::ordered_json entry;
    entry["file"] = task.input.string();
    entry.update(nlohmann::ordered_json::parse(file.report, nullptr, false));
    tally.json.push_back(std::move(entry));
  } else if (!file.report.empty()) {
    context.io.out << "file " << task.input.string() << "\n" << file.report << "\n" << std::flush;
  }
  context.progress.Resume();
}

}  // namespace

std::optional<std::string> PlanBatch(const Options& options, std::vector<FileTask>& tasks) {
  std::error_code ignored;
  // With --in-place no folder is left out; otherwise the output folder's canonical path is
  // excluded from the folder searches.
  const fs::path skip = options.in_place ? fs::path() : fs::weakly_canonical(options.output, ignored);
  for (const fs::path& input : options.inputs) {
    if (fs::is_directory(input, ignored)) {
      const std::vector<fs::path> found = SvgFilesIn(input, skip);
      // A named folder with no SVG file ends the plan, even though tasks may already hold entries
      // from earlier inputs.
      if (found.empty()) return "the folder " + input.string() + " holds no *.svg or *.svgz file";
      for (const fs::path& file : found)
        tasks.push_back({file, options.in_place ? file : options.output / file.lexically_relative(input)});
    } else {
      tasks.push_back({input, options.in_place ? input : options.output / input.filename()});
    }
  }
  // This check comes after the loop, so with --in-place an output path is never looked at.
  if (!options.in_place && fs::exists(options.output, ignored) && !fs::is_directory(options.output, ignored))
    return options.output.string() + " is a file, not a folder to write many files into";
  // Outputs are keyed by canonical path, so two tasks that reach one file under different
  // spellings collide. For example, the files x/a.svg and y/a.svg both map to OUT/a.svg. The
  // stored pointers stay valid because tasks does not change inside this loop.
  std::map<fs::path, const FileTask*> bound;
  for (const FileTask& task : tasks) {
    const fs::path where = fs::weakly_canonical(task.output, ignored);
    const auto [at, fresh] = bound.emplace(where, &task);
    if (!fresh)
      return "both " + at->second->input.string() + " and " + task.input.string() + " would be written to " +
             task.output.string();
    if (!options.in_place && files::SameFile(task.input, task.output))
      return task.output.string() + " is the input " + task.input.string() + "; use --in-place to replace it";
  }
  return std::nullopt;
}

int RunBatch(RunContext& context, std::span<const FileTask> tasks) {
  // The mode is chosen once for the whole batch; a status from ChooseMode ends the run before any
  // file is touched.
  if (const std::optional<int> failed = ChooseMode(context)) return *failed;
  const Options& options = context.options;
  const std::size_t count = tasks.size();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // jobs never exceeds the number of files. When --jobs is not positive, it is the core count,
  // which is at least 1. So the parallel branch below always has at least two tasks.
  const std::size_t jobs = std::min<std::size_t>(count, options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores);

  Tally tally;
  auto bar = [&](std::size_t finished) {
    const double at = static_cast<double>(finished) / static_cast<double>(count);
    context.progress.Stage(fmt::format("{}/{} files", finished, count), at, at);
  };
  // Each file gets its slice of the bar: with 4 files, the second runs from 0.25 to 0.5.
  if (jobs <= 1 || options.interactive) {
    for (std::size_t i = 0; i < count; ++i) {
      const double from = static_cast<double>(i) / static_cast<double>(count);
      const double to = static_cast<double>(i + 1) / static_cast<double>(count);
      const FileReport file = StraightenOne(context, context.progress, tasks[i],
                                            fmt::format("{}/{} {}", i + 1, count, tasks[i].input.string()), from, to);
      Print(context, tasks[i], file, tally);
    }
  } else {
    // The first file is straightened here, before the workers are forked:
    // the plug-in remembers the mode it last ran in, and this process's
    // plug-in is the one that writes it to the preferences at the end.
    const double share = 1.0 / static_cast<double>(count);
    Print(context, tasks[0],
          StraightenOne(context, context.progress, tasks[0], fmt::format("1/{} {}", count, tasks[0].input.string()),
                        0, share),
          tally);
    // The others' results arrive in any order; they are printed in the
    // files' order.
    std::vector<std::optional<FileReport>> arrived(count);
    // printed is the next task index to print, and finished is the number of files done; both
    // start at 1 because of the file straightened above.
    std::size_t printed = 1;
    std::size_t finished = 1;
    bar(1);
    RunInWorkers(
        count - 1, static_cast<int>(std::min(jobs, count - 1)),
        [&](std::size_t i) {
          // A worker gets a silent progress and an empty label and uses the full range 0 to 1;
          // only this process draws the bar.
          Progress quiet(false, -1);
          return Pack(StraightenOne(context, quiet, tasks[i + 1], "", 0, 1));
        },
        [&](std::size_t i, std::optional<std::string> bytes) {
          // Worker indexes are offset by one, since task 0 was done here. When no bytes come back,
          // the file is recorded as kExitFilterFailed.
          arrived[i + 1] = bytes ? Unpack(*bytes)
                                 : FileReport{{kExitFilterFailed, false},
                                              "tidyline: the process straightening it ended before it was done\n", ""};
          bar(++finished);
          // This prints every consecutive result that has arrived. If task 3 arrives before task
          // 1, nothing prints for 3; when 1 arrives, it prints, and the loop stops at the missing
          // 2. Each printed entry is reset to free its text.
          for (; printed < count && arrived[printed]; ++printed) {
            Print(context, tasks[printed], *arrived[printed], tally);
            arrived[printed].reset();
          }
        });
  }
  if (options.report == ReportFormat::kJson && !tally.json.empty()) {
    nlohmann::ordered_json json;
    json["files"] = std::move(tally.json);
    // Invalid UTF-8 in the reports is replaced rather than thrown on, so a bad byte cannot stop
    // the final output.
    context.io.out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n" << std::flush;
  }
  const std::string nothing = tally.nothing == 0 ? "" : fmt::format(", {} with nothing to straighten", tally.nothing);
  context.Say("tidyline: {} file{}: {} straightened, {} unchanged{}, {} failed\n", count, count == 1 ? "" : "s",
              tally.done, tally.unchanged, nothing, tally.failed);
  // Files with nothing to straighten are named in the summary only when there are some, and, like
  // unchanged files, they don't change the status. For example, "tidyline: 3 files: 2
  // straightened, 0 unchanged, 1 failed" returns kExitSomeFailed.
  return tally.failed == 0 ? kExitOk : kExitSomeFailed;
}

}  // namespace tl::cli
