// Runs the built `tidyline` command as a process, in a folder of its own for
// each test, and reads what it wrote.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tidyline_cli_test {

struct Result {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out;
  std::string err;
};

/// A point of a path's printed data.
struct Point {
  double x;
  double y;
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Runs `tidyline args...` in folder() with `input` on its standard input
  /// and XDG_CONFIG_HOME pointing into the folder (or `environment`'s).
  Result Run(const std::vector<std::string>& args, const std::string& input = "",
             const std::map<std::string, std::string>& environment = {}) const;

  std::filesystem::path folder() const { return folder_; }
  /// Writes `text` to `name` in folder() and returns its path as text.
  std::string Write(const std::string& name, const std::string& text) const;
  /// The bytes of `name` in folder(), or "<missing>".
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  /// The names in folder(), sorted.
  std::vector<std::string> Listing() const;

 private:
  std::filesystem::path folder_;
};

/// The value of attribute `name` of the element with id `id`, or "<none>".
std::string AttributeOf(const std::string& svg, const std::string& id, const std::string& name);

/// The anchors of path data printed as "M x y L x y ... [Z]" (the command's
/// own output form); curves are refused with a failed expectation.
std::vector<Point> Anchors(const std::string& d);

/// A <line> element with id `id` from `a` to `b`, its numbers with four
/// decimals.
std::string Line(const std::string& id, Point a, Point b);

/// A whole SVG document around `body`.
std::string Svg(const std::string& body);

/// `text` gzip-compressed as a .svgz file holds it, `copies` times over (one
/// member after another, as gzip makes of files concatenated).
std::string Gzipped(const std::string& text, int copies = 1);

}  // namespace tidyline_cli_test
