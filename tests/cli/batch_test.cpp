// Many files in one run: folders searched and mirrored, --in-place, files
// that fail while the others go on, the summary, and the mode chosen once.
#include <nlohmann/json.hpp>

#include <filesystem>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

namespace fs = std::filesystem;

// In hv mode the first segment becomes horizontal at y (0 + 1) / 2 = 0.5 and the second becomes
// vertical at x (10 + 11) / 2 = 10.5, as kSnapped shows.
const std::string kCrooked = Svg(R"(<path id="p" d="M0 0 L10 1 L11 12"/>)");
const std::string kSnapped = "M0 0.5 L10.5 0.5 L10.5 12";

// Each search restarts one character after the last match, so overlapping matches count: "aa" in
// "aaa" gives 2.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class BatchTest : public CommandTest {
 protected:
  // Lays out drawings at three depths, one of them with an upper-case extension, plus a text file
  // that is not a drawing and a loose x.svg beside the folder.
  void MakeFolder() {
    fs::create_directories(folder() / "in/sub/deeper");
    Write("in/a.svg", kCrooked);
    Write("in/sub/b.svg", kCrooked);
    Write("in/sub/deeper/c.SVG", kCrooked);
    Write("in/notes.txt", "not a drawing");
    Write("x.svg", kCrooked);
  }
};

TEST_F(BatchTest, FoldersAreMirroredAndFilesKeepTheirNames) {
  MakeFolder();
  // Each case runs with one process and with several, and both must give the same outputs and the
  // same summary.
  for (const std::string jobs : {"1", "3"}) {
    SCOPED_TRACE("--jobs " + jobs);
    fs::remove_all(folder() / "out");
    const Result result = Run({"in", "x.svg", "-o", "out/", "--mode", "hv", "--jobs", jobs});
    ASSERT_EQ(result.status, 0) << result.err;
    // Four files means the three drawings under in plus x.svg; notes.txt is not counted.
    EXPECT_NE(result.err.find("4 files: 4 straightened, 0 unchanged, 0 failed"), std::string::npos) << result.err;
    for (const char* name : {"out/a.svg", "out/sub/b.svg", "out/sub/deeper/c.SVG", "out/x.svg"})
      EXPECT_EQ(AttributeOf(Read(name), "p", "d"), kSnapped) << name;
    EXPECT_FALSE(Exists("out/notes.txt"));
    EXPECT_EQ(Read("in/a.svg"), kCrooked);
  }
}

