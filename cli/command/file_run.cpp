#include "command/file_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "command/binding.h"
#include "command/compare.h"
#include "command/exit_status.h"
#include "command/fit_axis.h"
#include "command/join_finder.h"
#include "command/joins.h"
#include "command/left_out.h"
#include "command/passes.h"
#include "command/report.h"
#include "command/selection.h"
#include "command/start.h"
#include "files/atomic_write.h"
#include "files/gzip.h"
#include "host/document/document.h"
#include "svg/drawing.h"
#include "threads/second_core.h"

namespace fs = std::filesystem;

namespace tl::cli {

namespace {

// Warnings of the SVG layer beyond this many are summed up in one line.
constexpr std::size_t kMostWarnings = 20;

std::string Where(const fs::path& file, const svg::Location& at) {
  return at.line == 0 ? file.string() : fmt::format("{}:{}:{}", file.string(), at.line, at.column);
}

void PrintWarnings(RunContext& context, const fs::path& file, const std::vector<svg::Warning>& warnings) {
  for (std::size_t i = 0; i < warnings.size() && i < kMostWarnings; ++i) {
    const svg::Warning& w = warnings[i];
    context.Say("tidyline: {}: {}: {}\n", Where(file, w.where), w.element, w.message);
  }
  if (warnings.size() > kMostWarnings)
    context.Say("tidyline: {}: {} more warnings like these\n", file.string(), warnings.size() - kMostWarnings);
}

// A file's way through the steps; each step returns the exit status that
// ends it, or nothing to go on.
struct FileState {
  const FileTask* task = nullptr;
  std::unique_ptr<svg::Drawing> drawing;
  std::vector<BoundPath> paths;
  Passes passes;
  // How far from the origin the selected paths reach before the run, when
  // the mode turns them into an axis frame and back.
  float extent = 0;
  // With --each: the objects, each run on its own, their passes and how far
  // each reached.
  std::vector<BoundObject> objects;
  std::vector<Passes> object_passes;
  std::vector<float> object_extents;
  // With --keep-joins: the joins found before the run and whether they held.
  std::optional<JoinsOutcome> joins;
  std::string report;
  std::string comparison;
  bool unchanged = false;
  bool nothing_to_straighten = false;  // the plug-in found no path it could use
  bool compressed = false;  // the input was gzip-compressed
  // The drawing and its paths let go once written (LetGo); joined when the
  // file is done, before anything else here is.
  std::thread letting_go;

