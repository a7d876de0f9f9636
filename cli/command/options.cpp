/*
 * Reads the `tidyline` command line into `Options` and checks it. `OptionTable` lists every option
 * with the place its value goes: either an `Options` field, or a text field of `Words` for values
 * that need converting later. `Add` registers each row with CLI11, and `ParseOptions` parses.
 * After parsing, `TakeWords` turns the collected words into `Options` values, and then `Wrong`
 * checks how the options combine, decides whether the run is a batch, and sets the output for a
 * single file replaced in place. `kFooter` and `Formatter` shape `--help`, and `kModeNames` maps
 * the mode names to the mode numbers 1 to 4.
 */
#include "command/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <type_traits>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "command/exit_status.h"
#include "numbers/numbers.h"

namespace tl::cli {

namespace {

// Index i holds the name of mode i+1. `ModeFromName` and `ModeName` both depend on this order and
// on there being exactly four names.
constexpr std::array<const char*, 4> kModeNames = {"hv", "constrain", "dominant", "collapse"};

// A whole option value as a real number; a leading '+' is taken.
bool ReadReal(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Only one leading '+' is skipped. A leading '-' is left for `FromChars`, because `first` still
  // points at the start of the text.
  if (first != last && *first == '+') ++first;
  // A '-' can only reach this test after a skipped '+', so "+-5" is refused while "-5" goes on to
  // be parsed.
  if (first != last && *first == '-' && first != text.data()) return false;  // "+-5"
  const auto [end, error] = numbers::FromChars(first, last, value);
  // The whole text must be consumed and must not be empty after the '+'. For example, "+2.5" gives
  // 2.5, "+" alone fails because first == last, and "2.5x" fails because end != last.
  return error == std::errc() && end == last && first != last;
}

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
others go on; a last line counts the files straightened, unchanged, with
nothing to straighten (text or pictures only: not written, not a failure) and
failed.

--each applies the filter once per selected top-level object, with only that
object selected, as "apply to each object" would: a group is one object (an
Inkscape layer is not; its groups and paths are), and a selected path outside
every selected group is one too. In dominant mode each object is squared along
its own walls; --until-square converges each by itself, and --report reports
each object with its own axis.

--keep-joins keeps a drawing whole, in one pass: the shape first, then the
joins, then the snaps. Two anchors of the selected paths on the same spot (in
different paths or subpaths) stay on one spot, and an end lying on another
selected segment stays on that segment's line, within it; every segment the run
put on an axis stays exactly on it, a short piece of a wall follows the wall's
line, and the anchors move as little as that allows. No shape folds, flattens
or comes to lie on another: where the snaps and the joins together would do
so, the most slanted snap behind it gives way and that segment keeps its angle;
where two junctions would pass each other, the piece between them shrinks to
nothing. Whatever gives way is named in a warning, one per path with its
counts. "The same spot" is the rounding of the file's own numbers: 0.75 units
in the last decimal place its coordinates are written with (so distinct points
never merge), or of 32-bit coordinates where that is larger; an end lies on a
segment, away from its ends, within the rounding of all three points, up to
sqrt(2) units across a segment at 45 degrees (a gap of one unit across a
segment along an axis stays a gap); --join-tolerance D widens both, in page
units, for sketches whose ends only nearly meet. An unselected line that
touches a selected one exactly pins it there (a door stays on its wall); one
that only nearly touches is let go. With --each, objects on the same axis keep
their joins; a join between objects on different axes is let go. With
--until-square too, the passes only decide which segments reach an axis; the
joins then place the anchors once, from where they were before the first pass.
--report counts the joins found and kept, and the snaps let go.

--square-all, for drawings known to be rectilinear (buildings, plans, circuit
layouts), puts every segment of the selected paths on an axis of the run, each
on the axis nearest its angle, with the joins kept as above. Where that would
fold, flatten or cross a shape that did not cross itself, the most slanted
segment behind it goes on its other axis instead; where no choice of axes
serves, its snaps give way as above, named in a warning.
--fit-axis (with --mode dominant) turns the run's axis, for each object with
--each, to the least-squares fit of the segments that go on it: the axis that
moves their ends least. The report and data-tidyline-axis give the axis used.
Both imply --keep-joins.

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
  // CLI11 builds the displayed name first. Everything from the first '{' onward is replaced, so
  // "--report{text}" is shown as "--report[=json]". In the table only the --report row has a brace
  // in its names.
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    if (const auto brace = name.find('{'); brace != std::string::npos) name = name.substr(0, brace) + "[=json]";
    return name;
  }
};

}  // namespace

