// Every way a run can fail: a non-zero status, a clear sentence (the
// plug-in's own, with its code, when the filter failed), no output file and
// no temporary file left behind, and the input exactly as it was.
#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

// Yields "M0 0 L1 1 L2 0 L3 1 …": the move plus 32767 line anchors, 32768 in all.
std::string LongPath() {
  std::string d = "M0 0";
  for (int i = 1; i <= 32767; ++i) d += " L" + std::to_string(i) + " " + std::to_string(i % 2);
  return d;  // 32768 anchors: one more than the host's count can hold
}

using FailureTest = CommandTest;

// A file of 4 GiB (sparse here, so that the test costs no disk) is refused
// before a byte of it is read: a drawing keeps 32-bit offsets into its file.
TEST_F(FailureTest, AFileOf4GiBIsRefusedUnread) {
  Write("big.svg", "");
  // Extends the empty file to exactly 2^32 bytes, the smallest size the message covers, without
  // writing any data.
  std::filesystem::resize_file(folder() / "big.svg", std::uintmax_t{1} << 32);
  // Taken after big.svg exists, so the comparison sees only files the run added.
  const std::vector<std::string> before = Listing();
  const Result result = Run({"big.svg", "-o", "out.svg"});
  EXPECT_EQ(result.status, 4) << result.err;
  EXPECT_NE(result.err.find("big.svg: the file is 4 GiB or larger; only smaller SVG files are read"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(Listing(), before) << "no output and no temporary file";
}

// Holds a non-path element "t" beside the path "p", so selecting "t" alone leaves no path
// selected.
TEST_F(FailureTest, FailuresLeaveNothingBehind) {
  const std::string good = Svg(R"(<text id="t">no path</text><path id="p" d="M0 0 L10 1 L11 12"/>)");
  struct Case {
    std::string name;
    std::string input;  // written to in.svg; empty: no in.svg at all
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Statuses by kind in this table: 4 for unreadable or unwritable files, 1 for the plug-in's own
  // refusals with their code, 2 for bad arguments, 5 when the plug-in cannot load. The truncated
  // case keeps only the first 40 bytes of one member; the bomb unpacks to 300 MiB against the 256
  // MiB in its message.
  const std::vector<Case> cases = {
      {"not well-formed", "<svg><path d='M0 0'</svg>", {"in.svg", "-o", "out.svg"}, 4,
       "in.svg:1:20: the file is not well-formed XML"},
      {"no XML at all", "just text", {"in.svg", "-o", "out.svg"}, 4, "the file holds no XML element"},
      {"missing input", "", {"in.svg", "-o", "out.svg"}, 4, "cannot read in.svg"},
      {"gzip data cut short", Gzipped(good).substr(0, 40), {"in.svg", "-o", "out.svgz"}, 4,
       "in.svg: the gzip-compressed data ends early (a truncated file?)"},
      // 1 MiB of spaces per member, 300 members.
      {"gzip bomb", Gzipped(std::string(1 << 20, ' '), 300), {"in.svg", "-o", "out.svg"}, 4,
       "in.svg: the gzip-compressed data unpacks to more than 256 MiB (a gzip bomb?); the file is refused"},
      {"selection holds no path", good, {"in.svg", "-o", "out.svg", "--select", "t"}, 1,
       "The selection is not valid for this filter. (code !sel)"},
      {"file holds no path", Svg("<text>nothing to straighten</text>"), {"in.svg", "-o", "out.svg"}, 1,
       "The selection is not valid for this filter. (code !sel)"},
      {"unknown id", good, {"in.svg", "-o", "out.svg", "--select", "p", "--select", "nope"}, 2,
       "no element has the id \"nope\""},
      {"path too long", Svg("<path id=\"p\" d=\"M0 0 L1 1\"/><path id=\"long\" d=\"" + LongPath() + "\"/>"),
       {"in.svg", "-o", "out.svg"}, 1,
       "The filter cannot complete because a path has too many anchor points. (code NESS)"},
      {"output folder missing", good, {"in.svg", "-o", "nowhere/out.svg"}, 4, "cannot write nowhere/out.svg"},
      {"output under a file", good, {"in.svg", "-o", "in.svg/out.svg"}, 4, "in.svg/out.svg"},
      {"output is the input", good, {"in.svg", "-o", "in.svg"}, 2, "use --in-place"},
      {"output is the input by another name", good, {"in.svg", "-o", "./in.svg"}, 2, "use --in-place"},
      {"compare is the input", good, {"in.svg", "-o", "out.svg", "--compare", "in.svg"}, 2, "--compare"},
      {"unknown mode", good, {"in.svg", "-o", "out.svg", "--mode", "diagonal"}, 2, "unknown mode diagonal"},
      {"no output", good, {"in.svg"}, 2, "no output given"},
      {"output and in place", good, {"in.svg", "-o", "out.svg", "--in-place"}, 2, "not both"},
      {"mode and interactive", good, {"in.svg", "-o", "out.svg", "--mode", "hv", "--interactive"}, 2,
       "give one"},
      {"angle not a number", good, {"in.svg", "-o", "out.svg", "--constrain-angle", "12deg"}, 2,
       "--constrain-angle must be a finite number of degrees"},
      {"angle out of range", good, {"in.svg", "-o", "out.svg", "--constrain-angle", "1e400"}, 2,
       "--constrain-angle must be a finite number of degrees"},
      {"negative tolerance", good, {"in.svg", "-o", "out.svg", "--until-square", "--tolerance", "-0.5"}, 2,
       "--tolerance must be a distance of 0 or more"},
      {"tolerance not a number", good, {"in.svg", "-o", "out.svg", "--until-square", "--tolerance", "x"}, 2,
       "--tolerance must be a distance of 0 or more"},
      {"infinite join tolerance", good, {"in.svg", "-o", "out.svg", "--keep-joins", "--join-tolerance", "inf"}, 2,
       "--join-tolerance must be a distance of 0 or more"},
      {"best fit without the dominant axis", good, {"in.svg", "-o", "out.svg", "--mode", "hv", "--fit-axis"}, 2,
       "--fit-axis needs --mode dominant"},
      {"no plug-in", good, {"in.svg", "-o", "out.svg", "--plugin", "missing/Tidyline.so"}, 5,
       "cannot load the plug-in missing/Tidyline.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears any in.svg left by the previous case, so that an empty input really means no file, as
    // "missing input" needs.
    std::filesystem::remove_all(folder() / "in.svg");
    if (!c.input.empty()) Write("in.svg", c.input);
    // Listed after the input is written, so the check below catches only output or temporary
    // files.
    const std::vector<std::string> before = Listing();

    const Result result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // A failing run prints nothing to standard output.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Listing(), before) << "no output and no temporary file";
    // Checked byte for byte, which matters most where the output names the input itself.
    if (!c.input.empty()) {
      EXPECT_EQ(Read("in.svg"), c.input);
    }
  }
}

// With the long path as the only one, the message names it by id and gives both counts, 32768
// found against 32767 allowed.
TEST_F(FailureTest, ATooLongPathIsNamed) {
  Write("in.svg", Svg("<path id=\"long\" d=\"" + LongPath() + "\"/>"));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("<path id=\"long\"> has 32768 anchor points; the host counts at most 32767"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace tidyline_cli_test
