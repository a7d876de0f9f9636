#include "command/file_run.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "command/binding.h"
#include "command/compare.h"
#include "command/exit_status.h"
#include "command/passes.h"
#include "command/report.h"
#include "command/selection.h"
#include "command/start.h"
#include "files/atomic_write.h"
#include "host/document/document.h"
#include "svg/drawing.h"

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
  // With --each: the objects, each run on its own, and their passes.
  std::vector<BoundObject> objects;
  std::vector<Passes> object_passes;
  std::string report;
  std::string comparison;
  bool unchanged = false;
};

using Step = std::optional<int>;

// Shares of the bar, from runs over a million segments: reading and parsing
// take nearly half the time, writing a quarter.
Step ReadDrawing(RunContext& context, FileState& file) {
  context.Stage("reading", 0, 0.45);
  std::string bytes;
  std::string error;
  if (!files::ReadWholeFile(file.task->input, bytes, error)) {
    context.Say("tidyline: {}\n", error);
    return kExitFileProblem;
  }
  svg::LoadError load_error;
  file.drawing = svg::Drawing::Read(std::move(bytes), &load_error);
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

Step Build(RunContext& context, FileState& file) {
  context.Stage("preparing", 0.45, 0.5);
  // A report and a comparison need the paths as read beside the host's.
  const Options& options = context.options;
  const bool keep_as_read = options.report != ReportFormat::kNone || !options.compare.empty();
  file.paths = BuildDocument(file.drawing->root(), keep_as_read ? SegmentTransfer::kCopy : SegmentTransfer::kMove);
  return std::nullopt;
}

// Says why the run failed, naming the paths too long for the host.
void SayFailure(RunContext& context, const FileState& file, const Outcome& run, std::span<const BoundPath> paths,
                const std::string& what) {
  context.Say("tidyline: {}{}\n", what, run.Message());
  if (run.code != tl::kTooManySegments) return;
  file.drawing->LocateArt();
  for (const BoundPath* path : TooLongPaths(paths))
    context.Say("tidyline: {}: {} has {} anchor points; the host counts at most {}\n",
                Where(file.task->input, path->owner->where), Describe(*path), host::PathSegments(path->art).size(),
                host::kMaxPathSegments);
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
    Passes passes = ApplyPasses(context, object.paths);
    if (!passes.run.ok()) {
      SayFailure(context, file, passes.run, object.paths, Describe(object) + ": ");
      return kExitFilterFailed;
    }
    file.object_passes.push_back(passes);
  }
  if (!context.options.until_square) return std::nullopt;
  int fewest = 0;
  int most = 0;
  for (std::size_t i = 0; i < file.objects.size(); ++i) {
    const Passes& passes = file.object_passes[i];
    if (passes.last.moved) SayPasses(context, passes, Describe(file.objects[i]) + ": ");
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
  const std::int16_t mode = context.mode.value_or(tl::kModeHorizontalVertical);
  if (mode == tl::kModeConstrainAngle || mode == tl::kModeDominantAxis) file.extent = Extent(file.paths);
  if (context.options.each) {
    file.objects = SelectedObjects(file.drawing->root(), file.paths);
    file.drawing->LocateArt();  // messages and reports name the objects by line
    // With nothing selected the plug-in itself says so, below.
    if (!file.objects.empty()) return StraightenEach(context, file);
  }
  file.passes = ApplyPasses(context, file.paths);
  if (!file.passes.run.ok()) {
    SayFailure(context, file, file.passes.run, file.paths, "");
    return kExitFilterFailed;
  }
  SayPasses(context, file.passes, "");
  return std::nullopt;
}

Step Store(RunContext& context, FileState& file) {
  context.Stage("writing", 0.72, 1.0);
  const Options& options = context.options;
  const std::int16_t mode = context.mode.value_or(tl::kModeHorizontalVertical);
  const double constrain_angle = options.constrain_angle.value_or(0);
  if (options.report != ReportFormat::kNone) file.drawing->LocateArt();  // a report names paths by line
  if (options.report != ReportFormat::kNone && !file.objects.empty()) {
    std::vector<ObjectReport> reports;
    for (std::size_t i = 0; i < file.objects.size(); ++i) {
      const std::span<const BoundPath> paths = file.objects[i].paths;
      reports.push_back({Describe(file.objects[i]),
                         MeasureRun(mode, RunAxis(mode, constrain_angle, paths), file.object_passes[i].count, paths)});
    }
    file.report = options.report == ReportFormat::kJson ? FormatJson(reports) : FormatText(reports);
  } else if (options.report != ReportFormat::kNone) {
    RunReport measured = MeasureRun(mode, RunAxis(mode, constrain_angle, file.paths), file.passes.count, file.paths);
    measured.left_out = options.select.empty() ? file.drawing->LeftOutCount() : 0;
    file.report = options.report == ReportFormat::kJson ? FormatJson(measured) : FormatText(measured);
  }
  if (!options.compare.empty()) file.comparison = CompareDrawing(file.drawing->root(), file.paths);
  StoreResults(*file.drawing, file.paths);
  file.objects.clear();  // they view the paths, whose handles go with the document
  ReleaseDocument(file.paths);
  if (file.extent > 0) {
    int passes = file.passes.count;
    for (const Passes& object : file.object_passes) passes = std::max(passes, object.count);
    file.drawing->AllowTurnRounding(file.extent, passes);
  }
  context.progress.Advance(0.1);
  return std::nullopt;
}

bool WriteStandardOutput(const svg::Drawing& drawing, const files::ByteSink& sink, std::vector<svg::Warning>& problems) {
  std::cout.flush();
  const bool written = drawing.WriteTo(sink, &problems);
  return written && std::fflush(stdout) == 0;
}

// The drawing goes out as it is printed, so that it is never held whole in
// memory; what could not be written back is said afterwards.
Step Write(RunContext& context, FileState& file) {
  const Options& options = context.options;
  const svg::Drawing& drawing = *file.drawing;
  // Whether the bytes going out are those that came in, compared as they pass.
  const std::string_view original = drawing.original();
  std::size_t at = 0;
  bool same = true;
  auto compare = [&](std::string_view piece) {
    same = same && original.substr(at, piece.size()) == piece;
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
    written = files::WriteFileAtomically(
        file.task->output,
        [&](const files::ByteSink& sink) {
          return drawing.WriteTo(
              [&](std::string_view piece) {
                compare(piece);
                return sink(piece);
              },
              &problems);
        },
        error);
    context.progress.Advance(0.85);
  }
  PrintWarnings(context, file.task->input, problems);
  if (!written) {
    context.Say("tidyline: {}\n", error);
    return kExitFileProblem;
  }
  file.unchanged = same && at == original.size();
  if (!options.compare.empty() && !files::WriteFileAtomically(options.compare, file.comparison, error)) {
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
      Store,
      Write,
      PrintReport,
  };
  for (StepFunction step : kSteps) {
    if (const Step status = step(context, file)) return {*status, false};
  }
  return {kExitOk, file.unchanged};
}

}  // namespace tl::cli
