// What a scenario run prints. Result lines are the same text on every
// platform for the same plug-in and fixtures, so that the runs of two builds
// can be compared line by line; lines starting with '#' are notes that may
// differ (file names, timings) and comparisons skip them. A failed check
// prints a line starting with "FAIL".
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace scenarios {

class Report {
 public:
  explicit Report(std::vector<std::ostream*> outputs) : outputs_(std::move(outputs)) {}

  void Begin(const std::string& scenario);
  /// Prints "ok NAME" or "failed NAME (N checks)"; answers whether it passed.
  bool End();

  void Line(const std::string& text);
  void Note(const std::string& text) { Line("# " + text); }
  /// Records a failure unless `ok`; answers `ok`.
  bool Check(bool ok, const std::string& what);
  void Fail(const std::string& what) { Check(false, what); }

  int FailedScenarios() const { return failedScenarios_; }
  int Scenarios() const { return scenarios_; }

 private:
  std::vector<std::ostream*> outputs_;
  std::string scenario_;
  int failures_ = 0;
  int scenarios_ = 0;
  int failedScenarios_ = 0;
};

/// A 32-bit float as its bits and its shortest decimal text, "42c80000=100":
/// exact for comparisons, readable for people.
std::string FloatText(float value);

/// A result code as "0", "!sel" or a decimal number.
std::string CodeText(std::int32_t code);

/// `text` in double quotes, with quotes, backslashes and line breaks escaped.
std::string Quote(const std::string& text);

}  // namespace scenarios