TEST_F(BatchTest, OneFileIntoAFolderAndAnOutputFolderInsideTheInput) {
  MakeFolder();
  Result result = Run({"x.svg", "-o", "single/", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(AttributeOf(Read("single/x.svg"), "p", "d"), kSnapped);
  // Run twice: the second run must not take the first one's results for input.
  for (int run = 0; run < 2; ++run) {
    result = Run({"in", "-o", "in/square/", "--mode", "hv"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Three, not four: x.svg is not named as an input here, and files already written under
    // in/square must not be taken as new input.
    EXPECT_NE(result.err.find("3 files: 3 straightened"), std::string::npos) << result.err;
  }
  EXPECT_EQ(AttributeOf(Read("in/square/sub/b.svg"), "p", "d"), kSnapped);
  EXPECT_FALSE(Exists("in/square/square"));
}

TEST_F(BatchTest, InPlaceReplacesEachFile) {
  MakeFolder();
  const Result result = Run({"--in-place", "in", "x.svg", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* name : {"in/a.svg", "in/sub/b.svg", "in/sub/deeper/c.SVG", "x.svg"})
    EXPECT_EQ(AttributeOf(Read(name), "p", "d"), kSnapped) << name;
  EXPECT_EQ(Read("in/notes.txt"), "not a drawing");
}

TEST_F(BatchTest, AFailingFileIsNamedAndTheOthersGoOn) {
  fs::create_directories(folder() / "in");
  Write("in/1-good.svg", kCrooked);
  Write("in/2-broken.svg", "<svg><path d='M0 0'</svg>");
  Write("in/3-text.svg", Svg("<text>nothing to straighten</text>"));
  ASSERT_EQ(Run({"in/1-good.svg", "-o", "done.svg", "--mode", "hv"}).status, 0);
  Write("in/4-again.svg", Read("done.svg"));  // straightened already: comes out as it went in
  for (const std::string jobs : {"1", "2"}) {
    SCOPED_TRACE("--jobs " + jobs);
    fs::remove_all(folder() / "out");
    const Result result = Run({"in", "-o", "out", "--mode", "hv", "--jobs", jobs});
    // A batch with a failed file exits with status 6, while the batch below, which has no failure,
    // exits with 0.
    EXPECT_EQ(result.status, 6) << result.err;
    EXPECT_NE(result.err.find("tidyline: in/2-broken.svg:1:20: the file is not well-formed XML"), std::string::npos)
        << result.err;
    // A drawing with no paths fails inside the plug-in, and its sentence is printed followed by
    // the code as four characters.
    EXPECT_NE(result.err.find("tidyline: in/3-text.svg: The selection is not valid for this filter. (code !sel)"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("tidyline: in/2-broken.svg: not straightened"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("tidyline: in/3-text.svg: nothing to straighten; not written"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("4 files: 1 straightened, 1 unchanged, 1 with nothing to straighten, 1 failed"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(AttributeOf(Read("out/1-good.svg"), "p", "d"), kSnapped);
    // An input that is already straight is still written out, byte for byte the same.
    EXPECT_EQ(Read("out/4-again.svg"), Read("in/4-again.svg"));
    EXPECT_FALSE(Exists("out/2-broken.svg"));
    EXPECT_FALSE(Exists("out/3-text.svg"));
  }
  // A drawing with nothing to straighten is no failure of the batch; alone,
  // it is the plug-in's own failure.
  const Result batch = Run({"in/1-good.svg", "in/3-text.svg", "-o", "out2/", "--mode", "hv"});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_NE(batch.err.find("2 files: 1 straightened, 0 unchanged, 1 with nothing to straighten, 0 failed"),
            std::string::npos)
      << batch.err;
  EXPECT_EQ(Run({"in/3-text.svg", "-o", "text.svg", "--mode", "hv"}).status, 1);
}

TEST_F(BatchTest, TheModeIsChosenOnceForAllFiles) {
  MakeFolder();
  // The remembered mode 4 seeds the dialog, and the answer below picks 1 instead.
  Write("prefs", "Tidyline/mode=4\n");
  // One answer only: radio button 1 (hv), then Enter for OK. A second
  // dialog would find no answers and be cancelled.
  const Result result = Run({"in", "-o", "out", "--prefs", "prefs", "--interactive"}, "1\n\n");
  ASSERT_EQ(result.status, 0) << result.err;
  // A single OK line shows that one dialog served all three files.
  EXPECT_EQ(Count(result.err, "(\"Tidyline\" closed with OK)"), 1u) << result.err;
  for (const char* name : {"out/a.svg", "out/sub/b.svg", "out/sub/deeper/c.SVG"})
    EXPECT_EQ(AttributeOf(Read(name), "p", "d"), kSnapped) << name;
  // The mode the files ran in is the one remembered, however many
  // processes straightened them.
  for (const std::string jobs : {"1", "3"}) {
    SCOPED_TRACE("--jobs " + jobs);
    // Resetting prefs before each run shows that the stored 3, dominant axis, comes from this run.
    Write("prefs", "Tidyline/mode=4\n");
    ASSERT_EQ(Run({"in", "-o", "out", "--prefs", "prefs", "--mode", "dominant", "--jobs", jobs}).status, 0);
    EXPECT_NE(Read("prefs").find("Tidyline/mode=3"), std::string::npos) << Read("prefs");
  }
}

TEST_F(BatchTest, TheReportNamesEachFile) {
  MakeFolder();
  const Result result = Run({"in", "-o", "out", "--mode", "hv", "--report=json", "--jobs", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto report = nlohmann::json::parse(result.out);
  // Three entries, because x.svg is not an input in this run.
  ASSERT_EQ(report["files"].size(), 3u) << result.out;
  // The entries follow path order even though two jobs ran.
  EXPECT_EQ(report["files"][0]["file"], "in/a.svg");
  EXPECT_EQ(report["files"][2]["file"], "in/sub/deeper/c.SVG");
  // The middle entry, in/sub/b.svg, counts both of its segments as snapped.
  EXPECT_EQ(report["files"][1]["total"]["snapped"], 2);
}

TEST_F(BatchTest, BatchesThatMakeNoSense) {
  MakeFolder();
  fs::create_directories(folder() / "other");
  fs::create_directories(folder() / "empty");
  Write("other/a.svg", kCrooked);
  Write("file.svg", kCrooked);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"in/a.svg", "other/a.svg", "-o", "out/"}, "both in/a.svg and other/a.svg would be written to out/a.svg"},
      {{"in/a.svg", "x.svg", "-o", "-"}, "-o - takes a single INPUT file"},
      {{"in", "-o", "out", "--compare", "c.svg"}, "--compare takes a single INPUT file"},
      {{"empty", "-o", "out"}, "the folder empty holds no *.svg or *.svgz file"},
      {{"in/a.svg", "x.svg", "-o", "file.svg"}, "file.svg is a file, not a folder"},
      {{"in", "-o", "in"}, "is the input in/a.svg; use --in-place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--mode", "hv"});
    const std::vector<std::string> before = Listing();
    const Result result = Run(args);
    // Status 2 with the listing unchanged and in/a.svg untouched: each bad batch is refused before
    // any file is written.
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(Read("in/a.svg"), kCrooked);
  }
}

}  // namespace
}  // namespace tidyline_cli_test