std::optional<std::int16_t> ModeFromName(const std::string& name) {
  for (std::size_t i = 0; i < kModeNames.size(); ++i) {
    // Both the word and the 1-based digit match, case-sensitively. For example, "constrain" and
    // "2" both give 2, while "0", "5" and "HV" match nothing and give nullopt.
    if (name == kModeNames[i] || name == std::to_string(i + 1)) return static_cast<std::int16_t>(i + 1);
  }
  return std::nullopt;
}

const char* ModeName(std::int16_t mode) {
  // A mode outside 1 to 4 falls back to "hv" instead of failing, so 0 and 7 both give "hv".
  return mode >= 1 && mode <= 4 ? kModeNames[static_cast<std::size_t>(mode - 1)] : "hv";
}

namespace {

// What the command line is read into: the options, and the words that
// become options once the whole line is read.
struct Words {
  // `Words` keeps a reference to the caller's `Options`, so it must not outlive them. `TakeWords`
  // writes through this reference.
  explicit Words(Options& into) : options(into) {}

  Options& options;
  // Empty means --mode was not given; `TakeWords` then leaves `options.mode` unset.
  std::string mode;
  // Empty means --report was not given. The "{text}" in the option's names makes CLI11 store
  // "text" for a bare --report.
  std::string report;
  // `TakeWords` stores the inverse of this as `options.progress`.
  bool no_progress = false;
  // Real numbers are read as text and converted by numbers/, as every other
  // number the command reads: CLI11 reads them through long double, whose
  // width differs between builds, and rounding twice can differ.
  std::optional<std::string> constrain_angle;
  std::optional<std::string> tolerance;
  std::optional<std::string> join_tolerance;
};

// Where an option's value goes.
using Target = std::variant<bool*, int*, double*, std::optional<int>*, std::optional<double>*, std::optional<std::string>*, std::string*,
                            std::filesystem::path*, std::vector<std::string>*, std::vector<std::filesystem::path>*>;

// One option as CLI11 is told of it.
struct OptionRow {
  // A CLI11 names string: comma-separated aliases, where a name without a leading dash, such as
  // "INPUT", is positional.
  const char* names;
  Target target;
  const char* help;
  const char* type_name = nullptr;           // what --help calls its value; none: a flag
  std::optional<CLI::Validator> check = {};  // what a value must be
  bool one_value_each = false;               // repeatable, one value each time it is given
  const char* env = nullptr;                 // the environment variable that stands in for it
};

// This gives the positional flag a readable name in the table. The --plugin row writes
// !kOneValueEach only so it can reach the `env` field that follows.
constexpr bool kOneValueEach = true;

// The check of --mode: empty for a mode's name or digit, else the reason.
std::string KnownMode(const std::string& value) {
  // A CLI11 validator reports success with an empty string, so any other string is the error
  // message shown to the user.
  return ModeFromName(value) ? std::string{} : "unknown mode " + value + " (hv, constrain, dominant, collapse or 1-4)";
}

// Every option, in the order --help lists them: its names, where its value
// goes and its help; then, where it has them, its value's name, check,
// repeatability and environment variable.
std::vector<OptionRow> OptionTable(Words& words) {
  // The rows hold pointers into `words` and into the `Options` it refers to, so they are valid
  // only while both of those are alive. A range such as 1 to 1024 for --jobs applies only when the
  // option is given, so `jobs` keeps its 0 otherwise.
  Options& o = words.options;
  return {
      {"INPUT", &o.inputs,
       "the SVG files to straighten; a folder stands for every *.svg and *.svgz file in it and its subfolders",
       "FILE|DIR"},
      {"-o,--output", &o.output,
       "where to write the result; - for standard output; with many files, the folder to write them into",
       "FILE|DIR/"},
      {"--in-place", &o.in_place, "replace each INPUT with its result"},
      {"--jobs", &o.jobs, "with many files: straighten N at once (default: one per core)", "N", CLI::Range(1, 1024)},
      {"--mode", &words.mode, "hv|constrain|dominant|collapse|1|2|3|4: the mode to pick in the dialog", "MODE",
       CLI::Validator(KnownMode, "")},
      {"--constrain-angle", &words.constrain_angle,
       "the host's constrain angle in degrees for this run (used by --mode constrain)", "DEG"},
      {"--select", &o.select,
       "straighten only the element with this id, the elements of this class, or this Inkscape layer "
       "(a group brings all inside it); repeatable",
       "ID|.CLASS|layer:NAME", {}, kOneValueEach},
      {"--exclude", &o.exclude, "leave out what this names, in the same three forms; repeatable",
       "ID|.CLASS|layer:NAME", {}, kOneValueEach},
      {"--key", &o.keys, "hold a modifier key while the filter is chosen; repeatable", "shift|alt|ctrl|win",
       CLI::IsMember({"shift", "alt", "ctrl", "win"}), kOneValueEach},
      {"--interactive", &o.interactive, "answer the plug-in's dialogs yourself, in this terminal"},
      {"--prefs", &o.preferences, "keep the remembered mode in FILE", "FILE"},
      {"--plugin", &o.plugin, "the plug-in library to load (default: found beside this program)", "FILE", {},
       !kOneValueEach, "TIDYLINE_PLUGIN"},
      {"--each", &o.each,
       "straighten each selected top-level object on its own (a group is one object); in dominant mode "
       "each gets its own axis"},
      {"--until-square", &o.until_square, "apply the filter again, with the same mode, until no anchor moves"},
      {"--tolerance", &words.tolerance,
       "with --until-square: stop when no anchor moves farther than this (default 0.001)", "DIST"},
      {"--max-passes", &o.max_passes, "with --until-square: apply the filter at most N times (default 100)", "N",
       CLI::Range(1, 100000)},
      {"--keep-joins", &o.keep_joins,
       "keep lines that meet joined: corners and ends on other lines, on the axes, in one pass"},
      {"--square-all", &o.square_all,
       "put every segment of the selected paths on an axis, not only those within 22.5 degrees "
       "(implies --keep-joins)"},
      {"--fit-axis", &o.fit_axis,
       "with --mode dominant: turn the axis to the one that moves the anchors least (implies --keep-joins)"},
      {"--join-tolerance", &words.join_tolerance,
       "with --keep-joins: ends this near (page units) count as meeting (default: the file's rounding)", "D"},
      {"--precision", &o.precision,
       "print the coordinates the run moved with at most N decimals (0-12; default: the shortest exact text)", "N",
       CLI::Range(0, 12)},
      {"--report{text}", &words.report, "print what changed, per path and in total; --report=json for JSON", nullptr,
       CLI::IsMember({"text", "json"})},
      {"--compare", &o.compare, "also write the before and after overlaid, in two colours", "FILE.svg"},
      {"--no-progress", &words.no_progress, "never show the progress bar"},
      {"--list-filters", &o.list_filters, "list the filters the plug-in installs, and exit"},
      {"--about", &o.about, "show the plug-in's about box, and exit"},
      {"--version", &o.version, "show the versions of this command and of the plug-in, and exit"},
  };
}

// The help, its layout, and what every option shares.
void Describe(CLI::App& app) {
  app.footer(kFooter);
  app.formatter(std::make_shared<Formatter>());
  // Sets the width of the help column that holds option names, so that names such as
  // "--report[=json]" with their value names line up.
  app.get_formatter()->column_width(30);
  // With default capture off, the starting values of the targets are not shown as defaults in
  // `--help`; each option's help text states its own default.
  app.option_defaults()->always_capture_default(false);
}

// Tells CLI11 of one option. A check adds nothing to --help: the option's
// own help says what it takes.
void Add(CLI::App& app, const OptionRow& row) {
  CLI::Option* option = std::visit(
      [&](auto* target) -> CLI::Option* {
        using Value = std::remove_pointer_t<decltype(target)>;
        // Only a bool or string target with no value name becomes a flag. Here that means the bool
        // switches and --report. A string with a value name, such as --mode, becomes an ordinary
        // option.
        if constexpr (std::is_same_v<Value, bool> || std::is_same_v<Value, std::string>) {
          if (row.type_name == nullptr) return app.add_flag(row.names, *target, row.help);
        }
        // Every other target type, including the vectors, optionals and paths, takes a value.
        return app.add_option(row.names, *target, row.help);
      },
      row.target);
  if (row.type_name != nullptr) option->type_name(row.type_name);
  if (row.check) option->check(row.check->description(""));
  // Without this, CLI11 could let one --select or --exclude take several following words. With it,
  // "--select a b" selects only "a", and "b" is read as an INPUT.
  if (row.one_value_each) option->allow_extra_args(false);
  // When the option is absent from the command line, CLI11 reads its value from this environment
  // variable.
  if (row.env != nullptr) option->envname(row.env);
}

// A distance given as `text`, for `option`: a finite number, 0 or more.
std::optional<std::string> ReadDistance(const char* option, const std::string& text, double& distance) {
  double value = 0;
  // The test !(value >= 0) also refuses NaN, and `isfinite` refuses infinities. So "-1" fails and
  // "0" passes, as does "-0", since -0 >= 0 is true.
  if (!ReadReal(text, value) || !std::isfinite(value) || !(value >= 0))
    return std::string(option) + " must be a distance of 0 or more";
  // `distance` is written only on success, so on a bad value the field keeps its earlier value
  // (1e-3 or 0).
  distance = value;
  return std::nullopt;
}

// The options read as words; what is wrong with one of them, or nullopt.
std::optional<std::string> TakeWords(const Words& words) {
  // `words.options` is a reference, so the options can still be written even though `words` is
  // const.
  Options& options = words.options;
  if (words.constrain_angle) {
    double degrees = 0;
    // Only finiteness is checked, so a negative angle or one above 360 is accepted as given.
    if (!ReadReal(*words.constrain_angle, degrees) || !std::isfinite(degrees))
      return "--constrain-angle must be a finite number of degrees";
    options.constrain_angle = degrees;
  }
  if (words.tolerance) {
    if (auto wrong = ReadDistance("--tolerance", *words.tolerance, options.square_tolerance)) return wrong;
  }
  if (words.join_tolerance) {
    if (auto wrong = ReadDistance("--join-tolerance", *words.join_tolerance, options.join_tolerance)) return wrong;
  }
  // CLI11 has already run `KnownMode` on a non-empty word, so this lookup always finds a mode.
  if (!words.mode.empty()) options.mode = ModeFromName(words.mode);
  // The mode must be exactly 3. If --fit-axis is given without --mode, `options.mode` is unset and
  // the run is refused.
  if (options.fit_axis && options.mode != ModeFromName("dominant")) return "--fit-axis needs --mode dominant";
  // --square-all and --fit-axis both turn on --keep-joins; nothing here turns it off again.
  options.keep_joins = options.keep_joins || options.square_all || options.fit_axis;
  // `IsMember` has limited a given value to "text" or "json", so anything other than "json" that
  // reaches this point is "text".
  options.report = words.report.empty()     ? ReportFormat::kNone
                   : words.report == "json" ? ReportFormat::kJson
                                            : ReportFormat::kText;
  options.progress = !words.no_progress;
  return std::nullopt;
}

// Many files in one run: several inputs, a folder among them, or an output
// folder.
bool IsBatch(const Options& options) {
  std::error_code ignored;
  // Errors from `is_directory` are discarded, so a path that cannot be checked counts as not a
  // folder.
  auto is_folder = [&ignored](const std::filesystem::path& path) { return std::filesystem::is_directory(path, ignored); };
  // An output ending in '/' makes the run a batch even when that folder does not exist yet: "a.svg
  // -o out/" is a batch of one file. With --in-place, the output is not considered.
  return options.inputs.size() > 1 || std::any_of(options.inputs.begin(), options.inputs.end(), is_folder) ||
         (!options.in_place && (options.output.string().ends_with('/') || is_folder(options.output)));
}

// What is wrong with the options as read, or nullopt. On the way it settles
// whether the run is a batch, and that --in-place on one file writes it.
std::optional<std::string> Wrong(Options& options) {
  // --version, --list-filters and --about skip every later check, so these runs need no output at
  // all.
  if (options.version || options.list_filters || options.about) {
    if (!options.inputs.empty()) return "--version, --list-filters and --about take no INPUT";
    return std::nullopt;
  }
  if (options.inputs.empty()) return "no INPUT file given";
  // This check must run before the in-place assignment further down, which fills in `output`.
  if (options.in_place && !options.output.empty()) return "give either -o or --in-place, not both";
  if (options.output.empty() && !options.in_place)
    return "no output given: use -o FILE, -o - for standard output, or --in-place";
  for (const std::filesystem::path& input : options.inputs) {
    // Standard input is kept for --interactive, as the error message says, so "-" is refused as an
    // INPUT.
    if (input == "-") return "INPUT must be a file; standard input is kept for --interactive";
    if (input.empty()) return "INPUT must not be empty";
  }
  // The batch decision must come first, because the three checks that follow depend on it.
  options.batch = IsBatch(options);
  // For a single file replaced in place, the output becomes the input itself, so from here on the
  // output is never empty.
  if (options.in_place && !options.batch) options.output = options.input();
  if (options.batch && options.ToStandardOutput()) return "-o - takes a single INPUT file";
  if (options.batch && !options.compare.empty()) return "--compare takes a single INPUT file";
  if (options.batch && options.interactive && options.jobs > 1) return "--interactive takes --jobs 1";
  // Each value of --select and --exclude is checked. An empty id, a lone "." (a class with no
  // name) and "layer:" (a layer with no name) are all refused.
  for (const auto& [option, texts] : {std::pair{"--select", &options.select}, std::pair{"--exclude", &options.exclude}}) {
    for (const std::string& text : *texts)
      if (text.empty() || text == "." || text == "layer:")
        return std::string(option) + " needs a non-empty id, .class or layer:name";
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options, std::ostream& out,
                                std::ostream& err) {
  CLI::App app{"Straightens the paths of SVG files with the Tidyline plug-in.", "tidyline"};
  Describe(app);
  // `words` is bound to the caller's `options`, and the table rows point into both. They must stay
  // alive through the parse and through `TakeWords`.
  Words words(options);
  for (const OptionRow& row : OptionTable(words)) Add(app, row);
  try {
    // The parse writes each value straight into the target recorded in its row.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& error) {
    err << "tidyline: " << error.what() << " (see --help)\n";
    return kExitUsage;
  }
  std::optional<std::string> wrong = TakeWords(words);
  // `Wrong` runs only when every word converted cleanly, so the first problem found is the only
  // one reported.
  if (!wrong) wrong = Wrong(options);
  if (wrong) {
    err << "tidyline: " << *wrong << " (see --help)\n";
    return kExitUsage;
  }
  // nullopt tells the caller that `options` now holds a command to run.
  return std::nullopt;
}

}  // namespace tl::cli
