#include "command/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <ostream>
#include <utility>

#include "command/exit_status.h"

namespace tl::cli {

namespace {

constexpr std::array<const char*, 4> kModeNames = {"hv", "constrain", "dominant", "collapse"};

// Help for each mode and the things around the options, below them.
constexpr const char* kFooter = R"(Modes (the four choices of the plug-in's mode dialog):
  hv, 1         snap to the page's horizontal and vertical
  constrain, 2  snap to the host's constrain angle (set it with --constrain-angle)
  dominant, 3   snap to the dominant axis of the selected paths
  collapse, 4   only collapse the Bezier handles onto their anchors
Without --mode the mode dialog opens on the mode used last (kept in the
preference file) and is accepted as it stands.

Every selected path loses its curves: each handle collapses onto its anchor, and
each pair of consecutive anchors that runs within 22.5 degrees of an axis is put
exactly on that axis, about the pair's midpoint. Without --select every path is
selected but hidden ones (display:none) and those in locked layers; a selected
group or compound path selects all its paths. --select and --exclude name
elements by id, by class (.wall) or by Inkscape layer (the inkscape:label of a
layer group: layer:walls); a name that matches nothing is an error. Everything
else in the file comes out byte for byte as it was, and so does an element the
run did not really move. Each straightened element gets the attribute
data-tidyline-axis: the axis angle, in radians.

Coordinates the run moved are printed as the shortest text that reads back as
the same 32-bit float (the run computes in single precision: the midpoint of 0.1
and 10.3 is 5.2000003), or with --precision N rounded to at most N decimals
(5.2). Untouched coordinates are never rounded, and a moved coordinate equal to
an untouched one of the same element keeps its value, so a pair put on an axis
stays exactly on it. In a turned frame (constrain, dominant) rounding moves a
snapped pair off its axis by at most the precision.

The output is written to a temporary file and renamed, so a failure never leaves
a half-written file. The input is never changed unless --in-place is given.
Gzip-compressed drawings (.svgz, or any file that starts as gzip does) are read
as the SVG inside; an output (or --compare) named *.svgz is written compressed,
as is a compressed file replaced --in-place.

Many files: with several INPUTs, a folder, or an output folder (-o DIR/), each
file is straightened into DIR under its own name; a folder's *.svg and *.svgz
files, found in it and its subfolders, keep their places under DIR. --in-place
replaces each INPUT instead. The plug-in is started and the mode chosen once,
then each file is its own document, --jobs N of them at once (in N processes;
default one per core). A file that fails is named with its reason and the
others go on; a last line counts the files straightened, unchanged and failed.

--each applies the filter once per selected top-level object, with only that
object selected, as "apply to each object" would: a group is one object (an
Inkscape layer is not; its groups and paths are), and a selected path outside
every selected group is one too. In dominant mode each object is squared along
its own walls; --until-square converges each by itself, and --report reports
each object with its own axis.

--keep-joins keeps a drawing whole: lines that met before the run still meet
after it. Two anchors of the selected paths on the same spot (in different paths
or subpaths) stay on one spot, and an end lying on another selected segment
stays on that segment's line; every segment the run put on an axis stays exactly
on it, and the anchors move as little as that allows, in one pass. Where a
path's joins cannot all hold (a segment would collapse to a point), it keeps the
plug-in's own result and is named in a warning. "The same spot" is the rounding
of the file's own numbers: 0.75 units in the last decimal place its coordinates
are written with (so distinct points never merge), or of 32-bit coordinates
where that is larger; an end lies on a segment, away from its ends, within the
rounding of all three points, up to sqrt(2) units across a segment at 45 degrees
(a gap of one unit across a segment along an axis stays a gap); --join-tolerance
D widens both, in page units, for sketches whose ends only nearly meet. An
unselected line that touches a selected one exactly pins it there (a door stays
on its wall); one that only nearly touches is let go. With --each, objects on
the same axis keep their joins; a join between objects on different axes is let
go. With --until-square too, the passes only decide which segments reach an
axis; the joins then place the anchors once, from where they were before the
first pass. --report counts the joins found and kept.

Modifier keys (--key): holding one when the filter is chosen skips the dialog:
win chooses hv, shift constrain, alt dominant, ctrl collapse; with several
held, win wins over shift, shift over alt, alt over ctrl; alt with win shows the
dialog after all.

--report prints, for each straightened path: its segments, the pairs snapped
onto an axis, the largest distance an anchor moved, and the largest angle by
which a straight segment misses its nearest axis, before and after (segments
more than 22.5 degrees off every axis are diagonals the filter leaves alone,
and are not counted); then a total. It goes to standard output, or to
standard error with -o -. With --each there is one such table per object, with
its axis; with many files one per file ({"files": [...]} in JSON).

Environment:
  TIDYLINE_PLUGIN   the plug-in library, as --plugin
  XDG_CONFIG_HOME   the preference file is $XDG_CONFIG_HOME/tidyline/preferences
                    (else ~/.config/tidyline/preferences)

Exit status:
  0  the file (with many files, every file) was straightened and written
  1  the filter reported an error (its sentence and code are shown)
  2  the command line is wrong, or --select or --exclude names nothing in the file
  3  the user cancelled the mode dialog; nothing was written
  4  a file could not be read, parsed or written
  5  the plug-in could not be found, loaded or started
  6  with many files: some failed (each is named above); the others were written

Examples:
  tidyline plan.svg -o plan-square.svg --mode hv
  tidyline map.svg -o out.svg --mode constrain --constrain-angle 30
  tidyline map.svg -o out.svg --mode dominant --select block-7 --report
  tidyline plan.svg -o out.svg --select layer:walls --exclude .door
  tidyline map.svg -o out.svg --mode dominant --each --until-square
  tidyline icon.svg -o - --mode collapse > flat.svg
  tidyline icons/ extra.svg -o square-icons/ --mode hv --jobs 4
  tidyline --in-place plans/*.svg --mode hv --precision 2
  tidyline sketch.svg -o out.svg --until-square --compare diff.svg
  tidyline plan.svg -o out.svg --select layer:walls --mode hv --keep-joins --join-tolerance 6
)";

// CLI11 shows a flag with a default value as "--report{text}"; users write
// --report or --report=json.
class Formatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    if (const auto brace = name.find('{'); brace != std::string::npos) name = name.substr(0, brace) + "[=json]";
    return name;
  }
};

}  // namespace

std::optional<std::int16_t> ModeFromName(const std::string& name) {
  for (std::size_t i = 0; i < kModeNames.size(); ++i) {
    if (name == kModeNames[i] || name == std::to_string(i + 1)) return static_cast<std::int16_t>(i + 1);
  }
  return std::nullopt;
}

const char* ModeName(std::int16_t mode) {
  return mode >= 1 && mode <= 4 ? kModeNames[static_cast<std::size_t>(mode - 1)] : "hv";
}

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options, std::ostream& out,
                                std::ostream& err) {
  CLI::App app{"Straightens the paths of SVG files with the Tidyline plug-in.", "tidyline"};
  app.footer(kFooter);
  app.formatter(std::make_shared<Formatter>());
  app.get_formatter()->column_width(30);
  app.option_defaults()->always_capture_default(false);

  std::string mode;
  std::string report;

  app.add_option("INPUT", options.inputs,
                 "the SVG files to straighten; a folder stands for every *.svg and *.svgz file in it and its subfolders")
      ->type_name("FILE|DIR");
  app.add_option("-o,--output", options.output,
                 "where to write the result; - for standard output; with many files, the folder to write them into")
      ->type_name("FILE|DIR/");
  app.add_flag("--in-place", options.in_place, "replace each INPUT with its result");
  app.add_option("--jobs", options.jobs, "with many files: straighten N at once (default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1, 1024).description(""));
  app.add_option("--mode", mode, "hv|constrain|dominant|collapse|1|2|3|4: the mode to pick in the dialog")
      ->type_name("MODE")
      ->check([](const std::string& value) {
        return ModeFromName(value) ? std::string{} : "unknown mode " + value + " (hv, constrain, dominant, collapse or 1-4)";
      });
  app.add_option("--constrain-angle", options.constrain_angle,
                 "the host's constrain angle in degrees for this run (used by --mode constrain)")
      ->type_name("DEG");
  app.add_option("--select", options.select,
                 "straighten only the element with this id, the elements of this class, or this Inkscape layer "
                 "(a group brings all inside it); repeatable")
      ->type_name("ID|.CLASS|layer:NAME")
      ->allow_extra_args(false);
  app.add_option("--exclude", options.exclude, "leave out what this names, in the same three forms; repeatable")
      ->type_name("ID|.CLASS|layer:NAME")
      ->allow_extra_args(false);
  app.add_option("--key", options.keys, "hold a modifier key while the filter is chosen; repeatable")
      ->type_name("shift|alt|ctrl|win")
      ->check(CLI::IsMember({"shift", "alt", "ctrl", "win"}).description(""))
      ->allow_extra_args(false);
  app.add_flag("--interactive", options.interactive, "answer the plug-in's dialogs yourself, in this terminal");
  app.add_option("--prefs", options.preferences, "keep the remembered mode in FILE")->type_name("FILE");
  app.add_option("--plugin", options.plugin, "the plug-in library to load (default: found beside this program)")
      ->type_name("FILE")
      ->envname("TIDYLINE_PLUGIN");

  app.add_flag("--each", options.each,
               "straighten each selected top-level object on its own (a group is one object); in dominant mode "
               "each gets its own axis");
  app.add_flag("--until-square", options.until_square,
                "apply the filter again, with the same mode, until no anchor moves");
  app.add_option("--tolerance", options.square_tolerance,
                 "with --until-square: stop when no anchor moves farther than this (default 0.001)")
      ->type_name("DIST")
      ->check(CLI::NonNegativeNumber.description(""));
  app.add_option("--max-passes", options.max_passes, "with --until-square: apply the filter at most N times (default 100)")
      ->type_name("N")
      ->check(CLI::Range(1, 100000).description(""));

  app.add_flag("--keep-joins", options.keep_joins,
               "keep lines that meet joined: corners and ends on other lines, on the axes, in one pass");
  app.add_option("--join-tolerance", options.join_tolerance,
                 "with --keep-joins: ends this near (page units) count as meeting (default: the file's rounding)")
      ->type_name("D")
      ->check(CLI::NonNegativeNumber.description(""));

  app.add_option("--precision", options.precision,
                 "print the coordinates the run moved with at most N decimals (0-12; default: the shortest exact text)")
      ->type_name("N")
      ->check(CLI::Range(0, 12).description(""));

  app.add_flag("--report{text}", report, "print what changed, per path and in total; --report=json for JSON")
      ->check(CLI::IsMember({"text", "json"}).description(""));
  app.add_option("--compare", options.compare, "also write the before and after overlaid, in two colours")
      ->type_name("FILE.svg");
  bool no_progress = false;
  app.add_flag("--no-progress", no_progress, "never show the progress bar");

  app.add_flag("--list-filters", options.list_filters, "list the filters the plug-in installs, and exit");
  app.add_flag("--about", options.about, "show the plug-in's about box, and exit");
  app.add_flag("--version", options.version, "show the versions of this command and of the plug-in, and exit");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& error) {
    err << "tidyline: " << error.what() << " (see --help)\n";
    return kExitUsage;
  }

  auto usage = [&](const std::string& message) -> std::optional<int> {
    err << "tidyline: " << message << " (see --help)\n";
    return kExitUsage;
  };
  if (!mode.empty()) options.mode = ModeFromName(mode);
  options.report = report.empty() ? ReportFormat::kNone : report == "json" ? ReportFormat::kJson : ReportFormat::kText;
  options.progress = !no_progress;

  if (options.version || options.list_filters || options.about) {
    if (!options.inputs.empty()) return usage("--version, --list-filters and --about take no INPUT");
    return std::nullopt;
  }
  if (options.inputs.empty()) return usage("no INPUT file given");
  if (options.in_place && !options.output.empty()) return usage("give either -o or --in-place, not both");
  if (options.output.empty() && !options.in_place) return usage("no output given: use -o FILE, -o - for standard output, or --in-place");
  for (const std::filesystem::path& input : options.inputs) {
    if (input == "-") return usage("INPUT must be a file; standard input is kept for --interactive");
    if (input.empty()) return usage("INPUT must not be empty");
  }
  std::error_code ignored;
  options.batch = options.inputs.size() > 1 ||
                  std::any_of(options.inputs.begin(), options.inputs.end(),
                              [&](const std::filesystem::path& input) { return std::filesystem::is_directory(input, ignored); }) ||
                  (!options.in_place && (options.output.string().ends_with('/') ||
                                         std::filesystem::is_directory(options.output, ignored)));
  if (options.in_place && !options.batch) options.output = options.input();
  if (options.batch && options.ToStandardOutput()) return usage("-o - takes a single INPUT file");
  if (options.batch && !options.compare.empty()) return usage("--compare takes a single INPUT file");
  if (options.batch && options.interactive && options.jobs > 1) return usage("--interactive takes --jobs 1");
  if (options.constrain_angle && !std::isfinite(*options.constrain_angle))
    return usage("--constrain-angle must be a finite number of degrees");
  for (const auto& [option, texts] : {std::pair{"--select", &options.select}, std::pair{"--exclude", &options.exclude}}) {
    for (const std::string& text : *texts)
      if (text.empty() || text == "." || text == "layer:")
        return usage(std::string(option) + " needs a non-empty id, .class or layer:name");
  }
  return std::nullopt;
}

}  // namespace tl::cli
