#include "command/run.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <span>
#include <vector>

#include "command/batch_user.h"
#include "command/binding.h"
#include "command/compare.h"
#include "command/exit_status.h"
#include "command/plugin_location.h"
#include "command/progress.h"
#include "command/report.h"
#include "command/session.h"
#include "files/atomic_write.h"
#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/recording.h"
#include "host/dialogs/terminal_user.h"
#include "host/document/document.h"
#include "host/resources/resource_error.h"
#include "host/suites/filter.h"
#include "host/suites/preference.h"
#include "svg/drawing.h"

namespace fs = std::filesystem;

namespace tl::cli {

namespace {

// Warnings of the SVG layer beyond this many are summed up in one line.
constexpr std::size_t kMostWarnings = 20;

std::string Where(const fs::path& file, const svg::Location& at) {
  return at.line == 0 ? file.string() : fmt::format("{}:{}:{}", file.string(), at.line, at.column);
}

void PrintWarnings(std::ostream& err, const fs::path& file, const std::vector<svg::Warning>& warnings) {
  for (std::size_t i = 0; i < warnings.size() && i < kMostWarnings; ++i) {
    const svg::Warning& w = warnings[i];
    fmt::print(err, "tidyline: {}: {}: {}\n", Where(file, w.where), w.element, w.message);
  }
  if (warnings.size() > kMostWarnings)
    fmt::print(err, "tidyline: {}: {} more warnings like these\n", file.string(), warnings.size() - kMostWarnings);
}

host::ModifierKeys KeysFrom(const std::vector<std::string>& names) {
  host::ModifierKeys keys;
  for (const std::string& name : names) {
    if (name == "shift") keys.shift = true;
    if (name == "alt") keys.alt = true;
    if (name == "ctrl") keys.control = true;
    if (name == "win") keys.windows = true;
  }
  return keys;
}

fs::path PluginPath(const Options& options, const char* argv0) {
  if (!options.plugin.empty()) return options.plugin;
  return FindPlugin(ProgramFolder(argv0));
}

// The plug-in loaded, the dialog user in place and "Startup" sent. On
// failure returns the exit status, having said why.
std::optional<int> StartPlugin(const Options& options, const char* argv0, Streams io, Session& session) {
  const fs::path library = PluginPath(options, argv0);
  if (library.empty()) {
    std::string looked;
    for (const fs::path& candidate : PluginCandidates(ProgramFolder(argv0))) looked += "\n  " + candidate.string();
    fmt::print(io.err, "tidyline: cannot find the plug-in {}; looked at:{}\nGive its place with --plugin or TIDYLINE_PLUGIN.\n",
               kPluginFileName, looked);
    return kExitPluginProblem;
  }
  if (const std::string error = session.Load(library); !error.empty()) {
    fmt::print(io.err, "tidyline: cannot load the plug-in {}: {}\n", library.string(), error);
    return kExitPluginProblem;
  }
  if (!options.preferences.empty()) host::SetPreferenceFile(options.preferences);
  if (options.constrain_angle) host::SetHostPreference(host::kConstrainAngleKey, *options.constrain_angle);
  if (options.interactive)
    host::SetDialogUser(std::make_shared<host::TerminalUser>(io.in, io.err));
  else
    host::SetDialogUser(std::make_shared<BatchUser>(options.mode));

  const Outcome started = session.Startup();
  if (!started.ok()) {
    fmt::print(io.err, "tidyline: the plug-in did not start: {}\n", started.Message());
    session.Shutdown();
    return kExitPluginProblem;
  }
  return std::nullopt;
}

// How the anchors moved in one pass of --until-square.
struct PassMove {
  double largest = 0;  // the largest distance an anchor moved
  bool moved = false;  // some anchor moved farther than the tolerance and its own rounding
};

void TakeSnapshot(std::span<const BoundPath> paths, std::vector<tl::RealPoint>& snapshot) {
  snapshot.clear();
  for (const BoundPath& path : paths)
    for (const tl::SegmentRecord& segment : host::PathSegments(path.art)) snapshot.push_back(segment.anchor);
}

// Compares the anchors with `snapshot` and refreshes it. A turn into the axis
// frame and back (modes 2 and 3) can shift an anchor by a few units in the
// last place of its coordinates on every pass: that is rounding, not
// movement, so a move counts only beyond about eight of those units.
PassMove MeasurePass(std::span<const BoundPath> paths, std::vector<tl::RealPoint>& snapshot, double tolerance) {
  PassMove pass;
  std::size_t at = 0;
  for (const BoundPath& path : paths) {
    for (const tl::SegmentRecord& segment : host::PathSegments(path.art)) {
      tl::RealPoint& was = snapshot[at++];
      const double move = std::hypot(double{segment.anchor.x} - was.x, double{segment.anchor.y} - was.y);
      pass.largest = std::max(pass.largest, move);
      if (!pass.moved && move > tolerance) {
        const double size = std::max({1.0, std::fabs(double{was.x}), std::fabs(double{was.y})});
        pass.moved = move > std::ldexp(size, -20);
      }
      was = segment.anchor;
    }
  }
  return pass;
}

bool WriteStandardOutput(const svg::Drawing& drawing, std::vector<svg::Warning>& problems) {
  std::cout.flush();
  const bool written = drawing.WriteTo(
      [](std::string_view piece) { return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size(); },
      &problems);
  return written && std::fflush(stdout) == 0;
}

int ListOrAbout(const Options& options, const char* argv0, Streams io) {
  Session session;
  if (std::optional<int> failed = StartPlugin(options, argv0, io, session)) return *failed;
  int status = kExitOk;
  if (options.list_filters) {
    for (const host::InstalledFilter& filter : host::InstalledFilters())
      if (filter.plugin == session.plugin().Ref()) fmt::print(io.out, "{} > {}\n", filter.category, filter.title);
  }
  if (options.about) {
    const std::size_t before = host::ShownDialogs().size();
    const Outcome about = session.About();
    for (std::size_t i = before; i < host::ShownDialogs().size(); ++i) {
      const host::ShownDialog& dialog = host::ShownDialogs()[i];
      if (options.interactive) continue;  // the person has seen it
      fmt::print(io.out, "{}\n", dialog.caption);
      for (const host::ShownItem& item : dialog.items) {
        if (item.kind != host::ItemKind::kStaticText || item.text.empty()) continue;
        std::string text;
        for (char c : item.text) text += c == '\r' ? std::string("\n  ") : std::string(1, c);
        fmt::print(io.out, "  {}\n", text);
      }
    }
    if (!about.ok()) {
      fmt::print(io.err, "tidyline: {}\n", about.Message());
      status = kExitFilterFailed;
    }
    if (host::ShownDialogs().size() == before && about.ok()) {
      fmt::print(io.err, "tidyline: the plug-in showed no about box\n");
      status = kExitFilterFailed;
    }
  }
  const Outcome stopped = session.Shutdown();
  if (!stopped.ok()) fmt::print(io.err, "tidyline: warning: at shutdown: {}\n", stopped.Message());
  return status;
}

int Version(const Options& options, const char* argv0, Streams io) {
  fmt::print(io.out, "tidyline {}\n", TIDYLINE_VERSION);
  const fs::path library = PluginPath(options, argv0);
  if (library.empty()) {
    fmt::print(io.out, "plug-in: {} not found\n", kPluginFileName);
    return kExitOk;
  }
  host::Plugin plugin;
  if (const std::string error = plugin.Load(library); !error.empty()) {
    fmt::print(io.out, "plug-in: {} (cannot be loaded: {})\n", library.string(), error);
    return kExitOk;
  }
  std::string version = "unknown version";
  try {
    const auto parts = plugin.Ref()->resources->Version().fixed.FileVersion();
    version = fmt::format("version {}.{}.{}.{}", parts[0], parts[1], parts[2], parts[3]);
  } catch (const host::ResourceError&) {
  }
  fmt::print(io.out, "plug-in: {} ({}, entry point {})\n", plugin.Ref()->library.string(), version,
             plugin.EntryPointName());
  plugin.Close();
  return kExitOk;
}

}  // namespace

int Run(const Options& options, const char* argv0, Streams io) {
  if (options.version) return Version(options, argv0, io);
  if (options.list_filters || options.about) return ListOrAbout(options, argv0, io);
  if (options.interactive && options.mode) {
    fmt::print(io.err, "tidyline: --mode and --interactive both choose the mode; give one (see --help)\n");
    return kExitUsage;
  }

  const bool to_stdout = options.ToStandardOutput();
  if (!to_stdout && !options.in_place && files::SameFile(options.input, options.output)) {
    fmt::print(io.err, "tidyline: {} is the input; use --in-place to replace it\n", options.output.string());
    return kExitUsage;
  }
  if (!options.compare.empty() &&
      (files::SameFile(options.compare, options.input) || (!to_stdout && options.compare == options.output) ||
       (!to_stdout && files::SameFile(options.compare, options.output)))) {
    fmt::print(io.err, "tidyline: --compare must name a file other than the input and the output\n");
    return kExitUsage;
  }

  Progress progress(options.progress && !options.interactive, 2);
  auto say = [&]<typename... Args>(fmt::format_string<Args...> format, Args&&... args) {
    progress.Pause();
    fmt::print(io.err, format, std::forward<Args>(args)...);
    progress.Resume();
  };

  // The drawing.
  // Shares of the bar, from runs over a million segments: reading and
  // parsing take nearly half the time, writing a quarter.
  progress.Stage("reading", 0, 0.45);
  std::string bytes;
  std::string error;
  if (!files::ReadWholeFile(options.input, bytes, error)) {
    say("tidyline: {}\n", error);
    return kExitFileProblem;
  }
  svg::LoadError load_error;
  std::unique_ptr<svg::Drawing> drawing = svg::Drawing::Read(std::move(bytes), &load_error);
  if (!drawing) {
    say("tidyline: {}: {}\n", Where(options.input, load_error.where), load_error.message);
    return kExitFileProblem;
  }
  progress.Pause();
  PrintWarnings(io.err, options.input, drawing->warnings());
  progress.Resume();
  if (!options.select.empty()) {
    const svg::SelectionReport selection = drawing->Select(options.select);
    for (const std::string& id : selection.not_art)
      say("tidyline: warning: the element with id \"{}\" holds no path to straighten\n", id);
    if (!selection.unknown.empty()) {
      for (const std::string& id : selection.unknown) say("tidyline: no element has the id \"{}\"\n", id);
      return kExitUsage;
    }
  }

  // The plug-in, and the drawing in its host's document.
  Session session;
  progress.Pause();
  if (std::optional<int> failed = StartPlugin(options, argv0, io, session)) return *failed;
  progress.Resume();
  progress.Stage("preparing", 0.45, 0.5);
  // A report and a comparison need the paths as read beside the host's.
  const bool keep_as_read = options.report != ReportFormat::kNone || !options.compare.empty();
  const std::vector<BoundPath> paths =
      BuildDocument(drawing->root(), keep_as_read ? SegmentTransfer::kCopy : SegmentTransfer::kMove);
  auto stop = [&](int status) {
    const Outcome stopped = session.Shutdown();
    if (!stopped.ok()) say("tidyline: warning: at shutdown: {}\n", stopped.Message());
    return status;
  };
  if (session.Filter() == nullptr) {
    say("tidyline: the plug-in installed no filter\n");
    return stop(kExitPluginProblem);
  }

  // The user chooses the filter: a held key or the mode dialog.
  progress.Pause();
  const Outcome chosen = session.ChooseParameters(KeysFrom(options.keys));
  progress.Resume();
  if (chosen.cancelled()) {
    say("tidyline: cancelled in the mode dialog; nothing was written\n");
    return stop(kExitCancelled);
  }
  if (!chosen.ok()) {
    say("tidyline: {}\n", chosen.Message());
    return stop(kExitFilterFailed);
  }
  if (options.mode && host::ShownDialogsNamed(kModeDialogName).empty())
    say("tidyline: warning: the held key chose the mode without the dialog; --mode was not used\n");
  const std::int16_t mode = session.Mode().value_or(tl::kModeHorizontalVertical);

  // The run, and with --until-square the filter applied again as a host's
  // "apply last filter" does: same parameters, no dialog.
  progress.Stage("straightening", 0.5, 0.72);
  std::vector<tl::RealPoint> snapshot;
  if (options.until_square) TakeSnapshot(paths, snapshot);
  // Modes 2 and 3 turn the paths into the axis frame and back on each pass.
  const bool turns = mode == tl::kModeConstrainAngle || mode == tl::kModeDominantAxis;
  const float extent = turns ? Extent(paths) : 0.0f;
  Outcome run = session.Apply();
  int passes = 1;
  PassMove last;
  while (run.ok() && options.until_square) {
    last = MeasurePass(paths, snapshot, options.square_tolerance);
    if (!last.moved || passes >= options.max_passes) break;
    progress.Stage(fmt::format("straightening, pass {}", passes + 1), 0.5, 0.72);
    run = session.Apply();
    ++passes;
  }
  if (!run.ok()) {
    say("tidyline: {}\n", run.Message());
    if (run.code == tl::kTooManySegments) {
      for (const BoundPath* path : TooLongPaths(paths))
        say("tidyline: {}: {} has {} anchor points; the host counts at most {}\n",
            Where(options.input, path->owner->where), Describe(*path), host::PathSegments(path->art).size(),
            host::kMaxPathSegments);
    }
    return stop(kExitFilterFailed);
  }
  if (const int status = stop(kExitOk); status != kExitOk) return status;
  if (options.until_square) {
    if (!last.moved)
      say("tidyline: square after {} pass{}\n", passes, passes == 1 ? "" : "es");
    else
      say("tidyline: warning: stopped after {} passes; the last still moved an anchor by {:.6g}\n", passes,
          last.largest);
  }

  // What changed, and the drawing written back.
  progress.Stage("writing", 0.72, 1.0);
  std::string report;
  if (options.report != ReportFormat::kNone) {
    RunReport measured = MeasureRun(mode, RunAxis(mode, options.constrain_angle.value_or(0), paths), passes, paths);
    measured.left_out = options.select.empty() ? drawing->LeftOutCount() : 0;
    report = options.report == ReportFormat::kJson ? FormatJson(measured) : FormatText(measured);
  }
  std::string comparison;
  if (!options.compare.empty()) comparison = CompareDrawing(drawing->root(), paths);
  StoreResults(paths);
  if (turns) drawing->AllowTurnRounding(extent, passes);
  progress.Advance(0.1);
  // The drawing goes out as it is printed, so that it is never held whole
  // in memory; what could not be written back is said afterwards.
  std::vector<svg::Warning> problems;
  bool written = false;
  if (to_stdout) {
    progress.Finish();
    written = WriteStandardOutput(*drawing, problems);
    if (!written) error = "cannot write the drawing to standard output";
  } else {
    written = files::WriteFileAtomically(
        options.output, [&](const files::ByteSink& sink) { return drawing->WriteTo(sink, &problems); }, error);
    progress.Advance(0.85);
  }
  progress.Pause();
  PrintWarnings(io.err, options.input, problems);
  progress.Resume();
  if (!written) {
    say("tidyline: {}\n", error);
    return kExitFileProblem;
  }
  if (!options.compare.empty() && !files::WriteFileAtomically(options.compare, comparison, error)) {
    say("tidyline: the straightened drawing was written, but not the comparison: {}\n", error);
    return kExitFileProblem;
  }
  progress.Finish();
  if (!report.empty()) {
    std::ostream& stream = to_stdout ? io.err : io.out;
    if (!(stream << report << std::flush)) {
      say("tidyline: the straightened drawing was written, but the report could not be\n");
      return kExitFileProblem;
    }
  }
  return kExitOk;
}

}  // namespace tl::cli