  FileState() = default;
  FileState(const FileState&) = delete;
  FileState& operator=(const FileState&) = delete;
  ~FileState() {
    if (letting_go.joinable()) letting_go.join();
  }
};

using Step = std::optional<int>;

// Writes what `produce` makes to `path` through a temporary file and a
// rename, gzip-compressed on its way when `compress`.
bool WriteFile(const fs::path& path, bool compress, const std::function<bool(const files::ByteSink&)>& produce,
               std::string& error) {
  if (!compress) return files::WriteFileAtomically(path, produce, error);
  return files::WriteFileAtomically(
      path, [&](const files::ByteSink& sink) { return files::Gzip(produce, sink); }, error);
}

// Shares of the bar, from runs over a million segments: reading and parsing
// take nearly half the time, writing a quarter.
Step ReadDrawing(RunContext& context, FileState& file) {
  context.Stage("reading", 0, 0.45);
  // A file too big to read is refused before it is read.
  std::error_code size_error;
  if (fs::file_size(file.task->input, size_error) >= svg::kMaxFileBytes && !size_error) {
    context.Say("tidyline: {}: {}\n", file.task->input.string(), svg::kTooBigFile);
    return kExitFileProblem;
  }
  // The file twice over: the reader parses one copy in place and keeps the
  // other aside, and the second is made as the file comes in.
  std::string bytes, twin;
  std::string error;
  if (!files::ReadWholeFile(file.task->input, bytes, twin, error)) {
    context.Say("tidyline: {}\n", error);
    return kExitFileProblem;
  }
  // A compressed drawing (.svgz, or any file that starts as gzip does) is
  // read as the text it unpacks to.
  file.compressed = files::IsGzip(bytes);
  svg::LoadError load_error;
  if (file.compressed) {
    std::string().swap(twin);
    std::string text;
    if (!files::Gunzip(bytes, text, error)) {
      context.Say("tidyline: {}: {}\n", file.task->input.string(), error);
      return kExitFileProblem;
    }
    std::string().swap(bytes);
    file.drawing = svg::Drawing::Read(std::move(text), &load_error);
  } else {
    file.drawing = svg::Drawing::Read(std::move(bytes), std::move(twin), &load_error);
  }
  if (!file.drawing) {
    context.Say("tidyline: {}: {}\n", Where(file.task->input, load_error.where), load_error.message);
    return kExitFileProblem;
  }
  PrintWarnings(context, file.task->input, file.drawing->warnings());
  file.drawing->SetPrecision(context.options.precision);
  return std::nullopt;
}

Step SelectArt(RunContext& context, FileState& file) {
  const Options& options = context.options;
  if (options.select.empty() && options.exclude.empty()) return std::nullopt;
  const SelectionOutcome selection = ApplySelection(*file.drawing, options.select, options.exclude);
  for (const std::string& warning : selection.warnings) context.Say("tidyline: warning: {}\n", warning);
  for (const std::string& error : selection.errors) context.Say("tidyline: {}\n", error);
  return selection.errors.empty() ? std::nullopt : Step{kExitUsage};
}

// The threads that read a drawing allocate from heaps of their own, and
// what they freed there stays in memory while the run holds everything else
// (a megabyte on 200,000 small paths): its pages go back to the system.
// Building the host's document has just taken up what reading freed in this
// thread's heap, so little else is given back, and nothing needed again soon.
void GiveBackFreedPages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

Step Build(RunContext& context, FileState& file) {
  context.Stage("preparing", 0.45, 0.5);
  // A report and a comparison need the paths as read beside the host's.
  const Options& options = context.options;
  // So does --keep-joins, which places the anchors from where they were.
  const bool keep_as_read = options.report != ReportFormat::kNone || !options.compare.empty() || options.keep_joins;
  file.paths = BuildDocument(*file.drawing, keep_as_read ? SegmentTransfer::kCopy : SegmentTransfer::kLend);
  GiveBackFreedPages();
  return std::nullopt;
}

// Says why the run failed, naming the paths too long for the host.
void SayFailure(RunContext& context, const FileState& file, const Outcome& run, std::span<const BoundPath> paths,
                const std::string& what) {
  context.Say("tidyline: {}{}\n", what, run.Message());
  if (run.code != tl::kTooManySegments) return;
  file.drawing->IndexLines();
  for (const BoundPath* path : TooLongPaths(paths))
    context.Say("tidyline: {}: {} has {} anchor points; the host counts at most {}\n",
                Where(file.task->input, file.drawing->Locate(*path->node)), Describe(*path, *file.drawing),
                host::PathSegments(path->art).size(), host::kMaxPathSegments);
}

// True when the mode turns the paths into an axis frame and back.
bool Turns(const RunContext& context) {
  const std::int16_t mode = context.mode.value_or(tl::kModeHorizontalVertical);
  return mode == tl::kModeConstrainAngle || mode == tl::kModeDominantAxis;
}

// Tells the drawing how the run that straightened `paths` (the selection,
// or one object of --each) left them, so that the writer keeps no point's
// text at the cost of a segment the run put on its axis. Turns by whole
// quarter turns are exact and leave no rounding.
//
// The paths --keep-joins placed have no such rounding: it placed them from
// where they were read, and a point no tie moved has its very coordinates,
// so a join's two ends print alike.
void RecordRun(svg::Drawing& drawing, std::span<const BoundPath> paths, double axis, float extent, int passes,
               const JoinsOutcome* joins) {
  const bool exact = std::remainder(axis, 90.0) == 0;
  const std::uint32_t run = drawing.AddRun({axis, exact ? 0.0f : extent, passes});
  const std::uint32_t placed = joins != nullptr ? drawing.AddRun({axis, 0.0f, passes}) : run;
  for (const BoundPath& path : paths) path.node->run = joins != nullptr && joins->placed.contains(path.node) ? placed : run;
}

// --each: the filter on one object at a time, with only that object
// selected, as a host's "apply to each object" does.
Step StraightenEach(RunContext& context, FileState& file) {
  for (std::size_t i = 0; i < file.objects.size(); ++i) {
    const BoundObject& object = file.objects[i];
    const double share = static_cast<double>(i) / static_cast<double>(file.objects.size());
    context.Stage(fmt::format("straightening object {}/{}", i + 1, file.objects.size()), 0.5 + 0.22 * share,
                  0.72);
    SelectOnly(object);
    file.object_extents.push_back(Turns(context) ? Extent(object.paths) : 0.0f);
    Passes passes = ApplyPasses(context, object.paths);
    if (!passes.run.ok()) {
      SayFailure(context, file, passes.run, object.paths, Describe(object, *file.drawing) + ": ");
      return kExitFilterFailed;
    }
    file.object_passes.push_back(passes);
  }
  if (!context.options.until_square) return std::nullopt;
  int fewest = 0;
  int most = 0;
  for (std::size_t i = 0; i < file.objects.size(); ++i) {
    const Passes& passes = file.object_passes[i];
    if (passes.last.moved) SayPasses(context, passes, Describe(file.objects[i], *file.drawing) + ": ");
    fewest = i == 0 ? passes.count : std::min(fewest, passes.count);
    most = std::max(most, passes.count);
  }
  context.Say("tidyline: {} object{} straightened one by one, in {} pass{}\n", file.objects.size(),
              file.objects.size() == 1 ? "" : "s", fewest == most ? fmt::format("{}", most)
                                                                   : fmt::format("{} to {}", fewest, most),
              most == 1 ? "" : "es");
  return std::nullopt;
}

Step Straighten(RunContext& context, FileState& file) {
  context.Stage("straightening", 0.5, 0.72);
  if (context.options.each) {
    file.objects = SelectedObjects(file.drawing->root(), file.paths);
    file.drawing->IndexLines();  // messages and reports name the objects by line
    // With nothing selected the plug-in itself says so, below.
    if (!file.objects.empty()) return StraightenEach(context, file);
  }
  if (Turns(context)) file.extent = Extent(file.paths);
  file.passes = ApplyPasses(context, file.paths);
  if (!file.passes.run.ok()) {
    SayFailure(context, file, file.passes.run, file.paths, "");
    file.nothing_to_straighten = file.passes.run.code == tl::kNoSelection;
    // Nothing to straighten, where the command's own selection left shapes
    // out: say so, and how to reach them.
    if (file.passes.run.code == tl::kNoSelection && context.options.select.empty()) {
      if (const std::string left_out = LeftOutSentence(*file.drawing); !left_out.empty())
        context.Say("tidyline: {}\n", left_out);
    }
    return kExitFilterFailed;
  }
  SayPasses(context, file.passes, "");
  return std::nullopt;
}

// --keep-joins: the anchors placed again so that what met still meets, on
// the axes the run chose (each object's own with --each).
Step KeepFileJoins(RunContext& context, FileState& file) {
  const Options& options = context.options;
  const std::int16_t mode = context.mode.value_or(tl::kModeHorizontalVertical);
  if (!options.keep_joins || mode == tl::kModeCollapseOnly) return std::nullopt;
  context.Stage("keeping joins", 0.72, 0.74);
  const double constrain_angle = options.constrain_angle.value_or(0);
  // The run's axis, or with --fit-axis the one that moves the anchors least.
  auto axis_for = [&](std::span<const BoundPath> paths) {
    const double axis = RunAxis(mode, constrain_angle, paths);
    return options.fit_axis ? FitAxis(paths, axis, options.square_all) : axis;
  };
  std::vector<double> axes(file.paths.size(), 0);
  if (file.objects.empty()) {
    std::fill(axes.begin(), axes.end(), axis_for(file.paths));
  } else {
    std::unordered_map<const svg::ArtNode*, double> axis_of;
    for (const BoundObject& object : file.objects) {
      const double axis = axis_for(object.paths);
      for (const BoundPath& path : object.paths) axis_of[path.node] = axis;
    }
    for (std::size_t i = 0; i < file.paths.size(); ++i) axes[i] = axis_of[file.paths[i].node];
  }
  file.drawing->IndexLines();  // warnings name paths by line
  file.joins = KeepJoins(*file.drawing, file.paths, axes, options.join_tolerance,
                         FileRounding(file.drawing->original()), options.square_all);
  if (options.fit_axis) {
    for (std::size_t i = 0; i < file.paths.size(); ++i)
      if (file.joins->placed.contains(file.paths[i].node)) RetagAxis(file.paths[i], axes[i]);
  }
  for (const std::string& warning : file.joins->warnings) context.Say("tidyline: warning: {}\n", warning);
  return std::nullopt;
}

Step Store(RunContext& context, FileState& file) {
  context.Stage("writing", 0.72, 1.0);
  const Options& options = context.options;
  const std::int16_t mode = context.mode.value_or(tl::kModeHorizontalVertical);
  const double constrain_angle = options.constrain_angle.value_or(0);
  const bool report = options.report != ReportFormat::kNone;
  const JoinsOutcome* joins = file.joins ? &*file.joins : nullptr;
  if (report) file.drawing->IndexLines();  // a report names paths by line
  if (!file.objects.empty()) {
    std::vector<ObjectReport> reports;
    for (std::size_t i = 0; i < file.objects.size(); ++i) {
      const std::span<const BoundPath> paths = file.objects[i].paths;
      const double axis = RunAxis(mode, constrain_angle, paths);
      const int passes = file.object_passes[i].count;
      RecordRun(*file.drawing, paths, axis, file.object_extents[i], passes, joins);
      if (report)
        reports.push_back({Describe(file.objects[i], *file.drawing),
                           MeasureRun(mode, axis, passes, paths, *file.drawing, joins)});
    }
    if (report) file.report = options.report == ReportFormat::kJson ? FormatJson(reports) : FormatText(reports);
  } else {
    const double axis = RunAxis(mode, constrain_angle, file.paths);
    RecordRun(*file.drawing, file.paths, axis, file.extent, file.passes.count, joins);
    if (report) {
      RunReport measured = MeasureRun(mode, axis, file.passes.count, file.paths, *file.drawing, joins);
      measured.left_out = options.select.empty() ? file.drawing->LeftOutCount() : 0;
      file.report = options.report == ReportFormat::kJson ? FormatJson(measured) : FormatText(measured);
    }
  }
  if (!options.compare.empty()) file.comparison = CompareDrawing(file.drawing->root(), file.paths);
  file.objects.clear();  // they view the paths, whose handles go with the document
  StoreResults(*file.drawing, file.paths);
  context.progress.Advance(0.1);
  return std::nullopt;
}

bool WriteStandardOutput(const svg::Drawing& drawing, const files::ByteSink& sink, std::vector<svg::Warning>& problems) {
  std::cout.flush();
  const bool written = drawing.WriteTo(sink, &problems);
  return written && std::fflush(stdout) == 0;
}

// Lets the drawing and its paths go once the file is written: freeing the
// records of many small elements takes about as long as flushing the file
// to disk, which the writing thread waits for meanwhile. Where no thread
// can be had, they go here and now.
void LetGo(FileState& file) {
  auto records = [drawing = std::move(file.drawing), paths = std::move(file.paths)]() mutable {
    paths.clear();
    drawing.reset();
  };
  if (!threads::kSecondThreads) return records();
  try {
    file.letting_go = std::thread(std::move(records));
  } catch (const std::system_error&) {
    records();
  }
}

// The drawing goes out as it is printed, so that it is never held whole in
// memory; what could not be written back is said afterwards.
Step Write(RunContext& context, FileState& file) {
  const Options& options = context.options;
  const svg::Drawing& drawing = *file.drawing;
  // Whether the bytes going out are those that came in, compared as they pass
  // (most pieces are the very bytes read).
  const std::string_view original = drawing.original();
  const std::size_t size = original.size();  // the drawing may be gone when the file is done
  std::size_t at = 0;
  bool same = true;
  auto compare = [&](std::string_view piece) {
    same = same && (piece.data() == original.data() + at || original.substr(at, piece.size()) == piece);
    at += piece.size();
  };

  std::vector<svg::Warning> problems;
  std::string error;
  bool written = false;
  if (file.task->output == "-") {
    context.progress.Finish();
    written = WriteStandardOutput(
        drawing,
        [&](std::string_view piece) {
          compare(piece);
          return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        },
        problems);
    if (!written) error = "cannot write the drawing to standard output";
  } else {
    // The bar moves as the bytes go out, a step per mebibyte: without a
    // second thread (the WebAssembly command) it is drawn only when it moves.
    std::size_t next_step = 0;
    const auto print = [&](const files::ByteSink& sink) {
      const bool printed = drawing.WriteTo(
          [&](std::string_view piece) {
            compare(piece);
            if (at >= next_step && size > 0) {
              next_step = at + (std::size_t{1} << 20);
              context.progress.Advance(0.1 + 0.75 * std::min(1.0, static_cast<double>(at) / size));
            }
            return sink(piece);
          },
          &problems);
      if (printed) LetGo(file);
      return printed;
    };
    // Compressed when the name says .svgz, and when a compressed file is
    // replaced in place whatever its name.
    const bool compress =
        files::NamesCompressedSvg(file.task->output) || (file.compressed && options.in_place);
    written = WriteFile(file.task->output, compress, print, error);
    context.progress.Advance(0.85);
  }
  PrintWarnings(context, file.task->input, problems);
  if (!written) {
    context.Say("tidyline: {}\n", error);
    return kExitFileProblem;
  }
  file.unchanged = same && at == size;
  return std::nullopt;
}

// The before and after overlaid, for --compare: compressed when its name
// says .svgz.
Step WriteComparison(RunContext& context, FileState& file) {
  const fs::path& path = context.options.compare;
  if (path.empty()) return std::nullopt;
  std::string error;
  const auto comparison = [&](const files::ByteSink& sink) { return sink(file.comparison); };
  if (!WriteFile(path, files::NamesCompressedSvg(path), comparison, error)) {
    context.Say("tidyline: the straightened drawing was written, but not the comparison: {}\n", error);
    return kExitFileProblem;
  }
  return std::nullopt;
}

Step PrintReport(RunContext& context, FileState& file) {
  if (file.report.empty()) return std::nullopt;
  std::ostream& stream = file.task->output == "-" ? context.io.err : context.io.out;
  context.progress.Pause();
  const bool printed = static_cast<bool>(stream << file.report << std::flush);
  context.progress.Resume();
  if (!printed) {
    context.Say("tidyline: the straightened drawing was written, but the report could not be\n");
    return kExitFileProblem;
  }
  return std::nullopt;
}

}  // namespace

FileResult StraightenFile(RunContext& context, const FileTask& task) {
  FileState file;
  file.task = &task;
  using StepFunction = Step (*)(RunContext&, FileState&);
  constexpr StepFunction kSteps[] = {
      ReadDrawing,
      SelectArt,
      Build,
      [](RunContext& c, FileState&) { return ChooseMode(c); },
      Straighten,
      KeepFileJoins,
      Store,
      Write,
      WriteComparison,
      PrintReport,
  };
  for (StepFunction step : kSteps) {
    if (const Step status = step(context, file)) return {*status, false, file.nothing_to_straighten};
  }
  return {kExitOk, file.unchanged, false};
}

}  // namespace tl::cli
