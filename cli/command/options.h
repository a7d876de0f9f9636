// What the user asked the `tidyline` command to do, read from its command
// line with CLI11.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tl::cli {

enum class ReportFormat { kNone, kText, kJson };

struct Options {
  std::vector<std::filesystem::path> inputs;  // files, and folders searched for *.svg
  std::filesystem::path output;  // the file, "-" for standard output, or the folder of a batch
  bool in_place = false;
  /// Many files in one run: several inputs, a folder, or an output folder.
  bool batch = false;
  int jobs = 0;  // files straightened at once in a batch; 0: one per core

  std::optional<std::int16_t> mode;  // 1 to 4; none: accept the dialog as it opens
  std::optional<double> constrain_angle;
  std::vector<std::string> select;   // ID, .CLASS or layer:NAME
  std::vector<std::string> exclude;  // the same forms
  std::vector<std::string> keys;  // "shift", "alt", "ctrl", "win"
  bool interactive = false;
  std::filesystem::path preferences;  // empty: the host's default location
  std::filesystem::path plugin;       // empty: found beside the program

  bool each = false;  // each selected top-level object on its own
  bool until_square = false;
  double square_tolerance = 1e-3;
  int max_passes = 100;
  bool keep_joins = false;     // lines that met before the run still meet after it
  double join_tolerance = 0;   // how near counts as meeting, in page units; 0: the rounding
  bool square_all = false;     // every segment of the selected paths onto an axis (keeps joins)
  bool fit_axis = false;       // dominant mode: the axis that moves the anchors least (keeps joins)

  std::optional<int> precision;  // decimals of the coordinates the run moved

  ReportFormat report = ReportFormat::kNone;
  std::filesystem::path compare;
  bool progress = true;

  bool list_filters = false;
  bool about = false;
  bool version = false;

  /// The one input of a run that is not a batch.
  const std::filesystem::path& input() const { return inputs.front(); }
  /// True when the command writes the output to standard output.
  bool ToStandardOutput() const { return output == "-"; }
};

/// Reads the command line. Returns the exit status to end with at once
/// (after --help, or a usage error, which it explains on `err`), or nullopt
/// when `options` holds a command to run.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options, std::ostream& out,
                                std::ostream& err);

/// The mode a --mode word or digit names, or nullopt.
std::optional<std::int16_t> ModeFromName(const std::string& name);
/// "hv", "constrain", "dominant" or "collapse" for modes 1 to 4.
const char* ModeName(std::int16_t mode);

}  // namespace tl::cli
